// Bonus boxes in a started race: what each type gives, the parachute, the first-time
// explanations, and entries the level check finds fault with.
#include "track/race_room_fixture.h"

#include "combat/machine_gun.h"
#include "combat/rocket_gun.h"
#include "core/mt_pool.h"
#include "screens/help_circle.h"
#include "track/box_bonus.h"
#include "track/timer_add_fly_sprite.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/car_parts.h"
#include "vehicle/truck_race.h"

#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

namespace {

using namespace race_room_test;

struct Boxes : ::testing::Test, RaceRoomGame {
    // The gun number decides which gun the truck carries: the tests find a machine_gun after 0 and
    // a rocket_gun after 1. The first-help key is set to 1 so that no explanation pauses the race.
    // A failed ASSERT in here leaves only race(), not the test that called it.
    void race(int gun = 0) {
        level(1, flat_level);
        enter(1, {{"gun", rt::Value(rt::ValueMap{{"number", gun}, {"level", 0}})}, {"player_viewed_first_help", 1}}, true);
        ASSERT_EQ(glob().now_in_garage, 0);
        step(30);
    }
    // A box far from the truck, taken as soon as its body exists.
    box_bonus* take(int type, double time_add = 0) {
        box_bonus* b = G().create<box_bonus>(glob().car_pos_x + 3000, 200, -15);
        // The fields are filled in before the first step, so the box has its type by the time it
        // makes its body.
        b->bonus_type_n = type;
        b->time_add = time_add;
        step();
        // Destroying a box with erase left unset counts as taking it. The box is gone afterwards,
        // so the returned pointer must not be read.
        b->destroy();
        step();
        return b;
    }
    truckRace_* truck() { return G().first<truckRace_>(); }
};

TEST_F(Boxes, AnAmmunitionBoxTopsUpTheMachineGunsReserveByThirtyAtMost) {
    race(0);
    machine_gun* mg = G().first<machine_gun>();
    ASSERT_NE(mg, nullptr);
    // More than 40, so that the first starting value below stays above zero.
    ASSERT_GT(mg->max_bullets, 40);
    // From 40 short of the maximum the full 30 go in and 10 are still missing; from 10 short only
    // those 10 fit.
    for (const auto& [before, after] : {std::pair{mg->max_bullets - 40, mg->max_bullets - 10}, std::pair{mg->max_bullets - 10, mg->max_bullets}}) {
        mg->all_bullets = before;
        take(box_bonus::ammunition);
        EXPECT_EQ(mg->all_bullets, after);
    }
    // Its icon flies to the ammunition gauge, right of the HUD.
    const timer_add_fly_sprite* icon = G().first<timer_add_fly_sprite>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image_index, 0);
    const rt::Instance* hud = G().first<car_destroying_indicator>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(icon->fly_to[0], hud->x + 238);
}

TEST_F(Boxes, AnAmmunitionBoxRefillsTheRocketLauncher) {
    race(1);
    gun_parent* gun = G().first<rocket_gun>();
    ASSERT_NE(gun, nullptr);
    gun->current_ammo = 0;
    take(box_bonus::ammunition);
    // One box fills the launcher from empty to its maximum, with no limit of 30 as for the machine
    // gun.
    EXPECT_EQ(gun->current_ammo, gun->max_ammo);
}

TEST_F(Boxes, NitroTimeAndRepairBoxesGiveTheirs) {
    race(0);
    truckRace_* t = truck();
    t->current_value_boost = 0.2;
    take(box_bonus::nitro);
    // Nitro adds 0.3 to the 0.2 set above.
    EXPECT_NEAR(t->current_value_boost, 0.5, 1e-9);

    const double clock = glob().track_timer_value;
    take(box_bonus::extra_time, 15);
    // An exact comparison: the clock must not run down during the two frames that take() steps.
    EXPECT_EQ(glob().track_timer_value, clock + 15);

    // Health rises by 0.15, never above full.
    glob().health_precent = 0.5;
    take(box_bonus::repair);
    EXPECT_NEAR(glob().health_precent, 0.65, 1e-9);
    glob().health_precent = 0.95;
    take(box_bonus::repair);
    // 0.95 + 0.15 would be 1.10, so this is the case that meets the limit.
    EXPECT_EQ(glob().health_precent, 1);
}

