// The electric drone on a started truck's road: its zaps come in drawn frames with the truck
// in its cone, about one frame in seven, for the same health a second at 30 and 60 frames per
// second; the shield takes them.
#include "combat/electric_drone.h"
#include "combat/gun_targets.h"
#include "../vehicle/truck_fixture.h"
#include "core/utils.h"
#include "runtime/physics/world.h"
#include "track/sprite_particles.h"
#include "vehicle/sheild_car.h"

#include <gtest/gtest.h>

using namespace truck_test;

namespace {

// A started truck held still with an electric drone `dx` px ahead, hovering above it.
struct ElectricRace {
    TruckGame t;
    electric_drone* d = nullptr;
    explicit ElectricRace(double dx = 150, double fps = 30) : t(TruckDef{.fps = fps}) {
        t.start_press();
        t.step();
        t.world().set_active(*t.truck, false);
        d = t.G().create<electric_drone>(t.g().car_pos_x + dx, t.g().car_pos_y - 160, -10);
        d->id_move_beyond = static_cast<double>(t.truck->id());
    }
};

}  // namespace

TEST(ElectricDrone, ZapsAboutOneFrameInSevenForTheSameHealthASecondAtAnyFrameRate) {
    double lost[2] = {0, 0};
    for (const int k : {0, 1}) {
        const double fps = k == 0 ? 30 : 60;
        SCOPED_TRACE(fps);
        ElectricRace r(150, fps);
        r.t.step(static_cast<int>(fps));  // turns its underside to the truck
        const double health = r.t.g().health_precent, shots = r.d->shots;
        const int frames = static_cast<int>(8 * fps);
        r.t.step(frames);
        const double zaps = r.d->shots - shots;
        EXPECT_GT(zaps, frames / 7.0 * 0.6);
        EXPECT_LT(zaps, frames / 7.0 * 1.4);
        EXPECT_NEAR(r.d->gun_dammage, 0.1 * r.t.g().coef_destroying_car * r.t.g().coef_framerate, 1e-12);
        lost[k] = health - r.t.g().health_precent;
        EXPECT_GT(lost[k], 0);
        EXPECT_EQ(r.d->lightning_draw_list.size(), 0u);  // drawn and emptied in the frame
    }
    EXPECT_NEAR(lost[1] / lost[0], 1, 0.35);
}

TEST(ElectricDrone, NoZapWithTheTruckFarOrWhileThePauseHolds) {
    {
        ElectricRace r(1500);
        r.t.step();  // it wakes
        r.t.world().set_active(*r.d, false);  // and stays where it was put
        r.t.step(60);
        EXPECT_EQ(r.d->gun_enable, 0);
        EXPECT_EQ(r.d->shots, 0);
    }
    ElectricRace r;
    r.t.step(30);
    ASSERT_EQ(r.d->gun_enable, 1);
    // Paused as the pause menu pauses a race: the world stands still, or the drone, no longer
    // hovering, would fall onto the truck and die of the crash.
    r.t.world().pause();
    r.t.g().now_paused = 1;
    const double shots = r.d->shots;
    r.t.step(60);
    EXPECT_EQ(r.d->shots, shots);
    EXPECT_TRUE(r.d->lightning_draw_list.empty());
}

TEST(ElectricDrone, UnderTheShieldAZapTakesNoHealthButItsBoltIsDrawnAndSomeRipple) {
    ElectricRace r;
    game_globals& g = r.t.g();
    auto* shield = r.t.G().create<sheild_car>(r.t.truck->x, r.t.truck->y, -1000);
    g.sheild_activate = 1;
    const double health = g.health_precent;
    int zaps = 0;
    for (int i = 0; i < 60 && shield->list_impulces.size() < 10; ++i) {
        const double before = r.d->shots;
        r.d->select_part_and_shot();
        if (r.d->shots > before) ++zaps;
    }
    EXPECT_EQ(g.health_precent, health);
    EXPECT_EQ(r.d->lightning_draw_list.size(), static_cast<std::size_t>(zaps));
    EXPECT_GT(zaps, static_cast<int>(shield->list_impulces.size()));  // not every zap ripples
    EXPECT_EQ(g.alpha_vinyetka_to, 0);
    // Without any shield object the zap counts as unshielded: the red flash comes.
    shield->destroy();
    r.t.step();
    g.alpha_vinyetka_to = 0;
    for (int i = 0; i < 60 && g.alpha_vinyetka_to == 0; ++i) r.d->select_part_and_shot();
    EXPECT_EQ(g.alpha_vinyetka_to, 1);
}

TEST(ElectricDrone, MadeInTheGarageItZapsWithTheArmourOfTheRace) {
    TruckGame t(TruckDef{.fps = 60});
    auto* d = t.G().create<electric_drone>(100, 130, -10);
    const double garage_factor = t.g().coef_destroying_car;
    t.start_press();
    ASSERT_NE(t.g().coef_destroying_car, garage_factor);
    d->id_move_beyond = static_cast<double>(t.truck->id());
    const double health = t.g().health_precent;
    for (int i = 0; i < 60 && t.g().health_precent == health; ++i) d->select_part_and_shot();
    EXPECT_NEAR(health - t.g().health_precent, 0.1 * t.g().coef_destroying_car * 0.5, 1e-12);
}
