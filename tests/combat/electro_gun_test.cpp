/*
 * Fires the electric gun through select_enemy_and_shoot_electric or by stepping a small combat
 * game, and builds bolts with lightning_gun from a seeded generator. The gun tests mount a gun,
 * put targets ahead of it and compare strikes, energy and the target's state before and after.
 * Chance is met in two ways: frequencies over thousands of calls, or 40 rolls a call so that a
 * strike is as good as certain. Energy follows the frame rate at mounting and range follows the
 * level.
 */
#include "combat/drone.h"
#include "combat/electro_gun.h"
#include "combat/lightning.h"
#include "combat_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace combat_test;

TEST(ElectroGun, TwoRollsStrikeNoneOneOrTwoAsOneChanceInFourEach) {
    CombatGame t;
    t.game.random().set_seed(11);
    auto* gun = t.mount<electro_gun>(2, 1);  // two rolls a frame
    ASSERT_EQ(gun->shooting_number_targets, 2);
    for (double x : {500.0, 700.0}) {
        auto* o = t.game.create<obstacle>(x, 300);
        o->is_static = 1;  // static: the bolts' damage, not a push
    }
    // Indexed by the strikes one call adds, 0 to 2; two rolls cannot add a third.
    std::array<int, 3> frames{};
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const double before = gun->strikes;
        gun->select_enemy_and_shoot_electric();
        ++frames[static_cast<std::size_t>(gun->strikes - before)];
        gun->lightning_draw_list.clear();
    }
    // No strike is 3/4 x 3/4 = 9/16, one is 2 x 1/4 x 3/4 = 6/16, two is 1/16. Over 4000 calls the
    // standard deviation is about 0.008 for the first two, so 0.03 leaves room for chance.
    EXPECT_NEAR(frames[0] / double(n), 9 / 16.0, 0.03);
    EXPECT_NEAR(frames[1] / double(n), 6 / 16.0, 0.03);
    EXPECT_NEAR(frames[2] / double(n), 1 / 16.0, 0.015);
    // A strike takes 2 energy; a roll that fails costs nothing.
    EXPECT_EQ(gun->current_ammo, gun->max_ammo - 2 * gun->strikes);
}

TEST(ElectroGun, EnergyIsFramesOfFiringAtTheRateOfMounting) {
    for (double fps : {30.0, 60.0}) {
        CombatGame t(fps);
        auto* gun = t.mount<electro_gun>(2, 0);
        // 150 at 30 fps and 300 at 60.
        EXPECT_EQ(gun->max_ammo, 5 * fps);
        EXPECT_EQ(gun->current_ammo, 5 * fps);
    }
}

TEST(ElectroGun, RangeGrowsWithTheSavedLevelAndNearOrBehindIsNeverStruck) {
    struct Case {
        int level;
        double x;  // of a drone-free obstacle, point-sized
        bool struck;
    };
    // Pairs bracket the limits: level 3 reaches 1300, so 1290 is struck and 1310 is not. 10 and 11
    // bracket the near limit, and -50 lies behind.
    const Case cases[] = {{3, 1290, true}, {3, 1310, false}, {0, 990, true}, {0, 1010, false},
                          {0, 10, false}, {0, 11, true}, {0, -50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.x));
        CombatGame t;
        t.glob().gameProgress["gun"]["level"] = c.level;
        auto* gun = t.mount<electro_gun>(2, c.level);
        EXPECT_EQ(gun->range(), 1000 + 100 * c.level);
        t.game.create<obstacle>(c.x, 300);
        EXPECT_EQ(gun->find_nearest_obj_to_shoot(3).size(), c.struck ? 1u : 0u);
    }
}

TEST(ElectroGun, EnergyMayEndBelowZeroAndTheButtonIsLetGoNextFrame) {
    CombatGame t;
    auto* gun = t.mount<electro_gun>(2, 0);
    gun->shooting_number_targets = 40;  // two successes every frame, in practice
    for (double x : {500.0, 700.0}) t.game.create<obstacle>(x, 300)->is_static = 1;
    gun->current_ammo = 1;
    t.hold(true);
    t.step();
    // 1 - 2 x 2 = -3: having any energy left lets the whole frame fire, and the second bolt is not
    // held back.
    EXPECT_EQ(gun->current_ammo, -3);
    EXPECT_TRUE(t.button->mt_over);
    // This frame finds the energy spent, releases the button and fires nothing, so the energy
    // stays at -3.
    t.step();
    EXPECT_FALSE(t.button->mt_over);
    EXPECT_EQ(t.button->mt_devId_p, -1);
    EXPECT_EQ(gun->current_ammo, -3);
}

