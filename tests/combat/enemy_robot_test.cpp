/*
 * Puts an enemy robot into a running truck race and follows it through its states: waiting,
 * running, leaping at a panel, striking it, being thrown off and breaking up. RobotRace owns the
 * race; make builds a robot from a level entry, clinging puts one on a panel, and frames_in
 * measures how long a state lasts. Control passes through t.step(), after which the tests read the
 * robot's state, its body's velocity and the race's kill and reward lists. Where a distance or a
 * height matters, the truck's body is switched off first so that it cannot move.
 */
#include "combat/enemy_robot.h"
#include "../vehicle/truck_fixture.h"
#include "runtime/anim/skeletons.h"
#include "runtime/physics/world.h"
#include "track/climbPart.h"
#include "track/obstacle.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/sheild_car.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace truck_test;

namespace {

// A started truck on the test road (its top at y 400) and robots made as a level entry makes
// them: at the entry's depth - 300, scaled, on their skeleton's first animation.
struct RobotRace {
    TruckGame t;
    explicit RobotRace(double fps = 30) : t(TruckDef{.level = 1, .fps = fps}) {
        t.start_press();
        t.g().now_in_garage = 0;
        t.step();
    }
    enemy_robot* make(double dx, double y = 395, const char* anim = "idle", double is_static = 0) {
        // The entry holds x, y, depth, scale, animation name and the static flag, in that order; x
        // is counted from the truck.
        const rt::Value entry(rt::ValueList{t.g().car_pos_x + dx, y, -10, 0.65, anim, is_static});
        // The cast gives null if the entry made something other than a robot.
        return dynamic_cast<enemy_robot*>(enemy_robot::make_entry(*t.first<track_generation>(), entry));
    }
    // A robot on the truck's first attached panel, clinging to it.
    enemy_robot* clinging() {
        // A leap may end without a panel, so the panel and the state are set by hand instead of
        // waiting for one.
        enemy_robot* r = make(600);
        r->selected_detail_id = panel();
        r->state = "jump_on_car";
        // Body and instance are both moved, so that they agree when the next frame measures the
        // distance to the panel.
        t.world().set_position(*r, panel()->x, panel()->y);
        r->x = panel()->x;
        r->y = panel()->y;
        // The robot's own step decides what follows: hit_car normally, or still jump_on_car under
        // a raised shield. A test that needs the shield up must therefore raise it before calling
        // this.
        t.step();
        return r;
    }
    car_parts* panel() {
        car_parts* out = nullptr;
        t.G().each<car_parts>([&](car_parts& p) {
            // The first attached panel is kept and later ones are passed over. With none attached
            // the result is null, which clinging() does not accept.
            if (!out && p.attached()) out = &p;
        });
        return out;
    }
    // Frames until the robot leaves `state` (or is gone), at most `limit`.
    int frames_in(enemy_robot* r, const std::string& state, int limit) {
        // The reference turns false once the robot is destroyed, so its state is not read after it
        // is gone.
        rt::Ref<enemy_robot> ref(r);
        for (int f = 1; f <= limit; ++f) {
            t.step();
            // The frame of the change is counted too, so 1 means it left on the first step; -1
            // means it outlasted the limit.
            if (!ref || ref->state != state) return f;
        }
        return -1;
    }
    double kills() { return static_cast<double>(t.g().list_destroyed_object.size()); }
    double paid() {
        double sum = 0;
        // Adds up all rewards so far, so two robots at 50 read as 100.
        for (const rt::Value& v : t.g().list_destroyed_object_cost.as_list()) sum += v.num();
        return sum;
    }
};

}  // namespace

TEST(EnemyRobot, AnEntryMakesItNearerScaledOnItsAnimationWithItsBodyAndLegs) {
    RobotRace r;
    enemy_robot* robot = r.make(3000, 300, "hang", 1);
    ASSERT_NE(robot, nullptr);
    // -10 from the entry, less 300.
    EXPECT_EQ(robot->depth, -310);
    EXPECT_DOUBLE_EQ(robot->image_yscale, 0.65);
    EXPECT_EQ(robot->is_hang_robot, 1);
    EXPECT_EQ(robot->is_static_robot, 1);
    EXPECT_EQ(r.t.G().service<rt::SkeletonSystem>()->animation_get(*robot), "hang");
    EXPECT_TRUE(r.t.world().fixture_exists(robot->fixture_id));
    EXPECT_EQ(r.t.world().fixture_group(robot->fixture_id), -1);  // never touches the truck
    EXPECT_TRUE(robot->leg_base);
    EXPECT_GE(robot->step_speed_x, 18);
    EXPECT_LE(robot->step_speed_x, 22);
}

