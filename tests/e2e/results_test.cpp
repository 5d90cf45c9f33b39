// The end of a won race, played by taps: the results screen, "next", the prize paid into the
// save at once, and a game killed at the frame the coins land that keeps them.
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"
#include "runtime/data/map_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
    fs::create_directories(dir / "save_full");
    save_first_help_seen(dir / "save");
    save_first_help_seen(dir / "save_full");
    std::ofstream(dir / "input.txt") << script;
    const std::string common = "--headless --size 320x180 --room 0 --level 1 --input " + (dir / "input.txt").string();

    // The taps played to the end, a dump each frame: the first frame with the whole prize in
    // the save is the frame the coins land.
    std::string full = common + " --frames 1900 --save " + (dir / "save_full").string();
    for (int f = 1560; f <= 1900; ++f) full += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
    const RunResult r_full = run_game(full, dir);
    ASSERT_EQ(r_full.status, 0) << r_full.err;
    double paid = 0;
    int landed = -1;
    for (int f = 1560; f <= 1900 && landed < 0; ++f) {
        auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
        ASSERT_TRUE(doc) << f;
        const rt::Value& save = doc.value->get("save");
        if (save.get("money").num(0) > 0 && doc.value->get("instances").get("end_game_background").num(0) > 0 &&
            doc.value->get("globals").get("level_selected").num(0) == 2) {
            // Paid in full once the total stops growing.
            if (save.get("money").num(0) == paid) {
                landed = f;
                EXPECT_EQ(doc.value->get("room").num(-1), 0);
            }
            paid = save.get("money").num(0);
        }
    }
    ASSERT_GE(landed, 0) << "the coins never landed";
    EXPECT_GE(paid, 800 * 0.75);
    auto end = rt::json_read(slurp(dir / "1900.json"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end.value->get("room").num(-1), 0);
    EXPECT_EQ(end.value->get("globals").get("level_selected").num(0), 2);
    EXPECT_EQ(end.value->get("globals").get("now_in_garage").num(1), 0);  // raced at once
    EXPECT_EQ(end.value->get("instances").get("end_game_background").num(0), 0);
    EXPECT_EQ(end.value->get("save").get("money").num(0), paid);

    // The same taps on a save of their own, killed at that frame: its dump goes into a pipe
    // that nobody reads, so the game stands still in that frame's dump until the kill.
    const fs::path pipe = dir / "stop.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null exec ") + GAME_EXE + " " + common +
                            " --frames 1900 --save " + (dir / "save").string() + " --dump " + std::to_string(landed) +
                            ":" + pipe.string() + " >/dev/null 2>&1";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int queued = 0, status = 0;
    while (::ioctl(reader, FIONREAD, &queued) == 0 && queued < capacity && ::waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(queued, capacity) << "the run ended before it reached frame " << landed;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ::close(reader);
    const rt::MapFileDecode killed = rt::map_file_decode(slurp(dir / "save" / "game.data"));
    ASSERT_TRUE(killed) << killed.error;
    EXPECT_EQ(killed.value->get("money").num(0), paid);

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
