// Joints: limits in the physics sense, the follow constraint, motors, springs and lifetimes.
#include "physics_fixture.h"

#include <box2d/box2d.h>

#include <cmath>

namespace physics_test {
namespace {

// The tests build pairs of bodies in the fixture's world, join them through the wrapper, step
// whole frames and read the joint back by its id. Angles are in degrees, clockwise positive on
// screen, and lengths are in pixels. At the 30 frames a second used here, frames(30) is one
// second, which is how the expected travel is worked out. Hinged bars and the press run under
// gravity, while the follow tests switch it off so that only the speeds they set move anything.
// Spring constants have no getter used here, so that test reads them from the Box2D joint itself.
class Joints : public PhysicsTest {
protected:
    // A static hinge at (0, 0) and a 100 px bar hanging to its right, level at the start.
    std::pair<probe*, probe*> hinge_and_bar() {
        rt::FixtureDef pin = rt::FixtureDef::box(4, 4);
        // Pin and bar overlap at the hinge. Sharing a negative group keeps them from colliding, so
        // only the joint and gravity act on the bar.
        pin.group = -5;
        probe* hinge = make(0, 0, pin);
        rt::FixtureDef bar = rt::FixtureDef::box(50, 5);
        // Shifts the box by its half width, so the bar spans x = 0 to 100 and its origin, not its
        // middle, lies on the hinge.
        bar.centre_x = 50;
        bar.density = 1;
        bar.group = -5;
        bar.angular_damping = 0.5;
        probe* b = make(0, 0, bar);
        return {hinge, b};
    }
};

// Limits and resting angle in degrees. Gravity turns the bar in the positive direction, so it ends
// at the upper limit in each case used; at 90 it also hangs straight down and would rest there
// anyway.
struct LimitCase {
    double lower, upper, settles_at;
};

TEST_F(Joints, RevoluteLimitsHoldInThePhysicsSense) {
    // Gravity swings the bar down: clockwise on screen, a positive physics rotation.
    for (const LimitCase& c : {LimitCase{-90, 0, 0}, LimitCase{0, 90, 90}, LimitCase{-30, 30, 30},
                               LimitCase{-7, 7, 7}}) {
        SCOPED_TRACE(testing::Message() << c.lower << " .. " << c.upper);
        auto [hinge, bar] = hinge_and_bar();
        rt::RevoluteJointDef j;
        j.a = hinge;
        j.b = bar;
        j.limit = true;
        j.lower = c.lower;
        j.upper = c.upper;
        const rt::JointId id = world->create_revolute_joint(j);
        ASSERT_NE(id, rt::no_joint);
        // Seeded outside any reachable angle so that the first frame replaces both. The extremes
        // catch a swing past a limit that the final angle would hide.
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < 120; ++i) {
            game.step_frame();
            lo = std::min(lo, world->joint_angle(id));
            hi = std::max(hi, world->joint_angle(id));
        }
        EXPECT_GE(lo, c.lower - 1.5);
        EXPECT_LE(hi, c.upper + 1.5);
        EXPECT_NEAR(world->joint_angle(id), c.settles_at, 1.5);
        // The hinge is static at rotation 0, so the joint angle and the bar's own rotation must
        // agree.
        EXPECT_NEAR(world->rotation(*bar), c.settles_at, 1.5);
        EXPECT_NEAR(bar->image_angle, -c.settles_at, 1.5);  // drawn angle is the opposite
        hinge->destroy();
        bar->destroy();
        frames(1);
        EXPECT_FALSE(world->joint_exists(id));  // went with its bodies
    }
}

TEST_F(Joints, LimitsChangedAtRunTime) {
    auto [hinge, bar] = hinge_and_bar();
    rt::RevoluteJointDef j;
    j.a = hinge;
    j.b = bar;
    // The range is left at its defaults, which hold the bar level until set_limits opens it.
    j.limit = true;
    const rt::JointId id = world->create_revolute_joint(j);
    frames(30);
    EXPECT_NEAR(world->joint_angle(id), 0, 1);
    world->set_limits(id, -45, 45);
    frames(90);
    EXPECT_NEAR(world->joint_angle(id), 45, 1.5);
    // Sorted, this is 10 to 60. The bar rests at 45, inside that range, so gravity carries it on
    // to 60.
    world->set_limits(id, 60, 10);  // the wrong way round is reported and used sorted
    EXPECT_FALSE(errors.empty());
    frames(90);
    EXPECT_NEAR(world->joint_angle(id), 60, 1.5);
}

class FollowJoint : public PhysicsTest {
protected:
    rt::WorldDef def() const override {
        rt::WorldDef d;
        d.gravity_y = 0;
        return d;
    }
    probe* hull() {
        rt::FixtureDef h = rt::FixtureDef::box(60, 20);
        h.density = 50;
        h.group = -1;
        h.angular_damping = 0;
        h.linear_damping = 0;
        return make(0, 0, h);
    }
    // A kinematic body has no inverse mass in Box2D, so an ordinary joint could not move it and
    // would drag on the hull instead. These tests check that the panel is carried along.
    probe* panel(double x, double y) {
        rt::FixtureDef p = rt::FixtureDef::box(20, 10);
        p.density = 0.00002;
        p.kinematic = true;
        p.group = -1;
        return make(x, y, p);
    }
};

TEST_F(FollowJoint, KinematicPanelRidesWithTheHullWithoutHoldingItBack) {
    probe* h = hull();
    probe* p = panel(40, -30);
    rt::RevoluteJointDef j;
    j.a = h;
    j.b = p;
    j.anchor_x = 40;
    j.anchor_y = -30;
    j.limit = true;
    const rt::JointId id = world->create_revolute_joint(j);
    ASSERT_NE(id, rt::no_joint);
    world->set_velocity(*h, 5, 0);
    world->set_angular_velocity(*h, 90);

    // The same hull alone, for comparison.
    rt::Game g2;
    // Frame rate, world settings and hull must match the first game exactly, because the final
    // comparison allows no drift between the two runs.
    g2.set_room_speed(30);
    rt::WorldDef d = def();
    rt::PhysicsWorld& w2 = rt::physics_world_create(g2, d);
    probe* alone = g2.create<probe>(0, 0);
    rt::FixtureDef hd = rt::FixtureDef::box(60, 20);
    hd.density = 50;
    hd.group = -1;
    hd.angular_damping = 0;
    hd.linear_damping = 0;
    w2.bind_fixture(*alone, hd);
    w2.set_velocity(*alone, 5, 0);
    w2.set_angular_velocity(*alone, 90);

    for (int i = 0; i < 30; ++i) {
        game.step_frame();
        g2.step_frame();
        // The panel sits on its anchor as the hull now lies and turns with it (limits closed).
        const double r = world->rotation(*h) * 3.14159265358979 / 180;
        // Rotates the anchor offset (40, -30) with the hull. After a 90 degree turn it is (30,
        // 40): x = 0 + 30, y = 40 + 0.
        const double ax = h->x + 40 * std::cos(r) - (-30) * std::sin(r);
        const double ay = h->y + 40 * std::sin(r) + (-30) * std::cos(r);
        EXPECT_NEAR(p->x, ax, 0.05);
        EXPECT_NEAR(p->y, ay, 0.05);
        EXPECT_NEAR(world->rotation(*p), world->rotation(*h), 1e-3);
    }
    EXPECT_DOUBLE_EQ(h->x, alone->x);
    EXPECT_DOUBLE_EQ(world->rotation(*h), w2.rotation(*alone));
    EXPECT_NEAR(world->rotation(*h), 90, 0.5);
    // Its reported velocity is the hull's at that point.
    EXPECT_NEAR(world->velocity(*p).x, world->velocity(*h).x + 0, 6);
}

TEST_F(FollowJoint, LooseHingeLagsWithinItsLimits) {
    probe* h = hull();
    probe* p = panel(40, -30);
    rt::RevoluteJointDef j;
    j.a = h;
    j.b = p;
    j.anchor_x = 40;
    j.anchor_y = -30;
    j.limit = true;
    const rt::JointId id = world->create_revolute_joint(j);
    // At 60 degrees a second the hull turns about 2 degrees a frame, so the slack is used up in
    // the fourth frame. After 20 frames the hull is near 40 and the panel near 33, a joint angle
    // of -7.
    world->set_limits(id, -7, 7);
    world->set_angular_velocity(*h, 60);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 20; ++i) {
        game.step_frame();
        lo = std::min(lo, world->joint_angle(id));
        hi = std::max(hi, world->joint_angle(id));
    }
    EXPECT_GE(lo, -7.001);
    EXPECT_LE(hi, 7.001);
    EXPECT_NEAR(world->joint_angle(id), -7, 0.01);  // the hull turns on, the panel trails
    // Deleted, the panel stays where it is.
    world->delete_joint(id);
    EXPECT_FALSE(world->joint_exists(id));
    // The hull then travels about 100 px in ten frames, so a link or leftover speed on the panel
    // would show in its x.
    const double px = p->x;
    world->set_velocity(*h, 10, 0);
    frames(10);
    EXPECT_NEAR(p->x, px, 1e-6);
}

