// Bodies: units and signs, kinds, mass, forces, deferred changes from events, lifetimes,
// refused input, queries.
#include "physics_fixture.h"

#include "runtime/gfx/recording_renderer.h"
#include "runtime/physics/debug_draw.h"

#include <box2d/b2_world.h>

#include <cmath>

namespace physics_test {
namespace {

class Weightless : public PhysicsTest {
protected:
    rt::WorldDef def() const override {
        rt::WorldDef d;
        d.gravity_y = 0;
        return d;
    }
    rt::FixtureDef free_box() {
        rt::FixtureDef fd = dynamic_box(10);
        fd.linear_damping = 0;
        fd.angular_damping = 0;
        return fd;
    }
};

TEST_F(Weightless, SpeedsArePixelsPerFrameAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 50.0}) {
        SCOPED_TRACE(fps);
        game.set_room_speed(fps);
        probe* p = make(0, 0, free_box());
        world->set_velocity(*p, 3, -2);
        EXPECT_NEAR(world->velocity(*p).x, 3, 1e-4);
        EXPECT_NEAR(world->velocity_per_second(*p).x, 3 * fps, 1e-3);
        EXPECT_NEAR(world->direction(*p), std::atan2(2, 3) * 180 / 3.14159265358979, 1e-3);
        frames(int(fps));  // one second: exactly 80 updates
        EXPECT_NEAR(p->x, 3 * fps, 0.01);
        EXPECT_NEAR(p->y, -2 * fps, 0.01);
        world->set_velocity_y(*p, 0);
        EXPECT_NEAR(world->velocity(*p).x, 3, 1e-4);
        EXPECT_NEAR(world->velocity(*p).y, 0, 1e-6);
        p->destroy();
    }
}

TEST_F(Weightless, RotationIsClockwiseAndTheDrawnAngleItsOpposite) {
    probe* p = make(0, 0, free_box());
    world->set_angular_velocity(*p, 90);  // degrees per second, clockwise on screen
    frames(30);
    EXPECT_NEAR(world->rotation(*p), 90, 0.01);
    EXPECT_NEAR(p->image_angle, -90, 0.01);
    EXPECT_NEAR(world->angular_velocity(*p), 90, 1e-3);
    // A body is made at the instance's drawn angle.
    probe* q = game.create<probe>(0, 0);
    q->image_angle = 30;
    world->bind_fixture(*q, free_box());
    EXPECT_NEAR(world->rotation(*q), -30, 1e-4);
    world->set_rotation(*q, 45);
    EXPECT_NEAR(q->image_angle, -45, 1e-9);
}

TEST_F(Weightless, ForceActsForOneUpdateImpulseAtOnce) {
    probe* p = make(0, 0, free_box());
    const double m = world->mass(*p);
    ASSERT_GT(m, 0);
    // a = 80 m/s^2 for 1/80 s: 1 m/s = 62.5 px/s, whatever the updates in the frame.
    world->apply_force(*p, p->x, p->y, m * 80, 0);
    frames(3);
    EXPECT_NEAR(world->velocity_per_second(*p).x, 62.5, 0.05);
    world->apply_impulse(*p, p->x, p->y, 0, m * 2);  // 2 m/s = 125 px/s
    EXPECT_NEAR(world->velocity_per_second(*p).y, 125, 0.05);
    // Pushing its top to the right turns it clockwise on screen: a positive rotation.
    world->apply_impulse(*p, p->x, p->y - 10, m, 0);
    EXPECT_GT(world->angular_velocity(*p), 0);
}

