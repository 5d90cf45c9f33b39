// The autopilot plays one level of each kind through the real game: a plain level on a fresh
// save, a rescue level and a helicopter level on the save of a player who has come that far
// (the upgrades the progression had bought by then). Each must be won within its clock; the
// whole forty run in bench/autopilot_levels.sh.
#include "tools/tool_run.h"

#include "e2e/e2e_util.h"

#include "runtime/data/files.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;

namespace {

struct Sample {
    int level;
    const char* kind;
    // Upgrade state of the truck that raced it in the progression: body number and level,
    // wheels, engine and nitro level and step, gun number and level.
    int body[2], wheels[2], engine[2], nitro[2], gun[2];
};

void write_save(const fs::path& dir, const Sample& s) {
    rt::Log log;
    rt::Files files({fs::path(GAME_BUNDLE_DIR), dir}, log);
    rt::Value save = rt::Value::map();
    save["player_viewed_first_help"] = 1;
    save["body"]["number"] = s.body[0];
    save["body"]["level"] = s.body[1];
    for (auto [name, v] : {std::pair{"wheels", s.wheels}, {"engine", s.engine}, {"nitro", s.nitro}}) {
        save[name]["level"] = v[0];
        save[name]["intermediate"] = v[1];
    }
    save["gun"]["number"] = s.gun[0];
    save["gun"]["level"] = s.gun[1];
    ASSERT_TRUE(files.save_map("game.data", save));
}

TEST(Autopilot, WinsAPlainARescueAndAHelicopterLevel) {
    const Sample samples[] = {
        {1, "plain", {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {15, "rescue", {2, 4}, {1, 3}, {1, 4}, {1, 3}, {1, 2}},
        {12, "helicopter", {2, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 0}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(s.kind) + " level " + std::to_string(s.level));
        tooltest::ScratchDir dir("game_autopilot");
        std::vector<std::string> args = {"python3", std::string(GAME_SOURCE_DIR) + "/tools/levels/autopilot.py",
                                         "--game", GAME_EXE, "--fps", "30", "--levels", std::to_string(s.level),
                                         "--work", (dir.path() / "work").string(),
                                         "--table", (dir.path() / "table.md").string()};
        if (s.level > 1) {
            fs::create_directories(dir.path() / "save");
            write_save(dir.path() / "save", s);
            args.insert(args.end(), {"--save", (dir.path() / "save").string()});
        }
        const tooltest::RunResult r = tooltest::run(args);
        const std::string table = tooltest::read_bytes(dir.path() / "table.md");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(table.find("| " + std::to_string(s.level) + " | won |"), std::string::npos) << table << r.output;
    }
}

TEST(Autopilot, NamesABossThatReachedTheShelterFirstAsTheHelicopter) {
    // A short road with the boss waking ahead of the truck: it passes the shelter first.
    tooltest::ScratchDir dir("game_autopilot_boss");
    const fs::path bundle = e2e::fixture_bundle(dir.path(), "helicopter.json");
    const tooltest::RunResult r = tooltest::run(
        {"python3", std::string(GAME_SOURCE_DIR) + "/tools/levels/autopilot.py", "--game", GAME_EXE, "--fps", "30",
         "--levels", "1", "--stock", "--data", bundle.string(), "--work", (dir.path() / "work").string(), "--table",
         (dir.path() / "table.md").string()});
    const std::string table = tooltest::read_bytes(dir.path() / "table.md");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(table.find("| 1 | lost | helicopter |"), std::string::npos) << table << r.output;
}

}  // namespace
