// The race room: set-up, the level that cannot be raced, the generation window, the shelter.
#include "core/fixture.h"
#include "combat/box_guns_part.h"
#include "track/cliff.h"
#include "track/obstacle.h"
#include "track/race_new_road.h"
#include "track/race_shelter.h"
#include "track/track_generation.h"
#include "vehicle/car_damage.h"
#include "vehicle/truck_state.h"

#include <gtest/gtest.h>

#include "runtime/physics/physics.h"

#include <algorithm>

namespace {

using core_test::CoreGame;
using core_test::write_file;

const char* const a_level = R"({
"track_timer": 90,
"roads": [[-2048, [[-2048, 440], [512, 440]], 1, 10], [512, [[512, 440], [3072, 400]], 1, 10],
          [9000, [[9000, 400], [12000, 400]], 1, 10], [20000, [[20000, 400], [22000, 400]], 1, 10]],
"cliff": [[100, 0, 1, 5], [4000, 0, 1, 5], [4001, 0, 1, 5], [9999, 0, 1, 5], [10000, 0, 1, 5], [9000, 0, 1, 5],
          [10001, 0, 1, 5]],
"bonuses": [[300, 400, 0, 0], [500, 400, 1, 0]],
"mystery": [[0, 1], [2, 3]],
"charchers_city": [[600, 400, 5, 1], [700, 400, 5, 2]],
"finish": [[15000, 400, 50], [16000, 400, 50]]
})";

struct RaceRoom : ::testing::Test {
    std::filesystem::path bundle = core_test::real_bundle();
    std::unique_ptr<CoreGame> cg;
    // The cliffs made so far, by x in the order they were made: the window's order.
    std::vector<double> made() {
        std::vector<double> xs;
        cg->g().each<cliff>([&](cliff& c) { xs.push_back(c.x); });
        return xs;
    }

    void level(int n, const std::string& text) {
        write_file(bundle / "levels" / ("lvl_" + std::to_string(n) + "_for_KV.txt"), text);
    }
    // Starts the run straight in the race room on level n, with save keys set first.
    void enter(double n, rt::ValueMap save = {}) {
        cg = std::make_unique<CoreGame>(bundle, core_test::temp_dir("save"));
        cg->start_in_race(n, save);
    }
    track_generation* gen() { return cg->g().first<track_generation>(); }
};

TEST_F(RaceRoom, SetUpResetsTheRaceAndPlacesShelterAndCitizens) {
    level(1, a_level);
    enter(1);
    ASSERT_EQ(cg->g().room(), 0);
    track_generation* g = gen();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(cg->glob().track_timer_value, 90);
    EXPECT_EQ(cg->glob().car_destroy, 1);
    EXPECT_EQ(cg->glob().now_in_garage, 1);
    EXPECT_EQ(cg->glob().now_paused, 1);
    // The first finish entry only.
    ASSERT_EQ(cg->g().count<race_shelter>(), 1u);
    EXPECT_EQ(g->finish_insatnce->x, 15000);
    EXPECT_EQ(cg->glob().race_track_length, 15000 - g->min_x_camera);
    EXPECT_EQ(cg->g().count_by_name("special_charcher"), 2u);
    // The backdrop is up before the first stretch of the level.
    EXPECT_EQ(cg->g().count_by_name("paralax_decor"), 16u);
    EXPECT_EQ(cg->g().globals().get("charachers_nember").num(), 2);
    EXPECT_EQ(cg->g().count_by_name("truckRace_"), 1u);
    EXPECT_EQ(cg->g().count_by_name("camera_controller"), 1u);
    EXPECT_EQ(cg->g().globals().get("show_end_screen").num(-1), 0);
    EXPECT_TRUE(cg->logged(R"({"race":{"level_1":"enter"}})"));
}

TEST_F(RaceRoom, LevelsThatCannotBeRacedReturnToTheMenu) {
    struct bad_case {
        const char* text;  // nullptr: no file
        const char* logged;
    } cases[] = {
        {nullptr, "level 7 has no data"},
        {"", "level 7 has no data"},
        {"{}", "level 7 has no data"},
        {"[1, 2]", "not an object"},
        {R"({"roads": [[0, [[0, 1], [640, 1]], 1, 10]]})", "no usable \"finish\""},
        {R"({"finish": [7]})", "no usable \"finish\""},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        std::filesystem::remove(bundle / "levels" / "lvl_7_for_KV.txt");
        if (c.text) level(7, c.text);
        enter(7);
        cg->step(3);
        EXPECT_EQ(cg->g().room(), 1);
        EXPECT_TRUE(cg->logged(c.logged));
        EXPECT_EQ(cg->g().count<race_new_road>(), 0u);
    }
}