TEST_F(Boxes, ARepairBoxPutsEveryFallenPanelBack) {
    race(0);
    int fallen = 0;
    G().each<car_parts>([&](car_parts& p) {
        // Only panels that are marked as able to fall and still hang on the truck are dropped.
        if (p.attached() && p.is_destroing_part > 0.5) {
            p.let_go(false);
            ++fallen;
        }
    });
    // Without enough fallen panels the check for loose ones at the end would prove nothing.
    ASSERT_GE(fallen, 3);
    glob().health_precent = 0.9;
    take(box_bonus::repair);
    int loose = 0;
    G().each<car_parts>([&](car_parts& p) { loose += !p.attached(); });
    EXPECT_EQ(loose, 0);
}

TEST_F(Boxes, ASilentRemovalGivesNothing) {
    race(0);
    truckRace_* t = truck();
    t->current_value_boost = 0.2;
    box_bonus* b = G().create<box_bonus>(glob().car_pos_x + 3000, 200, -15);
    b->bonus_type_n = box_bonus::nitro;
    step();
    // Set before destroy(), this turns the taking into a plain removal: no nitro and no flying
    // icon.
    b->erase = 1;
    b->destroy();
    step();
    EXPECT_EQ(t->current_value_boost, 0.2);
    EXPECT_EQ(G().count<timer_add_fly_sprite>(), 0u);
}

TEST_F(Boxes, AParachuteBoxHangsUntilTheCameraComesThenSinksAPixelAFrameAndLands) {
    race(0);
    // Far ahead, a little above the road at y 440.
    box_bonus* b = G().create<box_bonus>(glob().car_pos_x + 6000, 320, -15);
    b->bonus_type_n = box_bonus::nitro;
    b->with_parachute = 1;
    step(2);
    // The height is read from the physics body, so the body has to exist first.
    ASSERT_TRUE(b->body_made());
    rt::PhysicsWorld* w = rt::physics_world(G());
    const double hang = w->position(*b).y;
    step(30);
    EXPECT_NEAR(w->position(*b).y, hang, 0.01);
    EXPECT_EQ(b->start_land, 0);
    // Where the camera's right edge is less than 100 px short of it, it sinks.
    b->hang_x = glob().cam0_right + 50;
    step(2);
    EXPECT_EQ(b->start_land, 1);
    const double y0 = w->position(*b).y;
    step(10);
    // Ten frames at one pixel each; the tolerance leaves room for the physics step.
    EXPECT_NEAR(w->position(*b).y - y0, 10, 1.5);
    // Down on the road the parachute folds and the box falls freely.
    for (int i = 0; i < 400 && b->with_parachute > 0.5; ++i) step();
    // From y 320 down to the road at 440 is 120 px, so 400 frames at a pixel each are ample. If
    // the box never lands, the loop still ends and this check fails.
    EXPECT_EQ(b->with_parachute, 0);
    EXPECT_EQ(b->start_land, 0);
}

TEST_F(Boxes, ASinkingBoxIsTakenByATruckCloseToIt) {
    race(0);
    // 150 px ahead of the truck and 150 px above it. Nothing here calls destroy(): being this near
    // is enough for the box to be taken.
    box_bonus* b = G().create<box_bonus>(glob().car_pos_x + 150, glob().car_pos_y - 150, -15);
    b->bonus_type_n = box_bonus::extra_time;
    b->time_add = 7;
    b->with_parachute = 1;
    const double clock = glob().track_timer_value;
    step(3);
    EXPECT_EQ(G().count<box_bonus>(), 0u);
    EXPECT_EQ(glob().track_timer_value, clock + 7);
}

