// The balance record's tables, the level prizes, the level count and the coin rules.
#include "core/balance_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The balance record is checked as plain data, with no game running: make_car_upgrade_config
// builds it, and the prize list, the coin prices and the view by field name are worked out from
// it. Level counting takes a predicate in place of a folder, so gaps can be made up. The table
// numbers are written out here, so retuning one of them means changing its expected value too.
TEST(Balance, LevelPrizesGrowBy150MoreAtEveryLevel) {
    const auto cost = make_list_levels_cost(make_car_upgrade_config());
    ASSERT_EQ(cost.size(), 201u);
    EXPECT_EQ(cost[0], 800);
    EXPECT_EQ(cost[1], 950);
    EXPECT_EQ(cost[2], 1250);
    EXPECT_EQ(cost[3], 1700);
    // Level n adds 150 x n to the prize before it, so the sum is 800 + 150 x n(n + 1)/2: 1700 for
    // n = 3 and 3015800 for n = 200.
    EXPECT_EQ(cost[200], 800 + 150.0 * 200 * 201 / 2);
}

TEST(Balance, LevelFilesAreCountedUpToTheFirstGap) {
    auto upto = [](int last, std::set<int> missing = {}) {
        // The inner lambda copies last and missing because it is called after upto has returned.
        return [=](const std::string& name) {
            for (int n = 1; n <= last; ++n)
                if (name == level_file_name(n)) return missing.count(n) == 0;
            return false;
        };
    };
    EXPECT_EQ(level_file_name(3), "levels\\lvl_3_for_KV.txt");
    EXPECT_EQ(count_level_files(upto(40)), 40);
    EXPECT_EQ(count_level_files(upto(40, {1})), 0);
    // Levels 13 to 40 exist here but are not counted, since counting stops at the missing 12.
    EXPECT_EQ(count_level_files(upto(40, {12})), 11);
}

TEST(Balance, RowsAreLookedUpByStateIndex) {
    const car_upgrade_config c = make_car_upgrade_config();
    ASSERT_EQ(c.engine_levels.size(), 18u);
    ASSERT_EQ(c.wheels_levels.size(), 18u);
    ASSERT_EQ(c.nitro_levels.size(), 18u);
    ASSERT_EQ(c.body_defence_levels.size(), 20u);
    // Car 3 at body level 2: 2 + (3 - 2) x 6 + 2 = row 10; car 1 at level 1: row 1.
    EXPECT_EQ(c.body_defence_levels[10], (std::array<double, 2>{0.035, 3.3}));
    EXPECT_EQ(c.body_defence_levels[1], (std::array<double, 2>{0.048, 0.92}));
    // Engine level 2 with intermediate 5: row 17.
    EXPECT_EQ(c.engine_levels[2 * 6 + 5], (std::array<double, 2>{0.85, 80}));
    EXPECT_EQ(c.nitro_levels[6][3], 57);
    for (const auto* g : {&c.guns.machine_gun, &c.guns.rocket_gun, &c.guns.electro_gun})
        EXPECT_EQ(g->size(), 6u);
    EXPECT_EQ(c.guns.machine_gun[5], (std::vector<double>{0.45, 12, 12, 4, 130, 1}));
    EXPECT_EQ(c.guns.electro_gun[4], (std::vector<double>{10, 3}));
}

TEST(Balance, CoinsForDestroyedThingsGrowWithLevelAndGrade) {
    const car_upgrade_config c = make_car_upgrade_config();
    EXPECT_DOUBLE_EQ(obstacle_price(c, 1, 1), 60);
    EXPECT_DOUBLE_EQ(obstacle_price(c, 1, 2), 75.6);
    // Two levels up match two rises of 12%: 60 x 1.12 x 1.12 = 75.264. The tolerance absorbs the
    // rounding of the repeated product.
    EXPECT_NEAR(obstacle_price(c, 3, 1), 75.264, 1e-9);
    EXPECT_DOUBLE_EQ(drone_price(c, 2), 138);
    EXPECT_DOUBLE_EQ(robot_price(c, 1), 50);
}

TEST(Balance, TheRecordReadsByFieldName) {
    const rt::Value v = make_car_upgrade_config().to_value();
    EXPECT_EQ(v.get("levels_price").get("start_price").num(), 800);
    EXPECT_EQ(v.get("body_price_coefs").get("new_level").num(), 5.5);
    EXPECT_EQ(v.get("damage").get("obstacle_gun").num(), 0.2);
    // Row 17, column 1 must give the same 80 as the array lookup of engine level 2 with
    // intermediate 5.
    EXPECT_EQ(v.get("engine_levels").at(17).at(1).num(), 80);
    EXPECT_EQ(v.get("guns").get("rocket_gun").at(5).at(4).num(), 5);
}

}  // namespace
