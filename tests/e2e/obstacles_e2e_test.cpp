// Level 1 raced from the garage by the real program, a tap on Start and nothing else: the
// truck smashes what stands on the road, and the finish counts the kills for its stars.
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

TEST(ObstaclesE2E, Level1FromTheGarageSmashesObstaclesAndTheStarsFollowTheKills) {
    const testing_support::TempDir tmp("obstacles_e2e");
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "save");
    save_first_help_seen(dir / "save");
    std::ofstream(dir / "input.txt") << "30 down 0 180 705\n32 up 0 180 705\n";
    std::vector<int> frames;
    for (int f = 60; f <= 1500; f += 30) frames.push_back(f);
    std::string args = "--headless --size 320x180 --room 0 --level 1 --save " + (dir / "save").string() + " --input " +
                       (dir / "input.txt").string() + " --log " + (dir / "log.txt").string() + " --frames 1500";
    for (int f : frames) args += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
    const RunResult r = run_game(args, dir);
    ASSERT_EQ(r.status, 0) << r.err;

    double most_debris = 0;
    rt::Value end;
    for (int f : frames) {
        auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
        ASSERT_TRUE(doc) << doc.error;
        most_debris = std::max(most_debris, doc.value->get("instances").get("climbPart").num(0));
        end = *doc.value;
    }
    const rt::Value& g = end.get("globals");
    ASSERT_EQ(end.get("instances").get("end_game_background").num(0), 1) << "the race did not finish";
    const rt::Value& kills = g.get("list_destroyed_object");
    const double generated = g.get("obstacles_counter").num(0);
    EXPECT_GT(generated, 10);
    EXPECT_GT(kills.size(), 0u);
    EXPECT_EQ(kills.size(), g.get("list_destroyed_object_cost").size());
    EXPECT_EQ(kills.at(0).text().rfind("spr_barrier_", 0), 0u) << kills.at(0).text();
    EXPECT_GE(g.get("list_destroyed_object_cost").at(0).num(0), 60);
    // Some are left standing, and the stars follow the share that was destroyed.
    const double share = static_cast<double>(kills.size()) / generated;
    EXPECT_LT(share, 1);
    const double stars = share > 0.85 ? 3 : share > 0.65 ? 2 : 1;
    EXPECT_EQ(end.get("save").get("menu_levels_stars").at(0).num(-1), stars);
    EXPECT_NE(slurp(dir / "log.txt").find("race end: stars " + rt::Value::number_text(stars)), std::string::npos);
    EXPECT_GT(most_debris, 0) << "nothing broke into debris on the way";
}

}  // namespace
