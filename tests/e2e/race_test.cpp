// Races run by the real program headless, driven by input scripts: a win from the garage, a
// clock run out, a wrecked truck, the reward offers' grants, and the pause menu's buttons.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// GUI points of the race room's buttons (its view is 1433 x 805).
constexpr const char* tap_start = "30 down 0 180 705\n32 up 0 180 705\n";

struct Race : ::testing::Test {
    fs::path dir;
    int level = 1;
    void SetUp() override {
        dir = testing_support::fresh_folder("game_race_e2e");
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
        save_first_help_seen(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs level 1 (60 frames per second, a small window) from the race room with the script; dumps at the
    // frames asked for.
    std::vector<rt::Value> run(const std::string& script, int frames, std::vector<int> dumps,
                               const std::string& extra = "") {
        std::ofstream(dir / "input.txt") << script;
        std::string args = "--headless --size 320x180 --room 0 --level " + std::to_string(level) + " --save " + (dir / "save").string() +
                           " --input " + (dir / "input.txt").string() + " --log " + (dir / "log.txt").string() +
                           " --frames " + std::to_string(frames) + " " + extra;
        for (int f : dumps) args += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
        const RunResult r = run_game(args, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(model_errors(log()), "");
        std::vector<rt::Value> out;
        for (int f : dumps) {
            auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
            EXPECT_TRUE(doc) << doc.error;
            out.push_back(doc ? *doc.value : rt::Value());
        }
        return out;
    }
    std::string log() const { return slurp(dir / "log.txt"); }
};

double count(const rt::Value& d, const char* cls) { return d.get("instances").get(cls).num(0); }
double global(const rt::Value& d, const char* name) { return d.get("globals").get(name).num(-99); }

TEST_F(Race, StartFromTheGarageAndRaceToTheFinish) {
    const auto d = run(tap_start, 1500, {20, 80, 1500});
    EXPECT_EQ(global(d[0], "now_in_garage"), 1);
    EXPECT_EQ(global(d[1], "now_in_garage"), 0);
    EXPECT_EQ(count(d[1], "sheild_car"), 1);
    EXPECT_EQ(count(d[1], "race_back_gas"), 1);
    const rt::Value& end = d[2];
    EXPECT_EQ(end.get("room").num(), 0);
    EXPECT_EQ(count(end, "end_game_background"), 1);
    EXPECT_EQ(count(end, "end_game_buttons"), 5);
    EXPECT_EQ(global(end, "show_end_screen"), 1);
    EXPECT_EQ(global(end, "show_destroy_car_screen"), 0);
    const double stars = end.get("save").get("menu_levels_stars").at(0).num(-1);
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);
    // The level is unlocked at once; the prize waits for a button.
    EXPECT_EQ(end.get("save").get("current_shelter_level").num(), 1);
    EXPECT_EQ(end.get("save").get("money").num(0), d[0].get("save").get("money").num(0));
    EXPECT_NE(log().find("race end: stars " + rt::Value::number_text(stars) + ", reason \"\""), std::string::npos);
}

TEST_F(Race, TheLaterLevelsAreRacedFromTheGarageToTheFinishOverTheirSetPieces) {
    // A new truck, no upgrades: each set piece must let it through well within the clock. The
    // fire button is held, as a player answers the drones and towers on the way (left alone,
    // the black drone's tar balls pile up on the truck until it can drive no more).
    struct Case {
        int level;
        int frames;
        std::vector<const char*> pieces;
    };
    for (const Case& c : {Case{2, 2000, {"springboard", "sp_dirt", "rotate_platform", "sp_sensor"}},
                          Case{3, 2200, {"press", "bridge_part"}}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        level = c.level;
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        std::vector<int> every;
        for (int f = 100; f <= c.frames; f += 100) every.push_back(f);
        const auto d = run(std::string(tap_start) + "60 down 1 1338 760\n", c.frames, every);
        // The pieces are laid as the truck comes near them.
        for (const char* piece : c.pieces)
            EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](const rt::Value& f) { return count(f, piece) >= 1; }))
                << piece;
        const rt::Value& end = d.back();
        EXPECT_EQ(global(end, "show_end_screen"), 1);
        EXPECT_EQ(global(end, "show_destroy_car_screen"), 0);
        EXPECT_GT(global(end, "health_precent"), 0);
        EXPECT_GT(global(end, "track_timer_value"), 60);
        EXPECT_NE(log().find("reason \"\""), std::string::npos);
        if (c.level == 2) {
            EXPECT_NE(log().find("sensor at x 200 runs upgrade_wheel_voice"), std::string::npos);
        }
    }
}

TEST_F(Race, AnInstantClickOnStartStartsTheRace) {
    // A touchpad tap: the press and the lift arrive in the same frame.
    const auto d = run("30 down 0 180 705\n30 up 0 180 705\n", 80, {80});
    EXPECT_EQ(global(d[0], "now_in_garage"), 0);
    EXPECT_EQ(count(d[0], "sheild_car"), 1);
}