TEST(EnemyRobot, AWaitingRobotWakesAtItsDistance) {
    struct Case {
        double is_static, dx;
        const char* state;
    };
    // The limit is 2000 px for an ordinary robot and 200 for a static one, tried just inside and
    // just outside.
    for (const Case c : {Case{0, 1990, "idle_run"}, Case{0, 2010, "idle_wait"}, Case{1, 199, "idle_run"}, Case{1, 201, "idle_wait"}}) {
        SCOPED_TRACE(testing::Message() << c.is_static << " " << c.dx);
        RobotRace r;
        enemy_robot* robot = r.make(c.dx, 395, "idle", c.is_static);
        r.t.world().set_active(*r.t.truck, false);  // the truck stands where it is
        r.t.step();
        EXPECT_EQ(robot->state, c.state);
    }
}

TEST(EnemyRobot, AHangingRobotJumpsUpOrDropsByWhereTheTruckIs) {
    struct Case {
        double below;  // how far below the truck it hangs
        const char* state;
    };
    // At 150 below, the robot has to leap up first; at 100 below or 60 above, it goes straight for
    // the truck.
    for (const Case c : {Case{150, "jump_out"}, Case{100, "jump_on_car"}, Case{-60, "jump_on_car"}}) {
        SCOPED_TRACE(c.below);
        RobotRace r;
        // The truck held up in the air, so that the robot hangs clear of the road.
        r.t.world().set_position(*r.t.truck, r.t.g().car_pos_x, 100);
        r.t.world().set_active(*r.t.truck, false);
        // A frame has to pass before car_pos_y is read below, so that it reflects the truck's new
        // height.
        r.t.step();
        enemy_robot* robot = r.make(500, r.t.g().car_pos_y + c.below, "hang");
        r.t.step();
        EXPECT_EQ(robot->state, c.state);
        if (c.below < 120) continue;
        // It leaps up without a body, so it passes through everything while it rises, and
        // takes its body back in group 0 once it falls.
        EXPECT_EQ(robot->fixture_id, rt::no_fixture);
        // y grows downward, so a negative speed is a rise.
        EXPECT_LT(r.t.world().velocity(*robot).y, 0);
        EXPECT_EQ(r.t.G().service<rt::SkeletonSystem>()->animation_get(*robot), "release");
        // Waits up to two seconds for the top of the leap.
        for (int f = 0; f < 60 && robot->fixture_id == rt::no_fixture; ++f) r.t.step();
        ASSERT_NE(robot->fixture_id, rt::no_fixture);
        EXPECT_EQ(r.t.world().fixture_group(robot->fixture_id), 0);
        EXPECT_GE(r.t.world().velocity(*robot).y, 0);
        EXPECT_EQ(r.t.G().service<rt::SkeletonSystem>()->animation_get(*robot), "fall");
    }
}

TEST(EnemyRobot, ARunningRobotLeapsAtAPanelWithinEightHundredPixels) {
    RobotRace r;
    r.t.world().set_active(*r.t.truck, false);
    // Inside the waking distance of 2000 but outside the leaping distance of 800, so it has to run
    // first.
    enemy_robot* robot = r.make(1200);
    for (int f = 0; f < 60 && robot->state != "jump_on_car"; ++f) r.t.step();
    ASSERT_EQ(robot->state, "jump_on_car");
    EXPECT_LT(std::fabs(robot->x - r.t.g().car_pos_x), 800);
    EXPECT_LT(r.t.world().velocity(*robot).y, 0);  // the leap
    EXPECT_GT(robot->image_xscale, 0);  // running left, it faces left as drawn
    // A leap that chose no panel runs again; one that chose a panel goes for it.
    if (!robot->selected_detail_id) {
        r.t.step();
        EXPECT_EQ(robot->state, "idle_run");
    } else {
        EXPECT_TRUE(robot->selected_detail_id->attached());
    }
}