TEST_F(Weightless, MassSetExplicitlyKeepsTheFixturesInertia) {
    probe* p = make(0, 0, free_box());
    const double inertia = world->inertia(*p);
    world->set_mass(*p, rt::MassDef{2000, 0, 0});
    EXPECT_NEAR(world->mass(*p), 2000, 1e-3);
    EXPECT_NEAR(world->inertia(*p), inertia, inertia * 1e-4);
    world->set_mass(*p, rt::MassDef{10, 5, 0, 3});
    EXPECT_NEAR(world->inertia(*p), 3, 1e-3);
    EXPECT_NEAR(world->mass_centre(*p).x, 5, 1e-4);
    world->set_mass(*p, rt::MassDef{-1});  // refused
    EXPECT_NEAR(world->mass(*p), 10, 1e-4);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PhysicsTest, BodyKindFollowsItsFixturesAndKeepsItsRotation) {
    probe* p = game.create<probe>(0, 0);
    const rt::FixtureId placeholder = world->bind_fixture(*p, rt::FixtureDef::box(20, 20));
    EXPECT_EQ(world->body_kind(*p), rt::BodyKind::static_body);
    world->set_rotation(*p, 30);
    const rt::FixtureId hull = world->bind_fixture(*p, dynamic_box(10));
    EXPECT_EQ(world->body_kind(*p), rt::BodyKind::dynamic);
    EXPECT_TRUE(world->remove_fixture(placeholder));
    EXPECT_FALSE(world->remove_fixture(placeholder));
    EXPECT_EQ(world->fixture_count(*p), 1);
    rt::FixtureDef k = dynamic_box(5);
    k.kinematic = true;
    const rt::FixtureId kin = world->bind_fixture(*p, k);
    EXPECT_EQ(world->body_kind(*p), rt::BodyKind::kinematic);
    world->remove_fixture(kin);
    world->remove_fixture(hull);
    EXPECT_EQ(world->fixture_count(*p), 0);
    world->bind_fixture(*p, dynamic_box(10, 1));  // rebound with another group
    EXPECT_NEAR(world->rotation(*p), 30, 1e-4);
    EXPECT_EQ(world->body_kind(*p), rt::BodyKind::dynamic);
}

TEST_F(PhysicsTest, InactiveBodiesStandStillAndCanBeMoved) {
    floor(300, 1);
    probe* p = make(0, 100, dynamic_box(10, 1));
    world->set_active(*p, false);
    frames(30);
    EXPECT_NEAR(p->y, 100, 1e-9);  // out of the world: no gravity, no contacts
    world->set_position(*p, 500, 200);
    EXPECT_EQ(p->x, 500);
    world->set_active(*p, true);
    frames(60);
    EXPECT_NEAR(p->x, 500, 0.5);
    EXPECT_NEAR(p->y, 290, 1.5);
    // A resting body asleep on a floor that is turned wakes and slides off.
    frames(120);
    ASSERT_FALSE(world->awake(*p));
    ground* g = static_cast<ground*>(game.first<ground>());
    world->set_rotation(*g, 40);
    EXPECT_TRUE(world->awake(*p));
}

TEST_F(PhysicsTest, CopiedFixturesMakeATwinBody) {
    floor(300, 1);
    probe* first = make(0, 100, dynamic_box(16, 1));
    world->set_linear_damping(*first, 0.3);
    probe* copy = static_cast<probe*>(game.copy_instance(*first));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(world->has_body(*copy));  // copies get fields, not bodies
    world->set_position(*copy, 200, 100);
    EXPECT_EQ(world->copy_fixtures(*first, *copy), 1);
    EXPECT_EQ(world->body_kind(*copy), rt::BodyKind::dynamic);
    EXPECT_NEAR(world->linear_damping(*copy), 0.3, 1e-6);
    EXPECT_NEAR(world->position(*copy).x, 200, 1e-3);
    frames(60);
    EXPECT_NEAR(copy->y, first->y, 0.01);  // both landed the same way
    EXPECT_NEAR(copy->y, 284, 1.5);
}