TEST_F(Race, TheFlipPointAboveTheJumpButtonFlipsTheTruck) {
    // The flip button comes with the first wheel upgrade.
    run("", 5, {});
    rt::Log log;
    rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
    rt::Value save = files.load_map("game.data").value;
    save["wheels"]["level"] = 1;
    ASSERT_TRUE(files.save_map("game.data", save));
    // A jump from the road, then a finger on the flip point while the flip is offered.
    const std::string jump = std::string(tap_start) + "150 down 1 1198 700\n152 up 1 1198 700\n";
    const std::string flip = "160 down 2 1138 545\n162 up 2 1138 545\n";
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flip" : "jump only");
        const auto d = run(jump + (flipped ? flip : ""), 176, {159, 176});
        const double turned = global(d[1], "car_phy_rotation") - global(d[0], "car_phy_rotation");
        if (flipped) {
            EXPECT_GT(std::fabs(turned), 120);
        } else {
            EXPECT_LT(std::fabs(turned), 45);
        }
    }
}

TEST_F(Race, AResizedWindowFitsTheViewAgainWithoutStretching) {
    const auto d = run(std::string(tap_start) + "60 resize 1600 600\n", 90, {59, 90});
    EXPECT_NEAR(global(d[0], "view_width") / global(d[0], "view_height"), 320.0 / 180, 0.01);
    // As at room start: the room's height, as wide as the window's shape asks.
    EXPECT_DOUBLE_EQ(global(d[1], "view_height"), 805);
    EXPECT_DOUBLE_EQ(global(d[1], "view_width"), 805 * 1600.0 / 600);
    // The race camera shows the world in the window's shape too.
    EXPECT_NEAR(global(d[1], "cam0_width") / global(d[1], "cam0_height"), 1600.0 / 600, 0.01);
}

TEST_F(Race, AClockRunOutOffersTimeAndEndsAsTimeWhenTheOfferRunsOut) {
    // Holding the brake keeps the truck from the shelter until the clock is out; god mode
    // (developer key G) keeps it whole while it backs away.
    const auto d = run(std::string(tap_start) + "35 key G\n36 keyup G\n40 key A\n", 6600, {6250, 6600}, "--dev");
    EXPECT_EQ(count(d[0], "reward_time_get_bg"), 1);
    EXPECT_EQ(global(d[0], "track_timer_value"), 0);
    EXPECT_EQ(global(d[0], "show_destroy_car_screen"), 0);
    EXPECT_EQ(count(d[1], "reward_time_get_bg"), 0);
    EXPECT_EQ(global(d[1], "car_destroy"), 0);
    EXPECT_EQ(global(d[1], "show_destroy_car_screen"), 1);
    EXPECT_EQ(count(d[1], "end_game_background"), 1);
    EXPECT_EQ(d[1].get("save").get("menu_levels_stars").size(), 0u);
    EXPECT_NE(log().find("reason \"time\""), std::string::npos);
}

TEST_F(Race, AWreckedTruckOffersARepairAndEndsAsBrokenWhenSkipped) {
    // Developer key K wrecks the truck; the repair offer's "SKIP" link is under its button.
    const auto d = run(std::string(tap_start) + "100 key K\n101 keyup K\n150 down 0 716 570\n152 up 0 716 570\n", 500,
                       {140, 160, 500}, "--dev");
    EXPECT_EQ(global(d[0], "health_precent"), 0);
    EXPECT_EQ(count(d[0], "reward_health_get_bg"), 1);
    EXPECT_EQ(global(d[0], "show_destroy_car_screen"), 0);
    EXPECT_EQ(count(d[1], "reward_health_get_bg"), 0);
    EXPECT_EQ(global(d[1], "show_destroy_car_screen"), 1);
    EXPECT_EQ(global(d[1], "car_destroy"), 1);
    EXPECT_EQ(count(d[2], "end_game_background"), 1);
    EXPECT_NE(log().find("reason \"broken\""), std::string::npos);
}

TEST_F(Race, AWreckOnAPhoneIsRepairedByAWatchedVideoAndTheRaceGoesOnAfterATouch) {
    // Holding the brake backs the truck away until it counts as stuck and falls apart; the
    // repair offer's button asks the phone's advertising service for a video, which plays,
    // grants and closes by itself in a headless run.
    const std::string script = std::string(tap_start) +
                               "60 down 1 110 770\n940 up 1 110 770\n"
                               "980 down 0 684 498\n982 up 0 684 498\n"
                               "1450 down 0 716 300\n1452 up 0 716 300\n";
    const auto d = run(script, 1480, {970, 1100, 1440, 1480}, "--profile android");
    EXPECT_EQ(count(d[0], "reward_health_get_bg"), 1);
    EXPECT_EQ(global(d[0], "health_precent"), 0);
    EXPECT_EQ(global(d[0], "now_paused"), 1);
    // The video plays; the offer waits.
    EXPECT_EQ(count(d[1], "reward_health_get_bg"), 1);
    EXPECT_EQ(global(d[1], "player_viewed_reward"), 1);
    // Granted: the continue prompt holds the repaired truck.
    EXPECT_EQ(count(d[2], "reward_health_get_bg"), 0);
    EXPECT_EQ(count(d[2], "press_to_continue"), 1);
    EXPECT_DOUBLE_EQ(global(d[2], "health_precent"), 0.6);
    EXPECT_EQ(global(d[2], "now_paused"), 1);
    EXPECT_EQ(count(d[3], "press_to_continue"), 0);
    EXPECT_EQ(global(d[3], "now_paused"), 0);
    EXPECT_EQ(global(d[3], "show_destroy_car_screen"), 0);
    EXPECT_EQ(count(d[3], "end_game_background"), 0);
    EXPECT_NE(log().find("congrat after reward"), std::string::npos);
}

