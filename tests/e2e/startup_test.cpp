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

// Each test gets its own emptied folder with a save folder inside. Runs within one test share that
// save folder, so a second run carries on from what the first one wrote, unless the test empties
// it or names another.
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
        // Without this, a second call whose run wrote no dump would read the first call's state
        // and take it for its own.
        fs::remove(dump);
        RunResult r = run_game("--headless --save " + (dir / "save").string() + " --data " +
                                   GAME_BUNDLE_DIR + " --frames 200 --dump 200:" + dump.string() + " " + extra,
                               dir);
        EXPECT_EQ(r.status, 0) << r.err;
        auto doc = rt::json_read(slurp(dump));
        EXPECT_TRUE(doc) << doc.error;
        // The checks here are EXPECT, since gtest's ASSERT macros only work in functions that
        // return void. After a failed read the caller gets an empty value and the test goes on,
        // already marked as failed.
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
    // The search is for exact text, so it also relies on the event being written with no space
    // after the colon.
    const std::string events = slurp(dir / "save" / "analytics.jsonl");
    EXPECT_NE(events.find("\"event\":\"new_session\""), std::string::npos);

    // The player has seen the first comic.
    rt::Log log;
    rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
    // The whole save is loaded, one entry changed and everything written back. The session count
    // of 1 survives the edit, and so the next run brings it to 2.
    rt::Value save = files.load_map("game.data").value;
    save["show_comics"] = 1;
    ASSERT_TRUE(files.save_map("game.data", save));
    d = run_and_dump();
    EXPECT_EQ(d.get("room").num(), 1);
    EXPECT_EQ(d.get("save").get("sessions_counter").num(), 2);
}

// On a second start the map is drawn a few frames in, with every page it draws already up, and
// a tap on the play button of its very first frame opens the garage.
TEST_F(Startup, OnASecondStartTheMapsFirstFrameTakesATap) {
    // A first start writes the save at once; the player then saw the comic.
    ASSERT_EQ(run_game("--headless --frames 1 --save " + (dir / "save").string(), dir).status, 0);
    rt::Log log;
    rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
    rt::Value save = files.load_map("game.data").value;
    save["show_comics"] = 1;
    ASSERT_TRUE(files.save_map("game.data", save));
    // Copied before the next run can change the save: the tapping run then starts from the same
    // state as the run that finds the map's frame, and the frame number holds for both.
    fs::copy(dir / "save", dir / "again", fs::copy_options::recursive);

    std::string dumps;
    for (int f = 1; f <= 12; ++f)
        dumps += " --dump " + std::to_string(f) + ":" + (dir / ("d" + std::to_string(f))).string();
    RunResult r = run_game("--headless --frames 12 --data " + std::string(GAME_BUNDLE_DIR) + " --save " +
                               (dir / "save").string() + dumps,
                           dir);
    ASSERT_EQ(r.status, 0) << r.err;
    int shown = 0;  // a frame's dump comes after its room change: the map is drawn from the next one
    // The search stops at 11 because the frame after the match is read too, and 12 is the last one
    // dumped. If d3 is the first to name the map, shown is 4 and d4 is examined below.
    for (int f = 1; f <= 11 && !shown; ++f)
        if (rt::json_read(slurp(dir / ("d" + std::to_string(f)))).value->get("room_name").text() == "rm_main_menu")
            shown = f + 1;
    ASSERT_GT(shown, 0) << "no map within 12 frames";
    const rt::Value first = *rt::json_read(slurp(dir / ("d" + std::to_string(shown)))).value;
    EXPECT_EQ(first.get("textures").get("missing_page_draws").size(), 0u);

    const std::string f = std::to_string(shown), g = std::to_string(shown + 1);
    std::ofstream(dir / "tap.txt") << f << " down 0 640 595\n" << g << " up 0 640 595\n";
    const fs::path after = dir / "after.json";
    // With shown at 4, the finger goes down on frame 4 and up on 5, and the state is dumped on
    // frame 7, which is also the run's last.
    r = run_game("--headless --save " + (dir / "again").string() + " --input " + (dir / "tap.txt").string() +
                     " --frames " + std::to_string(shown + 3) + " --dump " + std::to_string(shown + 3) + ":" +
                     after.string(),
                 dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rt::json_read(slurp(after)).value->get("room_name").text(), "rm_race_2");
}

TEST_F(Startup, DeveloperKeysAnswerOnlyWithTheDevFlag) {
    // M held for two frames, then F11 (the key a player tries for fullscreen).
    std::ofstream(dir / "input.txt") << "50 key M\n52 keyup M\n80 key F11\n81 keyup F11\n";
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player's run");
        // Both passes start from a fresh save, so nothing the first one stored reaches the second.
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        const fs::path before = dir / "before.json", after = dir / "after.json";
        // The dumps enclose the keys: frame 40 comes before the first press at 50, frame 120 after
        // the last release at 81. Money is compared with the earlier dump, so the starting sum
        // doesn't matter.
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

// A fresh save would open on the comic in room 4 with level 1 selected, so room 0 and level 3 can
// only come from the flags.
TEST_F(Startup, RoomAndLevelFlagsJumpStraightToARoom) {
    rt::Value d = run_and_dump("--room 0 --level 3");
    EXPECT_EQ(d.get("room").num(), 0);
    EXPECT_EQ(d.get("globals").get("level_selected").num(), 3);
    EXPECT_EQ(d.get("instances").get("main_controller").num(), 1);
}

}  // namespace
