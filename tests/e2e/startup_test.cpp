// The real program's start-up on a fresh and on a played save folder.
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

struct Startup : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("game_e2e_startup_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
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

TEST_F(Startup, RoomAndLevelFlagsJumpStraightToARoom) {
    rt::Value d = run_and_dump("--room 0 --level 3");
    EXPECT_EQ(d.get("room").num(), 0);
    EXPECT_EQ(d.get("globals").get("level_selected").num(), 3);
    EXPECT_EQ(d.get("instances").get("main_controller").num(), 1);
}

}  // namespace
