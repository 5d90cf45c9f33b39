// The desktop as a player meets it: the back key (Backspace, and Escape as well) in the
// garage, the race and the map; a window that loses the player pauses the race; the garage's
// video button plays the stand-in advert and grants; the frame-rate check at the first map
// loses no tap.
#include "e2e/e2e_util.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// GUI points at 1280 x 720: in the race room (its view is 1433 x 806) the engine panel's
// upper half, which opens its upgrade window on a fresh save, the window's free-step button
// and Start; on the map (1280 x 720) the settings gear.
constexpr const char* engine_upper_half = "716 100";
constexpr const char* free_step = "874 570";
constexpr const char* start_button = "180 706";
constexpr const char* gear = "1220 60";

std::string tap(int frame, const char* at) {
    return std::to_string(frame) + " down 0 " + at + "\n" + std::to_string(frame + 2) + " up 0 " + at + "\n";
}
std::string key(int frame, const std::string& name) {
    return std::to_string(frame) + " key " + name + "\n" + std::to_string(frame + 2) + " keyup " + name + "\n";
}
double count(const rt::Value& dump, const char* cls) { return dump.get("instances").get(cls).num(0); }

using DesktopKeys = Session;

// One press closes the upgrade window and nothing more; the next leaves the garage.
TEST_F(DesktopKeys, TheBackKeyClosesTheUpgradeWindowFirstAndThenLeavesTheGarage) {
    for (const std::string back : {"Backspace", "Escape"}) {
        SCOPED_TRACE(back);
        const auto d = run(back, tap(40, engine_upper_half) + key(70, back) + key(110, back), 130, {60, 100, 130},
                           {100});
        EXPECT_EQ(count(d[0], "upgrade_window_bg"), 1);
        EXPECT_EQ(d[1].get("room").num(-1), 0);
        EXPECT_EQ(count(d[1], "upgrade_window_bg"), 0);
        EXPECT_EQ(count(d[1], "frame_upgrade"), 5);
        EXPECT_EQ(d[2].get("room").num(-1), 1);
    }
}

// Escape is the back key in the race and on the map too.
TEST_F(DesktopKeys, EscapePausesTheRaceAndWarnsBeforeLeavingTheMap) {
    save_first_help_seen(dir / "save");
    const auto race = run("race", tap(30, start_button) + key(150, "Escape") + key(200, "Escape"), 220,
                          {170, 220});
    EXPECT_EQ(count(race[0], "race_pause_menu_play_btn"), 1);
    EXPECT_EQ(count(race[1], "race_pause_menu_play_btn"), 0);
    start = "--room 1";
    const auto map = run("map", key(90, "Escape"), 110, {88, 110}, {110});
    EXPECT_EQ(map[1].get("room").num(-1), 1);
    EXPECT_EQ(count(map[1], "text_drawer"), count(map[0], "text_drawer") + 1);  // "Press again to exit"
}

// A window minimised or left for another one pauses the race as the pause button does, and
// it stays paused when the player comes back.
TEST_F(DesktopKeys, ARaceLeftAloneInTheBackgroundWaitsInThePauseMenu) {
    save_first_help_seen(dir / "save");
    const auto d = run("away", tap(30, start_button) + "150 focus 0\n260 focus 1\n", 320, {149, 170, 300, 320}, {300});
    EXPECT_EQ(count(d[0], "race_pause_menu_play_btn"), 0);
    const double x = d[1].get("globals").get("car_pos_x").num();
    for (const rt::Value& later : {d[1], d[2], d[3]}) {
        EXPECT_EQ(count(later, "race_pause_menu_play_btn"), 1);
        EXPECT_EQ(later.get("globals").get("car_pos_x").num(), x);  // the truck waits
    }
    EXPECT_EQ(d[3].get("globals").get("health_precent").num(), d[1].get("globals").get("health_precent").num());
}

// The stand-in advert plays on the desktop, and its end grants a counted video.
TEST_F(DesktopKeys, TheFreeStepButtonPlaysTheStandInAdvertAndCountsTheVideo) {
    const auto d = run("video", tap(40, engine_upper_half) + tap(100, free_step), 560, {98, 200, 560}, {200});
    EXPECT_EQ(count(d[0], "upgrade_window_button_buy_by_ads"), 1);
    EXPECT_EQ(d[0].get("save").get("lock_ad_upgrade_counter").num(3), 3);
    EXPECT_EQ(d[2].get("save").get("lock_ad_upgrade_counter").num(3), 2);
    EXPECT_NE(log("video").find("reward congrat"), std::string::npos);
}

// The first map of a run measures the frame rate without taking the screen: a tap on the
// gear in its first frames opens the settings.
TEST_F(DesktopKeys, ATapWhileTheFrameRateIsMeasuredIsNotLost) {
    start = "--room 1";
    const auto d = run("gear", tap(20, gear), 40, {20, 40}, {20, 40});
    EXPECT_EQ(count(d[0], "bench_object"), 1);
    EXPECT_GT(count(d[1], "volume_channel_slider"), 0);
}

}  // namespace
