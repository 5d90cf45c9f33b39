/*
 * Sets a turret 400 px from a truck that stands still and checks when it fires, how often it hits
 * and how it turns. Turret builds the scene for a chosen firing direction; attempts() calls the
 * shooting method directly, while the last test steps whole frames to cover the view check and the
 * turning. Results are read from the shot counter, the truck's health and the shield's ripples.
 */
#include "combat/free_gun.h"
#include "../vehicle/truck_fixture.h"
#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "vehicle/sheild_car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace truck_test;

namespace {

// A started truck standing still, the camera over everything, and a turret placed so that the
// direction from it to the truck is `dir` degrees.
struct Turret {
    TruckGame t;
    free_gun* gun = nullptr;
    explicit Turret(double dir = 120) : t(TruckDef{.fps = 30}) {
        t.start_press();
        t.step();
        t.world().set_active(*t.truck, false);
        game_globals& g = t.g();
        // A view this wide keeps the turret on screen; outside it, it would neither turn nor fire.
        g.cam0_x = -5000;
        g.cam0_y = -5000;
        g.cam0_right = 5000;
        g.cam0_bottom = 5000;
        t.G().globals().set("array_guns", rt::Value(rt::ValueList{rt::Value(rt::ValueList{"spr_extra_weapon_2", -56, 4.5})}));
        const double a = dir * std::numbers::pi / 180;
        // The turret stands opposite to `dir`, with the sine added because y grows downward: at 90
        // degrees it is 400 px below the truck and fires straight up.
        gun = t.G().create<free_gun>(g.car_pos_x - 400 * std::cos(a), g.car_pos_y + 400 * std::sin(a), -50);
        gun->gun_dammage = 0.001;  // one real hit would empty the truck's health
    }
    double attempts(int n) {
        for (int k = 0; k < n; ++k) gun->select_part_and_shot();
        // A running total since the turret was made, not the hits of this call alone.
        return gun->shots;
    }
};

}  // namespace

TEST(FreeGun, FiresOnlyWithTheTruckStrictlyInsideItsWindow) {
    struct Case {
        double dir;
        bool fires;
    };
    // The window runs from 50 to 200 degrees, both ends excluded: 90 and 180 lie inside, 0 and 210
    // outside.
    for (const Case c : {Case{90, true}, Case{180, true}, Case{0, false}, Case{210, false}}) {
        SCOPED_TRACE(c.dir);
        Turret r(c.dir);
        EXPECT_NEAR(point_direction(r.gun->x, r.gun->y, r.t.g().car_pos_x, r.t.g().car_pos_y), c.dir, 1e-6);
        const double health = r.t.g().health_precent;
        // At about one hit in seven, 200 attempts without a hit are practically impossible, so the
        // result does not hang on luck.
        EXPECT_EQ(r.attempts(200) > 0, c.fires);
        EXPECT_EQ(r.t.g().health_precent < health, c.fires);
        if (c.fires) {
            EXPECT_NEAR(r.gun->to_angle, c.dir, 1e-6);
        }
    }
    Turret r;
    EXPECT_FALSE(r.gun->in_window(50));
    EXPECT_FALSE(r.gun->in_window(200));
    EXPECT_TRUE(r.gun->in_window(50.001));
    EXPECT_TRUE(r.gun->in_window(199.999));
}

TEST(FreeGun, AboutOneAttemptInSevenHitsAndAShieldTakesEveryHitWithARippleNowAndThen) {
    for (bool shield : {false, true}) {
        SCOPED_TRACE(shield);
        Turret r;
        auto* s = r.t.G().create<sheild_car>(-2000, 0, -1000);
        r.t.g().sheild_activate = shield ? 1 : 0;
        const double health = r.t.g().health_precent;
        const double hits = r.attempts(700);
        // One chance in seven, then a panel with one chance in two per panel.
        EXPECT_GT(hits, 50);
        // 700 / 7 = 100 is the most to expect on average, and attempts that pick no panel lower it
        // a little.
        EXPECT_LT(hits, 110);
        EXPECT_EQ(r.gun->gun_flash, 1);
        if (shield) {
            EXPECT_EQ(r.t.g().health_precent, health);
            EXPECT_GE(s->list_impulces.size(), 1u);
            EXPECT_LE(s->list_impulces.size(), 10u);
        } else {
            // The counter and the health agree: a counted shot takes exactly gun_dammage.
            EXPECT_NEAR(health - r.t.g().health_precent, hits * 0.001, 1e-9);
            EXPECT_TRUE(s->list_impulces.empty());
        }
    }
}

TEST(FreeGun, ATruckWithoutPanelsIsNeverHit) {
    Turret r;
    r.t.G().each<car_parts>([](car_parts& p) {
        if (p.attached()) p.let_go(false);
    });
    EXPECT_EQ(r.attempts(200), 0);
}

TEST(FreeGun, OffScreenItNeitherTurnsNorFiresAndOnScreenItTurnsAFractionAtATime) {
    Turret r(120);
    r.t.g().cam0_right = r.gun->x - 10;  // the view ends left of the turret
    r.t.step(60);
    EXPECT_EQ(r.gun->active, 0);
    EXPECT_EQ(r.gun->image_angle, 125);
    EXPECT_EQ(r.gun->shots, 0);
    r.t.g().cam0_right = 5000;
    // With the aim at 120 the target is 120 - 180 = -60, which is 185 below 125. The turn is 0.4 x
    // 185 = 74, ending at 51, without wrapping to a shorter way round.
    r.gun->to_angle = 120;
    r.t.step();
    EXPECT_EQ(r.gun->active, 1);
    // 40 % of the way from 125 to the aim less 180, a plain linear step.
    EXPECT_NEAR(r.gun->image_angle, 125 + (r.gun->to_angle - 180 - 125) * 0.4, 1e-9);
    EXPECT_EQ(r.gun->sprite_index, sprite_named(r.t.G(), "spr_extra_weapon_2"));
}