TEST_F(Joints, PrismaticMotorDrivesToItsLimit) {
    probe* press = make(0, 0, rt::FixtureDef::box(30, 10));
    rt::FixtureDef hd = rt::FixtureDef::box(20, 10);
    hd.density = 1;
    hd.group = -2;
    probe* head = make(0, 30, hd);
    world->set_fixed_rotation(*head, true);
    rt::PrismaticJointDef j;
    j.a = press;
    j.b = head;
    j.anchor_x = 0;
    j.anchor_y = 0;
    j.axis_x = 0;
    j.axis_y = 1;
    j.limit = true;
    j.lower = 0;
    j.upper = 100;
    j.motor = true;
    j.motor_speed = 0;
    // With a target speed of 0 the motor acts as a brake, and this force is enough to carry the
    // head's weight.
    j.max_motor_force = 70000;
    const rt::JointId id = world->create_prismatic_joint(j);
    ASSERT_NE(id, rt::no_joint);
    frames(30);
    EXPECT_NEAR(world->joint_translation(id), 0, 0.5);  // motor at 0 holds it against gravity
    world->set_motor_speed(id, 40);                      // pixels per second
    frames(30);
    EXPECT_NEAR(world->joint_translation(id), 40, 1.5);
    // Four more seconds at 40 px/s would reach about 200, so stopping at 100 is the upper limit's
    // work.
    frames(120);
    EXPECT_NEAR(world->joint_translation(id), 100, 1);
    // At this speed the 100 px back takes a quarter of a second; the lower limit holds it for the
    // rest.
    world->set_motor_speed(id, -400);
    frames(30);
    EXPECT_NEAR(world->joint_translation(id), 0, 1);
}