TEST(EnemyRobot, NearItsPanelItAttacksUnlessTheShieldIsUpAndItsStrikesTakeFiveHitPoints) {
    for (bool shield : {false, true}) {
        SCOPED_TRACE(shield);
        RobotRace r;
        // Set before clinging(), whose single frame already chooses between attacking and holding
        // off.
        r.t.g().sheild_activate = shield ? 1 : 0;
        enemy_robot* robot = r.clinging();
        if (shield) {
            EXPECT_EQ(robot->state, "jump_on_car");
            continue;
        }
        ASSERT_EQ(robot->state, "hit_car");
        EXPECT_EQ(r.t.G().service<rt::SkeletonSystem>()->animation_get(*robot), robot->attack_animation);
        EXPECT_GE(robot->image_speed, 0.5);
        EXPECT_LE(robot->image_speed, 1.5);
        const double before = r.t.g().health_precent;
        // Stops at the first loss, so that few strikes can add up.
        for (int f = 0; f < 90 && r.t.g().health_precent == before; ++f) r.t.step();
        const double lost = before - r.t.g().health_precent;
        ASSERT_GT(lost, 0) << "no strike in three seconds";
        // Health is a share of numeric_health_value, so a strike takes 5 divided by it: 0.05 if
        // the value were 100. The remainder allows for several strikes in one frame, and the added
        // 1e-9 keeps a loss rounded slightly low from leaving nearly a whole strike over.
        EXPECT_NEAR(std::fmod(lost + 1e-9, 5 / r.t.g().numeric_health_value), 0, 1e-6);
    }
}

TEST(EnemyRobot, AClingingRobotLetsGoWhenItsPanelFallsOff) {
    RobotRace r;
    enemy_robot* robot = r.clinging();
    ASSERT_EQ(robot->state, "hit_car");
    // Five frames of holding on show that it is the loss of the panel, and not time, that makes it
    // let go.
    r.t.step(5);
    EXPECT_EQ(robot->state, "hit_car");
    robot->selected_detail_id->let_go(false);
    r.t.step();
    EXPECT_EQ(robot->state, "idle_run");
    EXPECT_FALSE(robot->selected_detail_id);
}

TEST(EnemyRobot, TheFlipThrowsAClingingRobotOffForOnePointSixToTwoSecondsAt30And60) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        RobotRace r(fps);
        enemy_robot* robot = r.clinging();
        ASSERT_EQ(robot->state, "hit_car");
        auto* jump = r.t.G().create<race_jump_btn>(1100, 600, -400);
        jump->show_flip_btn_counter_flip = 8;  // the flip's eighth frame comes next
        r.t.step();
        ASSERT_EQ(robot->state, "idle_wait_recovery");
        EXPECT_GE(r.t.world().velocity(*robot).x, 20);
        EXPECT_FALSE(robot->selected_detail_id);
        const int stunned = r.frames_in(robot, "idle_wait_recovery", 300);
        // 48 to 60 frames at 30 fps and 96 to 120 at 60, with one frame of slack at both ends.
        EXPECT_GE(stunned, std::floor(1.6 * fps) - 1);
        EXPECT_LE(stunned, std::ceil(2 * fps) + 1);
        EXPECT_EQ(robot->image_speed, robot->animation_speed_run);
    }
}

TEST(EnemyRobot, TheRaisedShieldSendsItBackAndItsTouchBreaksItWithItsReward) {
    RobotRace r;
    // Placed far from the robot, so that the touch comes from the direct on_collision call below.
    auto* shield = r.t.G().create<sheild_car>(-2000, 0, -1000);
    enemy_robot* robot = r.clinging();
    ASSERT_EQ(robot->state, "hit_car");
    r.t.g().sheild_activate = 1;
    r.t.step();
    EXPECT_EQ(robot->state, "jump_on_car");
    rt::CollisionInfo touch{};
    shield->on_collision(*robot, touch);
    // Taken while the robot still exists; the next frame destroys it.
    const rt::Ref<enemy_robot> ref(robot);
    r.t.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(r.kills(), 1);
    EXPECT_DOUBLE_EQ(r.paid(), 50);  // a robot on level 1
    EXPECT_GT(r.t.G().count<climbPart>(), 10u);
    // The leg parts are counted one frame after the robot has gone.
    r.t.step();
    EXPECT_EQ(r.t.G().count<robot_leg_part>(), 0u);  // its legs went with it
}

