// Kill prices by kind, level and grade, and the two lists that record the kills.
#include "track/kill_rewards.h"

#include "core/balance_record.h"
#include "core/game_globals.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

namespace {

// Each row gets its own game, so no level or config carries over from the row before. A kind
// without a price, such as "helicopter" here, yields 0 coins.
TEST(KillRewards, PricesAtLevelsOneAndTen) {
    struct price_case {
        double level, grade;
        const char* kind;
        double coins;
    } cases[] = {
        {1, 1, "obstacle", 60},    {1, 5, "obstacle", 151.23},  {1, 1, "drone", 120},  {1, 1, "robot", 50},
        {10, 1, "obstacle", 166.38}, {10, 1, "drone", 422.15}, {10, 1, "robot", 162.6},
        // The grade prices obstacles only.
        {10, 5, "drone", 422.15},  {1, 3, "robot", 50},       {1, 1, "helicopter", 0},
    };
    for (const price_case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level) + " grade " + std::to_string(c.grade));
        rt::Game game;
        game.log().set_sink([](rt::Log::Level, std::string_view) {});
        // The upgrade config and the selected level are both put in the globals before the price
        // is asked for, as the call itself receives only grade and kind.
        globals_of(game).struct_car_upgrade_config = make_car_upgrade_config();
        globals_of(game).level_selected = c.level;
        EXPECT_NEAR(obstacle_cost(game, c.grade, c.kind), c.coins, 0.01);
    }
}

// The lists run in parallel: one index in both belongs to one kill. Index 1 must give the second
// call's icon and its price, so kills are appended in order.
TEST(KillRewards, EachKillAppendsItsIconAndPriceTogether) {
    rt::Game game;
    add_kill_reward(game, "spr_barrier_1_lvl_1", 60);
    add_kill_reward(game, "spr_drone", 120.5);
    const game_globals& g = globals_of(game);
    ASSERT_EQ(g.list_destroyed_object.size(), 2u);
    ASSERT_EQ(g.list_destroyed_object_cost.size(), 2u);
    EXPECT_EQ(g.list_destroyed_object.at(1).text(), "spr_drone");
    EXPECT_EQ(g.list_destroyed_object_cost.at(1).num(), 120.5);
}

}  // namespace