TEST_F(Joints, SpringsConvertFrequencyAndRatio) {
    rt::FixtureDef hd = rt::FixtureDef::box(40, 10);
    hd.density = 5;
    hd.group = -1;
    probe* hull = make(0, 0, hd);
    rt::FixtureDef wd = rt::FixtureDef::circle(15);
    wd.density = 3;
    wd.group = -1;
    probe* wheel = make(0, 30, wd);
    rt::WheelJointDef j;
    j.a = hull;
    j.b = wheel;
    j.anchor_x = 0;
    j.anchor_y = 30;
    j.frequency = 17;
    j.damping_ratio = 0.6;
    const rt::JointId id = world->create_wheel_joint(j);
    // Box2D puts a new joint at the head of its list, so the cast is right only straight after
    // creation, before another joint is made.
    auto* wj = static_cast<b2WheelJoint*>(world->box2d().GetJointList());
    ASSERT_NE(wj, nullptr);
    const double ma = world->mass(*hull), mb = world->mass(*wheel);
    // A spring between two free bodies acts on their reduced mass. Stiffness is m * omega^2 and
    // damping 2 * m * ratio * omega, with omega in radians per second.
    const double m = ma * mb / (ma + mb);
    const double omega = 2 * 3.14159265358979 * 17;
    EXPECT_NEAR(wj->GetStiffness(), m * omega * omega, m * omega * omega * 1e-4);
    EXPECT_NEAR(wj->GetDamping(), 2 * m * 0.6 * omega, 2 * m * 0.6 * omega * 1e-4);
    // Set again after the hull got heavier: the constants follow the new masses.
    world->set_mass(*hull, rt::MassDef{2000});
    world->set_spring(id, 6, 0.06);
    // The lighter body dominates: masses of 2000 and 1 would give 2000 / 2001, about 0.9995. The
    // wheel's mass has not changed, so mb still holds.
    const double m2 = 2000 * mb / (2000 + mb);
    const double o2 = 2 * 3.14159265358979 * 6;
    EXPECT_NEAR(wj->GetStiffness(), m2 * o2 * o2, m2 * o2 * o2 * 1e-4);
    // Hanging under gravity, the wheel sags down the axis.
    world->set_position(*hull, 0, -500);
    // Keeps the 30 px offset the joint was made with, so the move itself does not stretch the
    // spring.
    world->set_position(*wheel, 0, -470);
    world->set_velocity(*hull, 0, 0);
    frames(2);
    EXPECT_GT(world->joint_translation(id), -80);

    rt::WeldJointDef wdj;
    wdj.a = hull;
    wdj.b = wheel;
    wdj.frequency = 30;
    wdj.damping_ratio = 0;
    const rt::JointId weld = world->create_weld_joint(wdj);
    ASSERT_EQ(world->joint_kind(weld), rt::JointKind::weld);
    // The weld is now the newest joint and stands ahead of the wheel joint in the list. Its
    // stiffness resists rotation, and a ratio of 0 must give a spring with no damping at all.
    auto* wj2 = static_cast<b2WeldJoint*>(world->box2d().GetJointList());
    EXPECT_GT(wj2->GetStiffness(), 0);
    EXPECT_EQ(wj2->GetDamping(), 0);
}

