/*
 * Checks the per-car lookups (body pieces, hit regions, indicators, upgrade plates, wheels and
 * fixed points) against numbers written out in the tests. The lookups take a game, so the tests
 * that use them build a TablesGame first, while the parser test feeds edited JSON text straight to
 * car_tables_from_text. The counts are tied to one another, so adding a piece or a plate to the
 * data means changing the matching row of wanted numbers too. One test instead runs the art tool's
 * own check and needs python3 on the path.
 */
#include "support/game_fixture.h"
#include "garage/car_tables.h"

#include "runtime/data/files.h"
#include "runtime/device/services.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using testing_support::source_text;

// The save folder is declared before the game, so it is built first and destroyed only after the
// game is gone. The log sink captures this, so a TablesGame must stay where it was built.
struct TablesGame {
    testing_support::TempDir save;
    testing_support::TestGame game;
    std::vector<std::string> log;
    TablesGame() {
        game.log().set_sink([this](rt::Log::Level, std::string_view l) { log.emplace_back(l); });
        testing_support::attach_bundle_services(game, save.path());
    }
};

}  // namespace

TEST(CarTables, TheCommittedTablesAgreeWithTheCarArt) {
    const std::string cmd = "python3 " + std::string(GAME_SOURCE_DIR) + "/tools/carart/split_cars.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/carart/split_cars.py after changing art/cars";
}

TEST(CarTables, RowsRegionsAndPlatesPerCar) {
    TablesGame t;
    struct Want {
        std::size_t body, wheels;
        int frame_row;
        std::array<int, 4> per_region;  // back, center, front, static
        std::array<std::size_t, 5> plates;
    };
    // One row per car, in car order. The four region counts add up to one less than the body
    // count: for car 1, 2 + 2 + 4 + 7 = 15 against 16.
    const Want want[] = {
        {16, 2, 1, {2, 2, 4, 7}, {0, 0, 0, 0, 0}},
        {21, 2, 2, {3, 6, 5, 6}, {4, 5, 8, 4, 3}},
        {24, 2, 3, {3, 9, 3, 8}, {3, 4, 3, 3, 3}},
        {24, 3, 1, {2, 5, 5, 11}, {5, 3, 5, 6, 7}},
    };
    for (int car = 1; car <= 4; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        const Want& w = want[car - 1];
        const auto body = body_car_with_lvl(t.game, car);
        ASSERT_EQ(body.size(), w.body);
        EXPECT_EQ(body[static_cast<std::size_t>(w.frame_row)].sprite, car_frame_sprites[static_cast<std::size_t>(car - 1)]);
        const auto regions = get_type_positions_car_details(t.game, car);
        const auto indicators = indicator_names_parts(t.game, car);
        ASSERT_EQ(regions.size(), w.body - 1);
        ASSERT_EQ(indicators.size(), w.body - 1);
        std::array<int, 4> per{};
        for (std::size_t i = 0; i < regions.size(); ++i) {
            per[static_cast<std::size_t>(regions[i].region)] += 1;
            // Breakable exactly when in a hit region; indicators only 1, 3, 4, 5.
            EXPECT_EQ(regions[i].region < 3, regions[i].factor < 0.96) << regions[i].sprite;
            EXPECT_TRUE(std::set<int>({1, 3, 4, 5}).count(indicators[i].region)) << indicators[i].sprite;
        }
        EXPECT_EQ(per, w.per_region);
        std::size_t all = 0;
        for (int level = 1; level <= 5; ++level) {
            const auto only = get_update_parts_with_lvl(t.game, level, car, true);
            EXPECT_EQ(only.size(), w.plates[static_cast<std::size_t>(level - 1)]) << "level " << level;
            all += only.size();
            // Without the last argument the lookup gathers the asked level and those below it: for
            // car 2 at level 3 that is 4 + 5 + 8 = 17 plates.
            const auto upto = get_update_parts_with_lvl(t.game, level, car);
            EXPECT_EQ(upto.size(), all);
            // The level asked comes first.
            if (!only.empty()) {
                EXPECT_EQ(upto.front().plate, only.front().plate);
            }
        }
        EXPECT_EQ(get_wheel_positions(t.game, car).size(), w.wheels);
    }
    // Levels and cars outside the tables give an empty list, while the lookups of a single value
    // fall back to a scale of 1.
    EXPECT_TRUE(get_update_parts_with_lvl(t.game, 0, 2).empty());
    EXPECT_TRUE(get_update_parts_with_lvl(t.game, 6, 2).empty());
    EXPECT_TRUE(body_car_with_lvl(t.game, 5).empty());
    EXPECT_TRUE(get_wheel_positions(t.game, 0).empty());
    EXPECT_EQ(get_shadow_pos(t.game, 0).xscale, 1);
    EXPECT_EQ(spr_bbox_zoom_car_size(t.game, 9).x, 1);
}

TEST(CarTables, FixedPlacesAsTheGarageAndTheTruckExpectThem) {
    TablesGame t;
    EXPECT_EQ(get_wheel_positions(t.game, 4)[2], (car_point{-140, 101}));
    EXPECT_EQ(get_racer_position_in_car(t.game, 3), (car_point{41, 24}));
    EXPECT_EQ(gun_positions(t.game, 2, 1), (car_point{27.59, -112.96}));
    EXPECT_EQ(gun_positions(t.game, 3, 1), (car_point{}));
    EXPECT_EQ(position_car_in_garage(t.game, 4), (car_point{730.36, 445.21}));
    EXPECT_EQ(spr_bbox_zoom_car_size(t.game, 2), (car_point{360.5, 180}));
    EXPECT_EQ(body_car_with_lvl(t.game, 4)[1].x, 2);
    EXPECT_EQ(body_car_with_lvl(t.game, 3)[0].sprite, body_car_with_lvl(t.game, 3)[1].sprite);
    EXPECT_EQ(positions_rolldown_frames(t.game, 2).size(), 6u);
    EXPECT_EQ(car_body_points(t.game, 7).hull[1].size(), 6u);  // other numbers take car 1's
    EXPECT_EQ(car_body_points(t.game, 2).exhaust, (car_point{-270, -8}));
}

TEST(CarTables, ABadTableLeavesThatCarEmptyAndSaysWhy) {
    std::string text = source_text("data/car_tables.json");
    // The search stops at the first match, which belongs to car 1, so only that car loses its key
    // and car 2 must still load.
    const auto at = text.find("\"wheels\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "\"wheelz\"");
    std::vector<std::string> problems;
    const auto cars = car_tables_from_text(text, &problems);
    EXPECT_TRUE(cars[0].body.empty());
    EXPECT_FALSE(cars[1].body.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("car 1: wheels"), std::string::npos) << problems[0];
    // Cleared so that only the second call's problems are counted: a list at the top level gives
    // one problem in all, not one for each car.
    problems.clear();
    car_tables_from_text("[1, 2]", &problems);
    EXPECT_EQ(problems.size(), 1u);
}