TEST_F(RaceRoom, TheWindowCreatesEachKindInXOrderAndGrowsWithTheCamera) {
    level(1, a_level);
    enter(1);
    track_generation* g = gen();
    // The test moves the view itself: the race camera would move it back.
    cg->g().each<rt::Instance>([](rt::Instance& i) {
        if (i.class_name() == "camera_controller") i.destroy();
    });
    // Set-up creates up to 4000, the first update widens the window to 10000 (camera at 0).
    EXPECT_EQ(g->generate_until_x, 4000);
    EXPECT_EQ(made(), (std::vector<double>{100, 4000}));
    cg->step();
    EXPECT_EQ(g->generate_until_x, 10000);
    // 9000 stands after 10000 in its list: it comes together with it, never before.
    EXPECT_EQ(made(), (std::vector<double>{100, 4000, 4001, 9999, 10000, 9000}));
    EXPECT_EQ(cg->g().count<race_new_road>(), 3u);
    // Unknown kinds make nothing and are not counted as missing.
    EXPECT_EQ(cg->g().count_by_name("box_bonus"), 2u);
    EXPECT_FALSE(g->not_created.map_ptr()->contains("bonuses"));
    EXPECT_FALSE(g->not_created.map_ptr()->contains("mystery"));

    // The window grows at most once a frame, whenever it is less than 5000 ahead.
    cg->glob().cam0_x = 5001;
    cg->step();
    EXPECT_EQ(g->generate_until_x, 16000);
    EXPECT_EQ(made().size(), 7u);
    EXPECT_EQ(made()[6], 10001);
    cg->glob().cam0_x = 24000;
    cg->step();
    EXPECT_EQ(g->generate_until_x, 22000);
    cg->step();
    EXPECT_EQ(g->generate_until_x, 28000);
    EXPECT_EQ(cg->g().count<race_new_road>(), 4u);
    // Nothing is made twice.
    EXPECT_EQ(made().size(), 7u);
    // Far behind the camera the roads go on their own.
    cg->step(61);
    EXPECT_EQ(cg->g().count<race_new_road>(), 1u);
}

TEST_F(RaceRoom, ReplaysSoftenDamageAndTheTutorialRacesLevelZero) {
    level(1, a_level);
    level(0, a_level);
    struct reply_case {
        double replies;
        double factor;
    } cases[] = {{0, 1}, {3, 0.85}, {12, 0.6}};
    for (const reply_case& c : cases) {
        enter(1, {{"level_reply_rate", rt::Value(rt::ValueList{c.replies})}});
        EXPECT_NEAR(cg->glob().coef_reply_level_decrease_damage, c.factor, 1e-9);
    }
    // Every load of the save clears the tutorial flag; the run sets it.
    cg->glob().gameProgress["player_in_learning_stage"] = 1;
    cg->g().goto_room(0);
    cg->step();
    EXPECT_EQ(cg->glob().level_selected, 0);
    EXPECT_EQ(cg->g().room(), 0);
    EXPECT_TRUE(cg->logged(R"({"race":{"level_1":"enter"}})"));  // the level chosen is reported
}

TEST_F(RaceRoom, ARestartBeginsWithoutTheLastRacesDamageNumbersAndDebugLines) {
    level(1, a_level);
    enter(1);
    rt::Game& G = cg->g();
    cg->glob().health_precent = 1;
    set_damage_car(G, 0.1);
    truck_state_of(G).debug_list_draw.push_back("0. 30");
    rt::Globals& vars = G.globals();
    ASSERT_EQ(vars.get("car_destroy_precent_list").size(), 1u);
    ASSERT_EQ(vars.get("debug_list_draw").size(), 1u);
    G.restart_room();
    cg->step();
    ASSERT_EQ(G.room(), 0);
    EXPECT_EQ(vars.get("car_destroy_precent_list").size(), 0u);
    EXPECT_EQ(vars.get("debug_list_draw").size(), 0u);
    // A hit in the new race makes a record of its own instead of merging into an old one.
    set_damage_car(G, 0.05);
    ASSERT_EQ(vars.get("car_destroy_precent_list").size(), 1u);
    EXPECT_DOUBLE_EQ(vars.get("car_destroy_precent_list").at(0).at(1).num(), 0.05);
}