TEST_F(PhysicsTest, BodyGoesWithItsInstanceAndTheWorldWithTheRoom) {
    probe* a = make(0, 0, dynamic_box(5));
    probe* b = make(20, 0, dynamic_box(5));
    rt::RevoluteJointDef j;
    j.a = a;
    j.b = b;
    const rt::JointId id = world->create_revolute_joint(j);
    const rt::FixtureId fx = world->bind_fixture(*a, rt::FixtureDef::circle(3));
    a->destroy();  // its memory goes at the next frame: keep nothing but the id
    frames(1);
    EXPECT_FALSE(world->joint_exists(id));
    EXPECT_FALSE(world->fixture_exists(fx));
    EXPECT_EQ(world->box2d().GetBodyCount(), 1);

    // A room's creation code makes its world; leaving the room ends it.
    game.add_room(rt::RoomDef{1, "rm_race", 1024, 768, [](rt::Game& g) {
                                  rt::physics_world_create(g);
                              }, {}});
    game.add_room(rt::RoomDef{2, "rm_menu", 1024, 768, nullptr, {}});
    game.goto_room(1);
    frames(1);
    ASSERT_NE(rt::physics_world(game), nullptr);
    EXPECT_EQ(rt::physics_world(game)->box2d().GetBodyCount(), 0);  // a fresh world
    game.goto_room(2);
    frames(1);
    EXPECT_EQ(rt::physics_world(game), nullptr);
    frames(1);  // and the frame loop runs on without one
}

TEST_F(PhysicsTest, ChangesMadeInEventsApplyBetweenUpdates) {
    ground* fl = floor(300);
    probe* box = game.create<probe>(0, 280);
    const rt::FixtureId box_fixture = world->bind_fixture(*box, dynamic_box(10));
    probe* victim = make(100, 280, dynamic_box(10));
    probe* switched = make(-100, 280, dynamic_box(10));
    rt::RevoluteJointDef jd;
    jd.a = fl;
    jd.b = victim;
    jd.anchor_x = 100;
    jd.anchor_y = 280;
    const rt::JointId joint = world->create_revolute_joint(jd);
    const rt::InstanceId victim_id = victim->id();
    fl->handles = {&probe::static_class()};
    box->handles = {&ground::static_class()};
    probe* spawned = nullptr;
    int calls = 0;
    // Everything a handler may do, from inside the event: Box2D would assert on any of these
    // if the world were still stepping.
    box->on_hit = [&](probe& self, rt::Instance&, const rt::CollisionInfo&) {
        if (calls++) return;
        world->delete_joint(joint);
        victim->destroy();
        world->set_active(*switched, false);
        self.vars().set("rebuilt", rt::Value(1.0));
        world->remove_fixture(box_fixture);
        world->bind_fixture(self, dynamic_box(12, 1));
        world->set_position(self, 0, 100);
        world->set_velocity(self, 0, 0);
        spawned = make(0, 0, dynamic_box(4));
        world->bind_fixture(*spawned, rt::FixtureDef::circle(2));
    };
    frames(3);
    ASSERT_GE(calls, 1);
    EXPECT_FALSE(world->joint_exists(joint));
    EXPECT_EQ(game.find(victim_id), nullptr);
    EXPECT_EQ(world->box2d().GetBodyCount(), 4);  // floor, box, switched, spawned
    EXPECT_FALSE(world->active(*switched));
    EXPECT_EQ(world->fixture_count(*box), 1);
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(world->has_body(*spawned));
    // The teleport inside the event is where the next update starts from.
    EXPECT_LT(box->y, 150);
    // The victim's other pending event (with the floor) was dropped, not delivered dead.
    for (const Hit& h : fl->hits) EXPECT_NE(h.other, victim_id);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PhysicsTest, EventsOfDestroyedInstancesAreDropped) {
    floor(300);
    probe* a = make(0, 289, dynamic_box(10));
    probe* b = make(50, 289, dynamic_box(10));
    // Whichever hears the floor first destroys both; the other's event is never delivered.
    for (probe* p : {a, b}) {
        p->handles = {&ground::static_class()};
        p->on_hit = [&](probe& self, rt::Instance&, const rt::CollisionInfo&) {
            a->destroy();
            b->destroy();
            (void)self;
        };
    }
    frames(1);
    EXPECT_EQ(a->hits.size() + b->hits.size(), 1u);
    frames(1);
    EXPECT_EQ(world->box2d().GetBodyCount(), 1);  // only the floor is left
}