TEST_F(Race, AnExtraTimeGrantPutsTenSecondsOnTheClockAndTheRaceGoesOn) {
    // The desktop build grants at once while a video counts as ready (key 9 held).
    const std::string script = std::string(tap_start) + "35 key G\n36 keyup G\n40 key A\n6250 keyup A\n"
                                                        "6255 key 9\n6260 down 0 684 538\n6262 up 0 684 538\n6265 keyup 9\n"
                                                        "6300 down 0 716 300\n6302 up 0 716 300\n";
    const auto d = run(script, 6340, {6280, 6340}, "--dev");
    EXPECT_EQ(count(d[0], "reward_time_get_bg"), 0);
    EXPECT_EQ(count(d[0], "press_to_continue"), 1);
    EXPECT_EQ(global(d[0], "track_timer_value"), 10);
    EXPECT_EQ(count(d[1], "press_to_continue"), 0);
    EXPECT_EQ(global(d[1], "now_paused"), 0);
    EXPECT_EQ(global(d[1], "show_destroy_car_screen"), 0);
    EXPECT_EQ(global(d[1], "car_destroy"), 1);  // a wreck from now on is a wreck again
    EXPECT_GE(global(d[1], "track_timer_value"), 9);
}

TEST_F(Race, PauseResumeAndRestartFromTaps) {
    const std::string script = std::string(tap_start) +
                               "100 down 0 1358 80\n102 up 0 1358 80\n"           // pause
                               "130 down 0 1132 242\n132 up 0 1132 242\n"         // close
                               "160 down 0 1358 80\n162 up 0 1358 80\n"           // pause again
                               "180 down 0 716 402\n182 up 0 716 402\n";          // restart
    const auto d = run(script, 260, {110, 140, 170, 260});
    EXPECT_EQ(count(d[0], "race_pause_menu_play_btn"), 1);
    EXPECT_EQ(count(d[0], "race_pause_menu_close_btn"), 1);
    EXPECT_EQ(global(d[0], "now_paused"), 1);
    const double x_paused = global(d[0], "car_pos_x");
    EXPECT_EQ(count(d[1], "race_pause_menu_play_btn"), 0);
    EXPECT_EQ(global(d[1], "now_paused"), 0);
    EXPECT_GT(global(d[1], "car_pos_x"), x_paused);
    EXPECT_EQ(count(d[2], "race_pause_menu_play_btn"), 1);
    // The restart skips the garage: a new race of the same level is under way.
    EXPECT_EQ(d[3].get("room").num(), 0);
    EXPECT_EQ(count(d[3], "race_pause_menu_play_btn"), 0);
    EXPECT_EQ(global(d[3], "now_restart_race"), 0);
    EXPECT_EQ(global(d[3], "now_in_garage"), 0);
    EXPECT_EQ(global(d[3], "now_paused"), 0);
    EXPECT_LT(global(d[3], "car_pos_x"), x_paused + 2000);
}

TEST_F(Race, ARestartFromThePauseMenuDropsTheLastRacesDamageNumbers) {
    // Reversing into the garage wall holds the truck still until the stuck timer starts to
    // hurt it (every second after seven); the pause menu's "again" then restarts the level.
    const std::string script = std::string(tap_start) +
                               "60 down 1 110 714\n640 up 1 110 714\n"      // hold the brake pedal
                               "650 down 0 1358 80\n652 up 0 1358 80\n"     // pause
                               "680 down 0 716 402\n682 up 0 716 402\n";    // again
    const auto d = run(script, 800, {670, 800});
    EXPECT_EQ(global(d[0], "now_paused"), 1);
    EXPECT_LT(global(d[0], "health_precent"), 1);
    EXPECT_EQ(d[0].get("globals").get("car_destroy_precent_list").size(), 1u);
    EXPECT_EQ(global(d[1], "now_paused"), 0);
    EXPECT_EQ(global(d[1], "health_precent"), 1);
    EXPECT_TRUE(d[1].get("globals").get("car_destroy_precent_list").is_list());
    EXPECT_EQ(d[1].get("globals").get("car_destroy_precent_list").size(), 0u);
    EXPECT_EQ(d[1].get("globals").get("debug_list_draw").size(), 0u);
}

}  // namespace