TEST_F(Joints, BadJointsAreRefused) {
    probe* a = make(0, 0, dynamic_box(5));
    probe* nobody = game.create<probe>(50, 0);  // no body
    rt::RevoluteJointDef self;
    self.a = a;
    // Box2D asserts that a joint's two bodies differ, so the wrapper has to turn this down first.
    self.b = a;
    EXPECT_EQ(world->create_revolute_joint(self), rt::no_joint);
    rt::WheelJointDef none;
    none.a = a;
    none.b = nobody;
    EXPECT_EQ(world->create_wheel_joint(none), rt::no_joint);
    probe* b = make(20, 0, dynamic_box(5));
    rt::PrismaticJointDef zero;
    zero.a = a;
    zero.b = b;
    zero.axis_x = zero.axis_y = 0;
    EXPECT_EQ(world->create_prismatic_joint(zero), rt::no_joint);
    rt::WheelJointDef nan;
    nan.a = a;
    nan.b = b;
    nan.anchor_x = std::nan("");
    EXPECT_EQ(world->create_wheel_joint(nan), rt::no_joint);
    // One error for each refusal: same body twice, missing body, axis without direction, NaN
    // anchor.
    EXPECT_EQ(errors.size(), 4u);
    // Operations on a joint that is not there do nothing.
    world->delete_joint(12345);
    world->set_motor_speed(12345, 3);
    world->set_limits(12345, 0, 1);
    EXPECT_EQ(world->joint_translation(12345), 0);
    EXPECT_FALSE(world->joint_exists(rt::no_joint));
    // Stepping afterwards shows that the refused joints left nothing behind to upset the solver.
    frames(2);
}

}  // namespace
}  // namespace physics_test
