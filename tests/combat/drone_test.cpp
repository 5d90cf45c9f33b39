/*
 * Puts drones near a truck on a test road and checks when they wake, fire, take health, crash and
 * pay. Many tests step a DroneRace and read the outcome from the game globals: health_precent for
 * hits, and list_destroyed_object with its matching cost list for kills. Others call
 * select_part_and_shot or destroy_drone directly, so that no aiming or flight has to come first.
 */
#include "combat/drone.h"
#include "combat/drone_black.h"
#include "combat/electric_drone.h"
#include "combat/gun_targets.h"
#include "../vehicle/truck_fixture.h"
#include "runtime/physics/world.h"
#include "track/sprite_particles.h"
#include "vehicle/sheild_car.h"

#include <gtest/gtest.h>

using namespace truck_test;

namespace {

// A started truck on level 1 with a drone `dx` px ahead of it and 150 px up.
struct DroneRace {
    TruckGame t;
    drone* d = nullptr;
    // With make_in_garage the drone exists before start_press starts the truck; without it the
    // drone comes after. Both ways one step has run before the test sees it, and the default dx of
    // 300 puts it at x = 100.
    explicit DroneRace(double dx = 300, double fps = 30, bool make_in_garage = true) : t(TruckDef{.fps = fps}) {
        if (make_in_garage) make(dx);
        t.start_press();
        if (!make_in_garage) make(dx);
        t.step();
    }
    void make(double dx) {
        d = t.G().create<drone>(-200 + dx, 130, -10);
        d->id_move_beyond = static_cast<double>(t.truck->id());
    }
};

}  // namespace

TEST(Drone, MadeInTheGarageItHitsWithTheFactorsOfTheRace) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        TruckGame t(TruckDef{.fps = fps});
        game_globals& g = t.g();
        auto* d = t.G().create<drone>(100, 130, -10);
        const double garage_factor = g.coef_destroying_car;
        t.start_press();
        ASSERT_NE(g.coef_destroying_car, garage_factor);  // the body's armour came with the build
        d->id_move_beyond = static_cast<double>(t.truck->id());
        const double before = g.health_precent;
        d->select_part_and_shot();
        // A hit costs 0.1 times three factors read here after the start, so a factor the drone had
        // kept from the garage would miss. No frame rate enters, so the same formula holds at 30
        // and 60.
        const double want = 0.1 * g.coef_destroying_car * g.coef_reply_level_decrease_damage * g.coef_destroying_car_add;
        EXPECT_NEAR(before - g.health_precent, want, 1e-12);
        EXPECT_EQ(d->shots, 1);
    }
}

TEST(Drone, SleepsUntilTheCameraIsNearThenWaitsAStepBeforeFlying) {
    DroneRace r(3000);
    game_globals& g = r.t.g();
    // The drone is 400 px past the camera's right edge and must sleep on; at 299 px, further down,
    // it wakes. The constructor has already run a step, so the sleeping state is set by hand.
    g.cam0_right = r.d->x - 400;
    r.d->in_camera_view = 0;
    r.t.world().set_active(*r.d, false);
    const double x0 = r.d->x;
    r.t.step(5);
    EXPECT_EQ(r.d->in_camera_view, 0);
    EXPECT_FALSE(r.t.world().active(*r.d));
    EXPECT_NEAR(r.d->x, x0, 1e-9);
    g.cam0_right = r.d->x - 299;
    r.t.step();
    EXPECT_EQ(r.d->in_camera_view, 1);
    EXPECT_TRUE(r.t.world().active(*r.d));
    EXPECT_EQ(r.d->speed_x_velocity, 0);  // woke, but no flight yet
    r.t.step();
    EXPECT_NE(r.d->speed_x_velocity, 0);
}

TEST(Drone, FiresOnlyWithTheTruckInItsConeAndNear) {
    struct Case {
        double dx;
        bool fires;
    };
    for (const Case c : {Case{350, true}, Case{2500, false}}) {
        SCOPED_TRACE(c.dx);
        DroneRace r(c.dx);
        r.t.world().set_active(*r.t.truck, false);  // the drone holds still, the truck too
        const double health = r.t.g().health_precent;
        r.t.step(60);
        // Shots and lost health must agree: both at 350 px, neither at 2500, after 60 steps, which
        // is two seconds at 30 frames per second.
        EXPECT_EQ(r.d->shots > 0, c.fires);
        EXPECT_EQ(r.t.g().health_precent < health, c.fires);
    }
}