TEST_F(RaceRoom, ShieldButtonOnlyForCarsThreeAndFour) {
    level(1, a_level);
    enter(1, {{"body", rt::Value(rt::ValueMap{{"number", 2}})}});
    EXPECT_EQ(cg->g().count_by_name("race_shield_btn"), 0u);
    EXPECT_EQ(cg->g().count_by_name("race_back_gas"), 1u);
    enter(1, {{"body", rt::Value(rt::ValueMap{{"number", 3}})}});
    EXPECT_EQ(cg->g().count_by_name("race_shield_btn"), 1u);
}

TEST_F(RaceRoom, CoinCounterScaleFollowsTheBalance) {
    level(1, a_level);
    struct money_case {
        double money, scale;
    } cases[] = {{1000000, 0.7}, {1000001, 0.55}, {10000001, 0.48}};
    for (const money_case& c : cases) {
        enter(1, {{"money", c.money}});
        EXPECT_EQ(gen()->scale_draw_money, c.scale) << c.money;
        EXPECT_EQ(gen()->prew_value_money, c.money);
    }
}

TEST(RaceShelter, DigitsOfTheLevelNumber) {
    // Level 12: two digits at min(80 / (2 w), 70 / h).
    const double w = 40, h = 50;
    const rt::Value d = race_shelter::layout_digits(1000, 300, 12, w, h);
    ASSERT_EQ(d.size(), 2u);
    const double scale = std::min(80 / (2 * w), 70 / h);
    EXPECT_DOUBLE_EQ(d.at(0).at(3).num(), scale);
    EXPECT_DOUBLE_EQ(d.at(0).at(0).num(), 1000 - w * scale / 2 + 5);
    EXPECT_DOUBLE_EQ(d.at(1).at(0).num(), 1000 + w * scale / 2 + 5);
    EXPECT_EQ(d.at(0).at(1).num(), 364);
    EXPECT_EQ(d.at(0).at(2).num(), 1);
    EXPECT_EQ(d.at(1).at(2).num(), 2);
    EXPECT_EQ(race_shelter::layout_digits(0, 0, 3, 0, 0).size(), 0u);  // no digit sprite
}

}  // namespace

// Obstacles come from their entries: set up by sprite, turned, counted for the stars, and
// fragile in the first 4000 px unless they are static.
TEST_F(RaceRoom, ObstacleEntriesMakeCountedObstaclesFragileNearTheStart) {
    level(1, R"({
"roads": [[-2048, [[-2048, 440], [9000, 440]], 1, 10]],
"obstacles": [[100, 200, "spr_tower_base_1", 1, 0, 0], [3900, 200, "spr_aexample_iron_box", 0.8, 30, 5],
              [4100, 200, "spr_aexample_iron_box", 1, 0, 0], [12000, 200, "spr_barrier_1_lvl_1", 1, 0, 0]],
"finish": [[15000, 400, 50]]
})");
    enter(1);
    cg->step();  // the window grows to 10000
    std::vector<obstacle*> made;
    cg->g().each<obstacle>([&](obstacle& o) { made.push_back(&o); });
    ASSERT_EQ(made.size(), 3u);  // the fourth lies beyond the first window
    EXPECT_EQ(cg->glob().obstacles_counter, 3);
    EXPECT_EQ(made[0]->coef_destroying, 0.4);
    EXPECT_EQ(made[1]->coef_destroying, 0.96);
    EXPECT_EQ(made[1]->image_xscale, 0.8);
    EXPECT_NEAR(rt::physics_world(cg->g())->rotation(*made[1]), -30, 1e-4);
    EXPECT_EQ(made[2]->coef_destroying, 0.6);
    EXPECT_EQ(cg->g().count<box_guns_part>(), 4u);
    EXPECT_FALSE(gen()->not_created.map_ptr()->contains("obstacles"));
}

// A restart is a new race: the kill lists and the obstacle count start empty again.
TEST_F(RaceRoom, ARestartEmptiesTheKillLists) {
    level(1, a_level);
    enter(1);
    cg->glob().list_destroyed_object.list_ptr()->emplace_back("spr_barrier_1_lvl_1");
    cg->glob().list_destroyed_object_cost.list_ptr()->emplace_back(60);
    cg->glob().obstacles_counter = 7;
    cg->glob().now_restart_race = 1;
    cg->g().goto_room(0);
    cg->step(2);
    EXPECT_EQ(cg->glob().list_destroyed_object.size(), 0u);
    EXPECT_EQ(cg->glob().list_destroyed_object_cost.size(), 0u);
    EXPECT_EQ(cg->glob().obstacles_counter, 0);
}
