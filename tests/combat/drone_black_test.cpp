// The black drone and its tar balls on a started truck's road: the throw cadence at 30 and 60
// frames per second, the ball's lead on the truck, the ball stuck on the hull slowing the truck,
// and the ways it comes loose and splashes.
#include "combat/big_black_ball.h"
#include "combat/drone_black.h"
#include "combat/gun_targets.h"
#include "core/castomize_decoration.h"
#include "../vehicle/truck_fixture.h"
#include "core/utils.h"
#include "runtime/physics/world.h"
#include "track/sprite_particles.h"
#include "vehicle/race_hooks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace truck_test;

namespace {

struct BlackDroneRace {
    TruckGame t;
    drone_black* d = nullptr;
    explicit BlackDroneRace(double dx = 300, double fps = 30) : t(TruckDef{.fps = fps}) {
        t.start_press();
        t.step();
        t.world().set_active(*t.truck, false);  // the truck stays where the test put it
        d = t.G().create<drone_black>(t.g().car_pos_x + dx, 60, -10);
        d->id_move_beyond = static_cast<double>(t.truck->id());
    }
    int balls() { return static_cast<int>(t.G().count<big_black_ball>()); }
};

// A ball made on the truck's hull `dx` px from its centre, which sticks there at its first step.
big_black_ball* stuck_ball(TruckGame& t, double dx = 0) {
    auto* b = t.G().create<big_black_ball>(t.g().car_pos_x + dx, t.g().car_pos_y, -2000);
    b->vx = b->vy = 0;
    t.step();
    return b;
}

}  // namespace

TEST(BlackDrone, ThrowsAfterSeventyOneFramesAtThirtyAndAfterAHundredAndFortyOneAtSixty) {
    for (const double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        BlackDroneRace r(300, fps);
        const int first = fps == 30 ? 71 : 141;
        r.t.step(first - 1);
        EXPECT_EQ(r.d->throws, 0);
        r.t.step();
        EXPECT_EQ(r.d->throws, 1);
        r.t.step(first);
        EXPECT_EQ(r.d->throws, 2);
    }
}

TEST(BlackDrone, AThrowDueWithTheTruckOutOfReachIsSkippedNotPostponed) {
    BlackDroneRace r(1400);
    r.t.world().set_active(*r.d, false);
    r.d->in_camera_view = 0;
    r.t.g().cam0_right = r.d->x - 1000;  // asleep where it is, but its counter runs
    r.t.step(72);
    EXPECT_EQ(r.d->throws, 0);
    EXPECT_EQ(r.d->gun_counter_delay, r.d->gun_delay - 1);  // started again
}

TEST(BlackDrone, ABallLeadsTheTruckByTwiceItsSpeedFromBehindAndByFourFifthsFromAhead) {
    struct Case {
        double dx, lead;
    };
    for (const Case c : {Case{-400, 2}, Case{400, 0.8}}) {
        SCOPED_TRACE(c.dx);
        TruckGame t(TruckDef{.fps = 30});
        t.start_press();
        game_globals& g = t.g();
        g.car_pos_x = 0;
        g.car_pos_y = 300;
        g.car_phy_speed_x = 10;
        g.car_phy_speed_y = 0;
        g.car_phy_speed = 10;
        auto* b = t.G().create<big_black_ball>(c.dx, -100, -2000);
        const double flight = std::hypot(c.dx, 400) / 40;
        EXPECT_NEAR(b->aim_x, 10 * c.lead * flight, 1e-9);
        EXPECT_NEAR(b->aim_y, 300, 1e-9);
        EXPECT_NEAR(std::hypot(b->vx, b->vy), 40, 1e-9);
        EXPECT_NEAR(point_direction(c.dx, -100, c.dx + b->vx, -100 + b->vy), point_direction(c.dx, -100, b->aim_x, b->aim_y), 1e-9);
    }
}

