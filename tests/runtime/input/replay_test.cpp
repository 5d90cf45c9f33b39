// A live run (real clock, SDL polled) recorded with --record, replayed headless, gives the
// same dump.
#include "e2e/e2e_util.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(InputReplay, RecordedLiveRunReplaysToTheSameDump) {
    const fs::path dir = fs::temp_directory_path() / ("replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "input.txt");
        f << "2 down 0 100 200\n3 up 0 100 200\n4 key A\n5 keyup A\n6 down 2 640 10\n6 move 2 650 20\n"
             "8 up 2 650 20\n9 key Space\n";
    }
    const std::string common = " --fps 120 --frames 12 --seed 7 --size 640x360";
    const auto live = e2e::run_game("--input " + (dir / "input.txt").string() + " --record " +
                                        (dir / "rec.txt").string() + " --dump 12:" + (dir / "live.json").string() + common,
                                    dir);
    ASSERT_EQ(live.status, 0) << live.err;
    const auto replay = e2e::run_game("--headless --input " + (dir / "rec.txt").string() + " --dump 12:" +
                                          (dir / "replay.json").string() + common,
                                      dir);
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string a = e2e::slurp(dir / "live.json"), b = e2e::slurp(dir / "replay.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("\"demo_touches\": 2"), std::string::npos) << a;  // the input did reach the game
    const auto bad = e2e::run_game("--headless --frames 1 --input " + (dir / "missing.txt").string(), dir);
    EXPECT_EQ(bad.status, 2);
    fs::remove_all(dir);
}

}  // namespace
