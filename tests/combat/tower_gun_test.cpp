// The gun towers' pieces on a started truck's road: they turn their muzzle side to a truck
// coming from the left, the guns among them fire inside their window, and a shot lands as
// the towers' damage with the shield's rules.
#include "combat/big_black_ball.h"
#include "combat/box_guns_part.h"
#include "../vehicle/truck_fixture.h"
#include "core/utils.h"
#include "runtime/physics/world.h"
#include "track/sprite_particles.h"
#include "vehicle/sheild_car.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace truck_test;

namespace {

// A started truck at (-200, 280) and one tower piece `dx` px right of it and `dy` below.
struct TowerRace {
    TruckGame t;
    box_guns_part* piece = nullptr;
    explicit TowerRace(double dx = 600, double dy = 0, bool gun = true, double fps = 30) : t(TruckDef{.fps = fps}) {
        t.start_press();
        t.step();
        piece = make(dx, dy, gun);
    }
    box_guns_part* make(double dx, double dy, bool gun) {
        game_globals& g = t.g();
        auto* p = t.G().create<box_guns_part>(g.car_pos_x + dx, g.car_pos_y + dy, -20);
        p->sprite_index = t.renderer->sprites().find("spr_tower_weapon");
        p->fix.density = 0;  // the base holds it in the game; here it stands by itself
        init_fixture_with_origin(*p, p->fix);
        p->is_main_gun = gun ? 1 : 0;
        p->init_gun();
        return p;
    }
    // Keeps the truck where it is, so the window stays as the test set it.
    void hold_truck() { t.world().set_active(*t.truck, false); }
};

}  // namespace

TEST(TowerGun, TheWindowReachesTwelveHundredToTheLeftAndSevenHundredUpOrDown) {
    struct Case {
        double dx, dy;  // the piece from the truck
        bool in;
    };
    for (const Case c : {Case{1200, 0, true}, Case{1201, 0, false}, Case{300, 700, true}, Case{300, -701, false},
                         Case{0, 0, true}, Case{-1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        TowerRace r(c.dx, c.dy);
        EXPECT_EQ(r.piece->truck_in_window(), c.in);
    }
}

TEST(TowerGun, PiecesTurnTheirMuzzlesToATruckOnTheLeftAndSwingBackOnceItHasPassed) {
    for (const bool gun : {true, false}) {
        SCOPED_TRACE(gun);
        TowerRace r(600, 300, gun);
        r.hold_truck();
        r.t.step(80);
        const game_globals& g = r.t.g();
        // The truck is up and to the left: the left side, where the muzzle is, tilts up to it.
        const double want = 180 - point_direction(r.piece->x, r.piece->y, g.car_pos_x, g.car_pos_y);
        EXPECT_NEAR(r.t.world().rotation(*r.piece), want, 0.5);
        EXPECT_GT(want, 0);
        EXPECT_LT(r.piece->image_angle, 0);  // drawn turned clockwise
        // Past the tower the piece swings back level and holds its fire.
        r.t.world().set_position(*r.piece, g.car_pos_x - 100, r.piece->y);
        const double shots = r.piece->shots;
        r.t.step(80);
        EXPECT_NEAR(r.t.world().rotation(*r.piece), 0, 0.5);
        EXPECT_EQ(r.piece->shots, shots);
    }
}

TEST(TowerGun, GunsFireEveryFifteenToThirtyFramesAtThirtyInTheWindowAndPlainPiecesNever) {
    struct Case {
        double fps, dx;
        bool gun;
        double min_shots, max_shots;  // over two seconds
    };
    for (const Case c : {Case{30, 600, true, 2, 4}, Case{60, 600, true, 2, 4}, Case{30, 600, false, 0, 0},
                         Case{30, 1500, true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.dx << (c.gun ? " gun" : " plain"));
        TowerRace r(c.dx, 0, c.gun, c.fps);
        r.hold_truck();
        const double health = r.t.g().health_precent;
        r.t.step(static_cast<int>(2 * c.fps));
        EXPECT_GE(r.piece->shots, c.min_shots);
        EXPECT_LE(r.piece->shots, c.max_shots);
        EXPECT_EQ(r.t.g().health_precent < health, c.max_shots > 0);
    }
}

TEST(TowerGun, AShotTakesTheTowersDamageFlashesAndLeavesATracerAndAMuzzleFlash) {
    TowerRace r;
    game_globals& g = r.t.g();
    const double health = g.health_precent;
    r.piece->select_part_and_shot();
    const double want = g.struct_car_upgrade_config.damage.obstacle_gun * g.coef_destroying_car *
                        g.coef_reply_level_decrease_damage * g.coef_destroying_car_add;
    EXPECT_NEAR(health - g.health_precent, want, 1e-12);
    EXPECT_EQ(g.alpha_vinyetka_to, 1);
    ASSERT_EQ(r.piece->lines_list.size(), 1u);
    EXPECT_EQ(r.piece->lines_list[0].life, 15);
    ASSERT_EQ(r.t.G().count<sprite_particles>(), 1u);
    EXPECT_EQ(r.t.G().first<sprite_particles>()->sprite, muzzle_flash_sprite);
    // The tracer fades over sixteen drawn frames.
    r.t.step(15);
    EXPECT_EQ(r.piece->lines_list.size(), 1u);
    r.t.step(1);
    EXPECT_TRUE(r.piece->lines_list.empty());
}

TEST(TowerGun, UnderTheShieldAShotOnlyRipplesAndFreesNoTarBallButWithoutItBallsComeLoose) {
    TowerRace r;
    game_globals& g = r.t.g();
    auto* ball = r.t.G().create<big_black_ball>(g.car_pos_x, g.car_pos_y, -2000);
    r.t.step();
    ASSERT_TRUE(ball->stuck());
    auto* shield = r.t.G().create<sheild_car>(r.t.truck->x, r.t.truck->y, -1000);
    g.sheild_activate = 1;
    const double health = g.health_precent;
    for (int i = 0; i < 30; ++i) r.piece->select_part_and_shot();
    EXPECT_EQ(g.health_precent, health);
    EXPECT_EQ(shield->list_impulces.size(), 10u);
    // The shield itself lets the ball go at its next step; here the shots alone are tried.
    EXPECT_TRUE(ball->stuck());
    g.sheild_activate = 0;
    int shots = 0;
    while (ball->stuck() && shots < 200) {
        r.piece->select_part_and_shot();
        ++shots;
    }
    EXPECT_FALSE(ball->stuck());
    EXPECT_GT(shots, 1);  // about one shot in ten shakes it off
}