TEST(BonusEntries, AnEntryTheLevelCheckRefusesMakesNoBox) {
    RaceRoomGame r;
    // Counting fields from 0, the first entry is a type 2 box without its field 5, the second has
    // its type as text and the third has text in field 4. Only the fourth is sound.
    r.level(1, R"({
"roads": [[-2048, [[-2048, 440], [6000, 440]], 1, 10]],
"finish": [[5000, 400, 50]],
"bonuses": [[300, 300, 2, -15], [400, 300, "2", -15, 0, 10], [500, 300, 1, -15, "yes"], [600, 300, 2, -15, 0, 12]]
})");
    r.enter(1);
    // Only the sound one: an extra-time box with its seconds.
    ASSERT_EQ(r.G().count<box_bonus>(), 1u);
    // 12 is the fourth entry's time; the refused second entry carries 10, so a wrong pick would
    // show.
    EXPECT_EQ(r.G().first<box_bonus>()->time_add, 12);
    EXPECT_TRUE(r.cg->logged("bonus box left out"));
    EXPECT_TRUE(r.cg->logged("needs field 5 (time_add)"));
}

struct FirstHelp : ::testing::Test, RaceRoomGame {
    void SetUp() override {
        level(1, flat_level);
        // The progress is left empty, so the first-help key is not set and the explanations still
        // come.
        enter(1, {}, true);
        step(30);
    }
    mtPool* pool() { return G().first<mtPool>(); }
    // A tutorial box of that type 500 px ahead; the truck is in its reach at once.
    box_bonus* tutorial_box(int type) {
        box_bonus* b = G().create<box_bonus>(glob().car_pos_x + 500, 300, -15);
        b->bonus_type_n = type;
        b->is_need_help_robot = 1;
        return b;
    }
    // Steps until the race runs again; the frames it took.
    int until_released() {
        for (int f = 0; f < 3000; ++f) {
            if (glob().now_paused < 0.5) return f;
            step();
        }
        // Never released. The caller expects more than 1, which catches this as well as a race
        // that was not paused at all.
        return -1;
    }
};

TEST_F(FirstHelp, EachExplanationStopsTheRaceAndEndsWithTheRaceGoingOn) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        box_bonus* b = tutorial_box(type);
        // The explanation runs for many frames in which the box could go away; the reference then
        // reads as null, where the plain pointer would dangle.
        rt::Ref<box_bonus> ref(b);
        step(2);
        EXPECT_EQ(glob().now_paused, 1);
        EXPECT_FALSE(pool()->enable);
        EXPECT_EQ(b->not_destroy, 1);
        EXPECT_GE(G().count<help_circle>(), 1u);
        EXPECT_GT(until_released(), 1);
        EXPECT_TRUE(pool()->enable);
        ASSERT_NE(ref.get(), nullptr);
        EXPECT_EQ(ref->not_destroy, 0) << "the machine gun may take it now";
        EXPECT_EQ(ref->is_need_help_robot, 0);
        // Removed without giving its bonus, so that the next type starts with no box left over.
        ref->erase = 1;
        ref->destroy();
        step(20);
        // The key stays 0 after types 0 and 1 and turns 1 after type 2, so type 2 has to stay last
        // in the list.
        EXPECT_EQ(glob().gameProgress.get("player_viewed_first_help").num(), type == 2 ? 1 : 0);
    }
    // The time box's explanation was the last: its key is on disk.
    EXPECT_NE(core_test::read_file(cg->save / "game.data").size(), 0u);
    // Read back from the save folder through a separate rt::Files, so the value comes from the
    // disk and not from the running game.
    rt::Log log;
    const rt::Value saved = rt::Files(rt::Paths{bundle, cg->save}, log).load_map("game.data").value;
    EXPECT_EQ(saved.get("player_viewed_first_help").num(), 1);
    EXPECT_EQ(glob().voice_need_player_buy_upgrade, 1);
}

TEST_F(FirstHelp, ARepairBoxExplainsNothing) {
    box_bonus* b = tutorial_box(box_bonus::repair);
    step(3);
    EXPECT_EQ(glob().now_paused, 0);
    // The box keeps its request for help, as no explanation has used it up.
    EXPECT_EQ(b->is_need_help_robot, 1);
}

}  // namespace