TEST(EnemyRobot, TwoRoundsKnockItBackAndItBreaksOnTheThirtySecondFrameOrThreeSecondsLaterInTheAir) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        RobotRace r(fps);
        r.t.world().set_active(*r.t.truck, false);
        // High above the road, so it is still falling when its knock-back ends.
        enemy_robot* robot = r.make(1500, -30000, "idle", 1);
        // The first round merely pushes it: a static robot 1500 px away is out of waking range and
        // goes on waiting.
        robot->hit_by_round();
        EXPECT_EQ(robot->state, "idle_wait");
        EXPECT_NEAR(r.t.world().velocity(*robot).x, 5, 1e-6);
        robot->hit_by_round();
        ASSERT_EQ(robot->state, "blast_wave_idle_fall");
        // It counts as dead from the second round on, though the instance lives until it breaks.
        EXPECT_FALSE(robot->check_is_alive());
        const double vx = r.t.world().velocity(*robot).x;
        EXPECT_GE(vx, 22);
        EXPECT_LE(vx, 30);
        // 31 at both frame rates: the knock-back is counted in frames, not in seconds.
        EXPECT_EQ(r.frames_in(robot, "blast_wave_idle_fall", 100), 31);
        EXPECT_EQ(robot->state, "destroying");
        const rt::Ref<enemy_robot> ref(robot);
        int frames = 0;
        while (ref && frames < 1000) {
            r.t.step();
            ++frames;
        }
        // The wait in the air is timed in seconds, unlike the knock-back: 91 frames at 30 fps, 181
        // at 60.
        EXPECT_EQ(frames, static_cast<int>(3 * fps) + 1);
        EXPECT_EQ(r.kills(), 1);
    }
}

TEST(EnemyRobot, FourBoltsOrOneRocketBreakIt) {
    RobotRace r;
    enemy_robot* a = r.make(1500, 395, "idle", 1);
    for (int k = 0; k < 3; ++k) a->hit_by_bolt();
    // The kill list is read after a full frame, so that a break caused by the third bolt would
    // show.
    r.t.step();
    EXPECT_EQ(r.kills(), 0);
    a->hit_by_bolt();
    r.t.step();
    EXPECT_EQ(r.kills(), 1);
    r.make(1500, 395, "idle", 1)->destroy_with_parts();  // a rocket's direct hit
    r.t.step();
    EXPECT_EQ(r.kills(), 2);
    EXPECT_DOUBLE_EQ(r.paid(), 100);
}

TEST(EnemyRobot, AHardKnockOnAStaticObstacleShakesAClingingRobotOff) {
    RobotRace r;
    enemy_robot* robot = r.clinging();
    ASSERT_EQ(robot->state, "hit_car");
    // Calls the registered hooks directly, as a knock of strength 7 would, without needing a real
    // collision.
    for (const auto& f : obstacle_hooks(r.t.G()).hard_hit) f(7);
    // Either outcome is allowed: it breaks up or is merely stunned.
    EXPECT_TRUE(robot->state == "destroying" || robot->state == "idle_wait_recovery") << robot->state;
    // No frame has run since the knock, so the speed is still exactly its strength.
    EXPECT_NEAR(r.t.world().velocity(*robot).x, 7, 1e-6);
}

TEST(EnemyRobot, ARobotLeftFarBehindIsRemovedWithoutDebrisOrReward) {
    RobotRace r;
    enemy_robot* robot = r.make(-5000, 395, "idle", 1);
    const rt::Ref<enemy_robot> ref(robot);
    // Being far behind does not remove it at once: it survives 164 frames, about five and a half
    // seconds at 30 fps, and is gone by the 166th.
    r.t.step(164);
    EXPECT_TRUE(ref);
    r.t.step(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(r.kills(), 0);
    EXPECT_EQ(r.t.G().count<climbPart>(), 0u);
    EXPECT_EQ(r.t.G().count<robot_leg_part>(), 0u);
}
