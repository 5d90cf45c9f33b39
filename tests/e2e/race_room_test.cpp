// The real program entering the race room headless: a level with its road, a level without a
// file.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"
#include "runtime/gfx/image.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace e2e;

namespace {

struct RaceRoomRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = testing_support::fresh_folder("game_e2e_race");
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
    rt::Value run(const std::string& extra, int frames = 30) {
        const fs::path dump = dir / "d.json";
        const std::string f = std::to_string(frames);
        RunResult r = run_game("--headless --save " + (dir / "save").string() + " --data " + GAME_BUNDLE_DIR +
                                   " --frames " + f + " --dump " + f + ":" + dump.string() + " " + extra,
                               dir);
        EXPECT_EQ(r.status, 0) << r.err;
        auto doc = rt::json_read(slurp(dump));
        EXPECT_TRUE(doc) << doc.error;
        return doc ? *doc.value : rt::Value();
    }
};

TEST_F(RaceRoomRun, LevelOneStandsInTheGarageWithItsRoad) {
    const rt::Value d = run("--room 0 --level 1");
    EXPECT_EQ(d.get("room").num(), 0);
    EXPECT_EQ(d.get("room_name").text(), "rm_race_2");
    EXPECT_GE(d.get("instances").get("race_new_road").num(), 3);
    EXPECT_EQ(d.get("instances").get("race_shelter").num(), 1);
    EXPECT_EQ(d.get("instances").get("track_generation").num(), 1);
    const rt::Value& g = d.get("globals");
    EXPECT_GT(g.get("race_track_length").num(), 10000);
    EXPECT_EQ(g.get("track_timer_value").num(), 100);
    // The road under the truck in the garage.
    EXPECT_NEAR(g.get("approximate_location_road_y").num(), 190, 1);
}

// The ground is drawn where the road runs: once Start is pressed and the camera follows the
// truck, the road right of the garage is covered with earth from its line down, and the
// backdrop above it is blue sky (or white cloud).
TEST_F(RaceRoomRun, TheScreenshotShowsTheRoad) {
    const fs::path shot = dir / "shot.png";
    const fs::path input = dir / "start.txt";
    testing_support::write_bytes(input, "20 down 0 180 706\n21 up 0 180 706\n");
    run("--room 0 --level 1 --size 1280x720 --input " + input.string() + " --screenshot 80:" + shot.string(), 80);
    rt::Image img;
    ASSERT_EQ(rt::load_png(shot.string(), img), "");
    ASSERT_FALSE(img.empty());
    auto at = [&](double fx, double fy) {
        return img.at(static_cast<int>(fx * (img.width - 1)), static_cast<int>(fy * (img.height - 1)));
    };
    auto earth = [&](double fx, double fy) {
        const std::uint8_t* p = at(fx, fy);
        return p[0] > p[1] && p[0] > p[2];
    };
    auto sky_lit = [&](double fx, double fy) {
        const std::uint8_t* p = at(fx, fy);
        return p[2] >= p[0] && p[0] + p[1] + p[2] > 300;
    };
    int ground = 0, sky = 0, samples = 0;
    // Right of the garage, between the clock and the pause button.
    for (int i = 0; i < 9; ++i, ++samples) {
        const double fx = 0.56 + 0.035 * i;
        ground += earth(fx, 0.75);
        sky += sky_lit(fx, 0.12);
    }
    EXPECT_EQ(ground, samples);
    EXPECT_EQ(sky, samples);
}

TEST_F(RaceRoomRun, ALevelWithoutAFileEndsInTheMainMenu) {
    const rt::Value d = run("--room 0 --level 150");
    EXPECT_EQ(d.get("room").num(), 1);
    EXPECT_EQ(d.get("instances").get("race_new_road").num(), 0);
}

}  // namespace
