// The real program's start-up on a fresh and on a played save folder.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

struct Startup : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = testing_support::fresh_folder("game_e2e_startup");
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
    rt::Value run_and_dump(const std::string& extra = "") {
        const fs::path dump = dir / "d.json";
        fs::remove(dump);
        RunResult r = run_game("--headless --save " + (dir / "save").string() + " --data " +
                                   GAME_BUNDLE_DIR + " --frames 200 --dump 200:" + dump.string() + " " + extra,
                               dir);
        EXPECT_EQ(r.status, 0) << r.err;
        auto doc = rt::json_read(slurp(dump));
        EXPECT_TRUE(doc) << doc.error;
        return doc ? *doc.value : rt::Value();
    }
};

TEST_F(Startup, AFreshSaveStartsWithTheFirstComicAndAPlayedOneWithTheMenu) {
    rt::Value d = run_and_dump();
    EXPECT_EQ(d.get("room").num(), 4);
    EXPECT_EQ(d.get("room_name").text(), "rm_comics");
    EXPECT_EQ(d.get("save").get("show_comics").num(-1), 0);
    EXPECT_EQ(d.get("save").get("sessions_counter").num(), 1);
    EXPECT_EQ(d.get("globals").get("level_selected").num(), 1);
    EXPECT_EQ(d.get("globals").get("list_levels_cost").size(), 201u);
    EXPECT_GE(d.get("globals").get("price_csv_array").size(), 20u);
    const std::string events = slurp(dir / "save" / "analytics.jsonl");
    EXPECT_NE(events.find("\"event\":\"new_session\""), std::string::npos);

    // The player has seen the first comic.
    rt::Log log;
    rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
    rt::Value save = files.load_map("game.data").value;
    save["show_comics"] = 1;
    ASSERT_TRUE(files.save_map("game.data", save));
    d = run_and_dump();
    EXPECT_EQ(d.get("room").num(), 1);
    EXPECT_EQ(d.get("save").get("sessions_counter").num(), 2);
}

TEST_F(Startup, DeveloperKeysAnswerOnlyWithTheDevFlag) {
    // M held for two frames, then F11 (the key a player tries for fullscreen).
    std::ofstream(dir / "input.txt") << "50 key M\n52 keyup M\n80 key F11\n81 keyup F11\n";
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player's run");
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        const fs::path before = dir / "before.json", after = dir / "after.json";
        RunResult r = run_game("--headless --room 1 --save " + (dir / "save").string() + " --input " +
                                   (dir / "input.txt").string() + " --frames 120 --dump 40:" + before.string() +
                                   " --dump 120:" + after.string() + (dev ? " --dev" : ""),
                               dir);
        ASSERT_EQ(r.status, 0) << r.err;
        auto b = rt::json_read(slurp(before)), a = rt::json_read(slurp(after));
        ASSERT_TRUE(b && a);
        const double money = b.value->get("save").get("money").num(-1);
        EXPECT_EQ(b.value->get("room_name").text(), "rm_main_menu");
        EXPECT_EQ(a.value->get("room_name").text(), dev ? "test_assembly_room" : "rm_main_menu");
        EXPECT_EQ(a.value->get("save").get("money").num(-1), dev ? money + 80000 : money);
    }
}

TEST_F(Startup, RoomAndLevelFlagsJumpStraightToARoom) {
    rt::Value d = run_and_dump("--room 0 --level 3");
    EXPECT_EQ(d.get("room").num(), 0);
    EXPECT_EQ(d.get("globals").get("level_selected").num(), 3);
    EXPECT_EQ(d.get("instances").get("main_controller").num(), 1);
}

}  // namespace