TEST(BlackDrone, AStuckBallSwellsAndSlowsTheTruckAndEightFullBallsStopItsDrive) {
    TruckGame t(TruckDef{.fps = 30});
    t.start_press();
    t.step();
    big_black_ball* b = stuck_ball(t, 40);
    ASSERT_TRUE(b->stuck());
    EXPECT_TRUE(t.world().active(*b));
    t.step(170);
    EXPECT_EQ(b->progress_up, 1);
    EXPECT_NEAR(b->image_xscale, 1.0, 1e-9);
    EXPECT_NEAR(t.truck->damping_speed, 1 - 1.0 / 8, 1e-9);
    // Right of the truck's centre: the front suspension sags.
    EXPECT_NEAR(t.truck->right_side_load_value, 1 - 1.0 / 6, 1e-9);
    EXPECT_EQ(t.truck->left_side_load_value, 1);
    for (int i = 0; i < 7; ++i) {
        big_black_ball* more = stuck_ball(t, 40);
        more->progress_up = 1;
    }
    t.step();
    EXPECT_EQ(t.G().count<big_black_ball>(), 8u);
    EXPECT_NEAR(t.truck->damping_speed, 0, 1e-9);
    EXPECT_EQ(t.truck->right_side_load_value, 0);
}

TEST(BlackDrone, ALooseBallFallsAndSplashesIntoATarSpotThatFadesAway) {
    TruckGame t(TruckDef{.fps = 30});
    t.start_press();
    t.step();
    big_black_ball* b = stuck_ball(t);
    ASSERT_TRUE(b->stuck());
    // The flip lets every ball go, through the race controls' hook.
    race_hooks_of(t.G()).joint_delete(*b);
    EXPECT_EQ(b->joint, -1);
    EXPECT_EQ(b->find_road, 1);
    b->joint_delete();  // a loose ball: nothing
    EXPECT_EQ(b->joint, -1);
    const rt::InstanceId id = b->id();
    t.world().set_position(*t.truck, t.truck->x, t.truck->y - 400);  // out of the ball's way
    int frames = 0;
    while (t.G().find(id) && frames < 120) {
        t.step();
        ++frames;
    }
    EXPECT_EQ(t.G().find(id), nullptr);
    ASSERT_EQ(t.G().count<castomize_decoration>(), 1u);
    const rt::Instance* spot = t.G().first<castomize_decoration>();
    EXPECT_EQ(spot->depth, -60);
    t.step(6 * 30);
    EXPECT_EQ(t.G().count<castomize_decoration>(), 0u);
}

TEST(BlackDrone, ABallThatMeetsTheRoadInFlightSplashesOnTheNextStep) {
    TruckGame t(TruckDef{.fps = 30});
    t.start_press();
    t.step();
    game_globals& g = t.g();
    auto* b = t.G().create<big_black_ball>(g.car_pos_x + 900, TruckGame::road_top - 30, -2000);
    b->vx = 0;
    b->vy = 40;
    t.step();
    EXPECT_EQ(b->first_collided_on_ground, 1);
    const rt::InstanceId id = b->id();
    t.step();
    EXPECT_EQ(t.G().find(id), nullptr);
    EXPECT_EQ(t.G().count<castomize_decoration>(), 1u);
}

TEST(BlackDrone, TheShieldShakesStuckBallsOffAndDropsFlyingOnes) {
    TruckGame t(TruckDef{.fps = 30});
    t.start_press();
    t.step();
    game_globals& g = t.g();
    big_black_ball* stuck = stuck_ball(t);
    ASSERT_TRUE(stuck->stuck());
    auto* flying = t.G().create<big_black_ball>(g.car_pos_x + 1500, g.car_pos_y - 600, -2000);
    g.sheild_activate = 1;
    t.step();
    EXPECT_FALSE(stuck->stuck());
    EXPECT_EQ(flying->find_road, 1);
    EXPECT_TRUE(t.world().active(*flying));
    g.sheild_activate = 0;
    const double x = flying->x;
    t.step(5);
    EXPECT_NEAR(flying->x, x, 5);  // it falls instead of flying on
}
