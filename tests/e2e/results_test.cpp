// The end of a won race, played by taps: the results screen, "next", the prize paid into the
// save at once, and a game killed right after the coins land that keeps them.
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace e2e;

namespace {

// GUI points of the race room (its view is 1433 x 805): Start, and "next" on the results screen.
constexpr const char* script = "30 down 0 180 705\n32 up 0 180 705\n1560 down 0 976 634\n1562 up 0 976 634\n";

TEST(ResultsE2e, NextPaysThePrizeIntoTheSaveAtOnceAndAKillAfterwardsKeepsIt) {
    const fs::path dir = fs::temp_directory_path() / ("game_results_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    save_first_help_seen(dir / "save");
    std::ofstream(dir / "input.txt") << script;
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null exec ") + GAME_EXE +
                      " --headless --size 320x180 --room 0 --level 1 --save " + (dir / "save").string() + " --input " +
                      (dir / "input.txt").string() + " --frames 1900";
    for (int f = 1560; f <= 1900; ++f) cmd += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
    cmd += " >/dev/null 2>&1";
    // A second game plays the same taps to the end, on a save of its own: the next room.
    fs::create_directories(dir / "save_full");
    save_first_help_seen(dir / "save_full");
    std::string full = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null exec ") + GAME_EXE +
                       " --headless --size 320x180 --room 0 --level 1 --save " + (dir / "save_full").string() +
                       " --input " + (dir / "input.txt").string() + " --frames 1900 --dump 1900:" +
                       (dir / "full.json").string() + " >/dev/null 2>&1";
    const pid_t full_pid = fork();
    ASSERT_GE(full_pid, 0);
    if (full_pid == 0) {
        execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Follow the dumps: the first with coins in the save is the frame the coins land.
    double paid = 0;
    int landed = -1;
    rt::Value last;
    for (int f = 1560; f <= 1900 && landed < 0; ++f) {
        const fs::path p = dir / (std::to_string(f) + ".json");
        for (int wait = 0; wait < 60000 && !fs::exists(p); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto doc = rt::json_read(slurp(p));
        if (!doc) continue;
        last = *doc.value;
        const rt::Value& save = last.get("save");
        if (save.get("money").num(0) > 0 && last.get("instances").get("end_game_background").num(0) > 0 &&
            last.get("globals").get("level_selected").num(0) == 2) {
            // Paid in full once the total stops growing.
            if (save.get("money").num(0) == paid) landed = f;
            paid = save.get("money").num(0);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GE(landed, 0) << "the coins never landed";
    EXPECT_GE(paid, 800 * 0.75);
    EXPECT_EQ(last.get("room").num(-1), 0);

    waitpid(full_pid, &status, 0);
    auto end = rt::json_read(slurp(dir / "full.json"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end.value->get("room").num(-1), 0);
    EXPECT_EQ(end.value->get("globals").get("level_selected").num(0), 2);
    EXPECT_EQ(end.value->get("globals").get("now_in_garage").num(1), 0);  // raced at once
    EXPECT_EQ(end.value->get("instances").get("end_game_background").num(0), 0);
    EXPECT_EQ(end.value->get("save").get("money").num(0), paid);

    // Started again on the same save: the coins are there.
    const RunResult r = run_game("--headless --size 320x180 --room 1 --frames 3 --save " + (dir / "save").string() +
                                     " --dump 3:" + (dir / "again.json").string(),
                                 dir);
    ASSERT_EQ(r.status, 0) << r.err;
    auto again = rt::json_read(slurp(dir / "again.json"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value->get("save").get("money").num(0), paid);
    EXPECT_EQ(again.value->get("save").get("current_shelter_level").num(0), 1);
    fs::remove_all(dir);
}

}  // namespace