TEST_F(PhysicsTest, BadShapesAreRefusedAndLogged) {
    using P = rt::PhysPoint;
    const double nan = std::nan("");
    struct Bad {
        const char* what;
        rt::FixtureDef def;
    };
    rt::FixtureDef nan_box = rt::FixtureDef::box(10, 10);
    nan_box.centre_x = nan;
    rt::FixtureDef neg_density = rt::FixtureDef::box(10, 10);
    neg_density.density = -1;
    const Bad cases[] = {
        {"two-point polygon", rt::FixtureDef::polygon({P{0, 0}, P{10, 0}})},
        {"nine-point polygon", rt::FixtureDef::polygon({P{0, 0}, P{10, 0}, P{20, 5}, P{25, 10},
                                                        P{20, 20}, P{10, 25}, P{0, 20}, P{-5, 10},
                                                        P{-3, 3}})},
        {"collinear polygon", rt::FixtureDef::polygon({P{0, 0}, P{10, 0}, P{20, 0}, P{30, 0}})},
        {"polygon of one repeated point", rt::FixtureDef::polygon({P{5, 5}, P{5, 5}, P{5, 5}})},
        {"sliver polygon", rt::FixtureDef::polygon({P{0, 0}, P{100, 0}, P{50, 0.0001}})},
        {"polygon with NaN", rt::FixtureDef::polygon({P{0, 0}, P{10, nan}, P{0, 10}})},
        {"chain with a repeated point", rt::FixtureDef::chain({P{0, 0}, P{10, 0}, P{10, 0}, P{20, 0}})},
        {"one-point chain", rt::FixtureDef::chain({P{0, 0}})},
        {"two-point loop", rt::FixtureDef::chain({P{0, 0}, P{10, 0}}, true)},
        {"loop closed by repeating", rt::FixtureDef::chain({P{0, 0}, P{10, 0}, P{10, 10}, P{0, 0}}, true)},
        {"edge of one point", rt::FixtureDef::edge(P{3, 3}, P{3, 3})},
        {"zero circle", rt::FixtureDef::circle(0)},
        {"negative box", rt::FixtureDef::box(-5, 10)},
        {"NaN centre", nan_box},
        {"negative density", neg_density},
        // Finite but far beyond any level: Box2D would meet infinities or a shape without area.
        {"road slab times 1e300", rt::FixtureDef::polygon({P{0, 500e300}, P{0, 540e300}, P{64e300, 540e300},
                                                            P{64e300, 500e300}})},
        {"box of 1e308", rt::FixtureDef::box(1e308, 10)},
        {"circle of 1e300", rt::FixtureDef::circle(1e300)},
        {"huge offset", [] { rt::FixtureDef d = rt::FixtureDef::box(5, 5); d.offset_y = -1e308; return d; }()},
        {"huge friction", [] { rt::FixtureDef d = rt::FixtureDef::box(5, 5); d.friction = 1e300; return d; }()},
    };
    probe* p = game.create<probe>(0, 0);
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.what);
        const std::size_t before = errors.size();
        EXPECT_EQ(world->bind_fixture(*p, b.def), rt::no_fixture);
        EXPECT_EQ(errors.size(), before + 1);
    }
    EXPECT_EQ(world->fixture_count(*p), 0);
    // Good shapes at the limits are taken: 8 points, a convex outline given in either order.
    EXPECT_NE(world->bind_fixture(*p, rt::FixtureDef::polygon({P{0, 0}, P{10, 0}, P{20, 5}, P{25, 10},
                                                               P{20, 20}, P{10, 25}, P{0, 20}, P{-5, 10}})),
              rt::no_fixture);
    EXPECT_NE(world->bind_fixture(*p, rt::FixtureDef::polygon({P{0, 0}, P{0, 10}, P{10, 10}, P{10, 0}})),
              rt::no_fixture);
    EXPECT_NE(world->bind_fixture(*p, rt::FixtureDef::chain({P{0, 0}, P{10, 0}, P{10, 10}}, true)),
              rt::no_fixture);
    // NaN state is refused too, and the body is left as it was.
    world->set_position(*p, nan, 0);
    world->set_velocity(*p, 0, nan);
    world->set_rotation(*p, nan);
    world->apply_force(*p, 0, 0, nan, 0);
    EXPECT_EQ(world->position(*p).x, 0);
    p->x = nan;
    probe* q = game.create<probe>(nan, 0);
    EXPECT_EQ(world->bind_fixture(*q, rt::FixtureDef::box(5, 5)), rt::no_fixture);
    // A cliff at y = -1e308 gets no body, and a body is not moved there.
    probe* cliff = game.create<probe>(500, -1e308);
    EXPECT_EQ(world->bind_fixture(*cliff, rt::FixtureDef::box(5, 5)), rt::no_fixture);
    probe* r = game.create<probe>(0, 0);
    ASSERT_NE(world->bind_fixture(*r, rt::FixtureDef::box(5, 5)), rt::no_fixture);
    world->set_position(*r, 0, -1e308);
    world->set_velocity(*r, 1e300, 0);
    EXPECT_EQ(world->position(*r).y, 0);
    frames(3);
}