TEST(ElectroGun, BoltsDamageAndDarkenStaticAndLooseObstaclesAlike) {
    for (const double is_static : {1.0, 0.0}) {
        SCOPED_TRACE(is_static);
        CombatGame t;
        auto* gun = t.mount<electro_gun>(2, 0);
        gun->shooting_number_targets = 40;  // a strike every call, in practice
        auto* o = t.game.create<obstacle>(600, 300);
        o->is_static = is_static;
        o->start_box_health = o->current_box_health = 1;  // as the track's obstacles start
        for (int i = 0; i < 3; ++i) gun->select_enemy_and_shoot_electric();
        ASSERT_EQ(gun->strikes, 3);
        // One bolt takes 0.05 to 0.3, so three leave between 0.1 and 0.85.
        EXPECT_GE(o->current_box_health, 1 - 3 * 0.3 - 1e-9);
        EXPECT_LE(o->current_box_health, 1 - 3 * 0.05 + 1e-9);
        // An exact value although the damage is random: darkening does not depend on how hard a
        // bolt hits.
        EXPECT_NEAR(o->val_black_sprite, 0.7, 1e-9);
        EXPECT_EQ(o->destroy_with_rocket, 0);
        // At most 0.85 is left, which 17 of the weakest bolts use up, so 20 calls are enough.
        for (int i = 0; i < 20 && o->destroy_with_rocket == 0; ++i) gun->select_enemy_and_shoot_electric();
        EXPECT_EQ(o->destroy_with_rocket, 1);  // blown up once its health is gone
        EXPECT_LE(o->current_box_health, 0);
        EXPECT_GE(o->val_black_sprite, 0.37);
    }
}

TEST(ElectroGun, ABoltDestroysADroneAndAMissGoesIntoTheAir) {
    CombatGame t;
    auto* gun = t.mount<electro_gun>(2, 0);
    gun->shooting_number_targets = 40;
    auto* d = t.game.create<drone>(600, 300);
    gun->select_enemy_and_shoot_electric();
    EXPECT_FALSE(d->alive());
    EXPECT_EQ(t.glob().list_destroyed_object.as_list().size(), 1u);
    const double energy = gun->current_ammo;
    gun->lightning_draw_list.clear();
    gun->select_enemy_and_shoot_electric();
    // With nothing to strike, the 40 rolls still give a single bolt, at the usual price of 2.
    EXPECT_EQ(gun->current_ammo, energy - 2);
    ASSERT_EQ(gun->lightning_draw_list.size(), 1u);
    const auto& end = gun->lightning_draw_list[0];
    const double len = std::hypot(end[0] - gun->x, end[1] - gun->y);
    EXPECT_GE(len, 59.9);
    EXPECT_LE(len, 400.1);
    EXPECT_LE(end[1], gun->y + 1e-9);  // up to 90 degrees above the gun's angle
}

TEST(Lightning, TheTrunkHasAPairPerStepAndBranchesComeFirst) {
    rt::Random rng(5);
    struct Case {
        double steps, branch;
    };
    for (const Case c : {Case{16, 0}, Case{12.5, 2}, Case{20, 10}}) {
        SCOPED_TRACE(c.steps);
        const lightning_bolt bolt = lightning_gun(rng, 0, 0, 500, -100, 16, 12, c.steps, c.branch);
        ASSERT_FALSE(bolt.empty());
        // The trunk is last: a pair per whole step and the closing pair at the end point.
        const auto& trunk = bolt.back();
        // A fraction of a step adds no pair: 12.5 steps give 2 x 12 + 2 = 26 points.
        EXPECT_EQ(trunk.size(), 2 * static_cast<std::size_t>(std::floor(c.steps)) + 2);
        // The closing pair straddles the end point, so its sum is twice that point: 2 x 500 here,
        // 2 x -100 below.
        EXPECT_FLOAT_EQ(trunk[trunk.size() - 2].x + trunk.back().x, 1000);
        EXPECT_FLOAT_EQ(trunk[trunk.size() - 2].y + trunk.back().y, -200);
        if (c.branch == 0) {
            EXPECT_EQ(bolt.size(), 1u);
        } else if (c.branch == 10) {
            EXPECT_GT(bolt.size(), 1u);
        }
        for (const auto& strip : bolt) {
            EXPECT_EQ(strip.size() % 2, 0u);
            for (std::size_t i = 0; i < strip.size(); ++i) EXPECT_FLOAT_EQ(strip[i].u, i % 2 ? 1 : 0);
        }
    }
    // The same seed, the same bolt.
    rt::Random a(9), b(9);
    // Two generators, since a shared one would have moved on before the second bolt.
    const auto ba = lightning_gun(a, 0, 0, 400, 0, 16, 12, 14, 2), bb = lightning_gun(b, 0, 0, 400, 0, 16, 12, 14, 2);
    ASSERT_EQ(ba.size(), bb.size());
    for (std::size_t i = 0; i < ba.size(); ++i) EXPECT_EQ(ba[i].size(), bb[i].size());
}