TEST(Drone, UnderTheShieldShotsOnlyRippleAndTheRipplesStopAtTen) {
    DroneRace r;
    game_globals& g = r.t.g();
    auto* shield = r.t.G().create<sheild_car>(r.t.truck->x, r.t.truck->y, -1000);
    g.sheild_activate = 1;
    const double health = g.health_precent;
    // No step runs between the shots, so the list shows just what the 14 calls left: ten ripples,
    // though shots counts all 14.
    for (int i = 0; i < 14; ++i) r.d->select_part_and_shot();
    EXPECT_EQ(g.health_precent, health);
    EXPECT_EQ(shield->list_impulces.size(), 10u);
    EXPECT_EQ(r.d->shots, 14);
}

TEST(Drone, FliesOffAfterTheWreckAndPaysNothingThen) {
    DroneRace r;
    r.d->now_destroying_state = 1;
    const double y0 = r.d->y;
    r.t.step(40);
    // y grows downwards, so a smaller y is higher: the fleeing drone must have climbed more than
    // 50 px in 40 steps.
    EXPECT_LT(r.d->y, y0 - 50);
    destroy_drone(*r.d);
    EXPECT_TRUE(r.t.g().list_destroyed_object.as_list().empty());
}

TEST(Drone, AKillPaysADroneButAnErasedDronePaysNothing) {
    struct Case {
        bool erase;
        std::size_t kills;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        DroneRace r;
        r.d->erase = c.erase;
        destroy_drone(*r.d);
        game_globals& g = r.t.g();
        ASSERT_EQ(g.list_destroyed_object.as_list().size(), c.kills);
        ASSERT_EQ(g.list_destroyed_object_cost.as_list().size(), c.kills);
        // A kill bursts in the air; an erased drone leaves nothing behind.
        EXPECT_EQ(r.t.G().count<sprite_particles>(), c.kills);
        if (c.kills) {
            EXPECT_DOUBLE_EQ(g.list_destroyed_object_cost.as_list()[0].num(), 120);  // level 1
            EXPECT_EQ(r.t.G().first<sprite_particles>()->sprite, explosion_skeleton);
        }
    }
}

TEST(Drone, TouchingTheRoadBringsItDown) {
    DroneRace r(600);
    r.t.world().set_position(*r.d, r.d->x, TruckGame::road_top - 10);
    r.d->plus_y = -1000;  // hover point below the road
    // The id is taken first because the drone should be gone after the steps, when r.d may no
    // longer be followed; looking up the id is still allowed.
    const rt::InstanceId id = r.d->id();
    r.t.step(10);
    EXPECT_EQ(r.t.G().find(id), nullptr);
    EXPECT_EQ(r.t.g().list_destroyed_object.as_list().size(), 1u);
}

TEST(DroneFamily, TheBigDronesPayAlsoWhileFleeingButAnErasedOnePaysNothing) {
    struct Case {
        const char* icon;
        bool erase, fleeing;
        std::size_t kills;
    };
    // Unlike the plain drone above, these two kinds pay even with now_destroying_state set; erase
    // still stops the payment.
    for (const Case c : {Case{"spr_big_drone_icon", false, true, 1}, Case{"spr_big_drone_icon", true, false, 0},
                         Case{"spr_electric_drone", false, true, 1}, Case{"spr_electric_drone", true, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.icon << " erase " << c.erase << " fleeing " << c.fleeing);
        TruckGame t(TruckDef{.fps = 30});
        t.start_press();
        drone* d = std::string(c.icon) == "spr_electric_drone" ? static_cast<drone*>(t.G().create<electric_drone>(100, 130, -10))
                                                               : t.G().create<drone_black>(100, 130, -10);
        d->erase = c.erase;
        d->now_destroying_state = c.fleeing;
        destroy_drone(*d);
        game_globals& g = t.g();
        ASSERT_EQ(g.list_destroyed_object.as_list().size(), c.kills);
        ASSERT_EQ(g.list_destroyed_object_cost.as_list().size(), c.kills);
        EXPECT_EQ(t.G().count<sprite_particles>(), c.kills);
        if (c.kills) {
            EXPECT_EQ(g.list_destroyed_object.as_list()[0].text(), c.icon);
            EXPECT_DOUBLE_EQ(g.list_destroyed_object_cost.as_list()[0].num(), 120);
        }
    }
}