TEST_F(PhysicsTest, OverlapOfAnInactiveBodyAtAPose) {
    ground* mud = game.create<ground>(0, 0);
    rt::FixtureDef m = rt::FixtureDef::box(50, 10);
    m.sensor = true;
    m.group = -3;
    world->bind_fixture(*mud, m);
    probe* other = make(300, 0, rt::FixtureDef::box(10, 10));
    // A laser-style segment that never takes part in physics, tested at any pose.
    probe* laser = game.create<probe>(0, -500);
    rt::FixtureDef seg = rt::FixtureDef::edge({0, 0}, {100, 0});
    seg.sensor = true;
    seg.group = -1;
    world->bind_fixture(*laser, seg);
    world->set_active(*laser, false);
    const rt::ClassInfo* grounds[] = {&ground::static_class()};
    EXPECT_EQ(world->overlap(*laser, 0, -500, 0, grounds), nullptr);
    EXPECT_EQ(world->overlap(*laser, -20, 0, 0, grounds), mud);
    EXPECT_EQ(world->overlap(*laser, 260, 0, 0, grounds), nullptr);  // not a ground
    EXPECT_EQ(world->overlap(*laser, 260, 0, 0, {}), other);         // any class
    EXPECT_EQ(world->overlap(*laser, 0, -50, 90, grounds), mud);      // turned to cross it
    EXPECT_EQ(world->instance_at_point(10, 5), mud);
    EXPECT_EQ(world->instance_at_point(300, 5), other);
    EXPECT_EQ(world->instance_at_point(200, 5), nullptr);
    // Queries ignore the contact rule and skip instances that are gone.
    mud->destroy();
    EXPECT_EQ(world->overlap(*laser, -20, 0, 0, grounds), nullptr);
}

TEST_F(PhysicsTest, DebugShapesAreInRoomPixels) {
    probe* p = game.create<probe>(100, 50);
    rt::FixtureDef b = rt::FixtureDef::box(10, 5);
    b.offset_x = 20;
    world->bind_fixture(*p, b);
    world->bind_fixture(*p, rt::FixtureDef::circle(7));
    world->set_rotation(*p, 90);
    const auto shapes = world->debug_shapes(*p);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].kind, rt::ShapeKind::polygon);
    ASSERT_EQ(shapes[0].points.size(), 4u);
    double cx = 0, cy = 0;
    for (const auto& pt : shapes[0].points) cx += pt.x / 4, cy += pt.y / 4;
    EXPECT_NEAR(cx, 100, 1e-3);  // (20, 0) turned clockwise by 90 degrees is (0, 20)
    EXPECT_NEAR(cy, 70, 1e-3);
    EXPECT_EQ(shapes[1].kind, rt::ShapeKind::circle);
    EXPECT_NEAR(shapes[1].radius, 7, 1e-4);
    EXPECT_NEAR(shapes[1].centre.x, 100, 1e-3);

    rt::RecordingRenderer rec;
    rt::physics_debug_draw(rec, *world, *p);
    EXPECT_EQ(rec.count("line"), 4 + 1);  // the box's sides, the circle's radius
    ASSERT_EQ(rec.count("circle"), 1);
    EXPECT_TRUE(rec.find("circle")->outline);
    EXPECT_EQ(rec.find("line")->colour, 0xFFFFFF);
}

}  // namespace
}  // namespace physics_test
