// Short fixture levels of one set piece (or enemy) each, raced by the real program from the
// garage: a tap on Start, the truck drives by itself, the fingers do what a player would.
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr const char* tap_start = "30 down 0 180 705\n32 up 0 180 705\n";
// The nitro button, held from one frame to another.
std::string hold_nitro(int from, int to) {
    return std::to_string(from) + " down 1 280 770\n" + std::to_string(to) + " up 1 280 770\n";
}

struct SetPieces : ::testing::Test {
    testing_support::TempDir tmp{"set_pieces_e2e"};
    fs::path dir = tmp.path();
    std::vector<int> dumps;

    // A bundle of the game's own files but for level 1, which is the fixture.
    void use_level(const std::string& fixture) {
        fixture_bundle(dir, fixture);
        fs::create_directories(dir / "save");
    }
    std::string args(const std::string& script, int frames, const std::string& extra = "") {
        std::ofstream(dir / "input.txt") << script;
        std::string a = "--headless --size 640x360 --room 0 --level 1 --data " + (dir / "bundle").string() + " --save " +
                        (dir / "save").string() + " --input " + (dir / "input.txt").string() + " --log " +
                        (dir / "log.txt").string() + " --frames " + std::to_string(frames) + " " + extra;
        for (int f : dumps) a += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
        return a;
    }
    // Upgrades the saved truck (the save is made by a first short run).
    void upgrade(const std::function<void(rt::Value&)>& change) {
        ASSERT_EQ(run_game(args("", 5), dir).status, 0);
        rt::Log log;
        rt::Files files({dir / "bundle", dir / "save"}, log);
        rt::Value save = files.load_map("game.data").value;
        change(save);
        ASSERT_TRUE(files.save_map("game.data", save));
    }
    std::vector<rt::Value> race(const std::string& script, int frames, int every, const std::string& extra = "") {
        dumps.clear();
        for (int f = every; f <= frames; f += every) dumps.push_back(f);
        const RunResult r = run_game(args(script, frames, extra), dir);
        EXPECT_EQ(r.status, 0) << r.err;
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

double global(const rt::Value& d, const char* name) { return d.get("globals").get(name).num(-99); }
double count(const rt::Value& d, const char* cls) { return d.get("instances").get(cls).num(0); }

TEST_F(SetPieces, TheTruckJumpsTheBridgeGapAndLandsOnTheFarSide) {
    use_level("bridge_gap.json");
    upgrade([](rt::Value& s) {
        s["engine"]["level"] = 1;
        s["nitro"]["level"] = 1;
    });
    // The bridge's take-off ends at about x 4040; the landing beam starts 550 px on, at y 543.
    const fs::path shot = dir / "gap.png";
    const auto d = race(std::string(tap_start) + hold_nitro(280, 470), 900, 10, "--screenshot 310:" + shot.string());
    if (const char* keep = std::getenv("SET_PIECES_SHOTS")) fs::copy_file(shot, fs::path(keep) / "bridge_gap.png", fs::copy_options::overwrite_existing);
    bool over_gap = false, on_far_side = false;
    for (const rt::Value& f : d) {
        const double x = global(f, "car_pos_x"), y = global(f, "car_pos_y");
        if (x > 4100 && x < 4550 && y < 520) over_gap = true;
        if (x > 4600 && x < 5100 && y < 520) on_far_side = true;
    }
    EXPECT_TRUE(over_gap);
    EXPECT_TRUE(on_far_side) << "the truck fell into the gap";
    EXPECT_EQ(count(d[30], "bridge_part"), 13);
    EXPECT_GT(global(d.back(), "car_pos_x"), 5600);
    EXPECT_GT(global(d.back(), "health_precent"), 0.5);
}

TEST_F(SetPieces, TheTruckRidesTheSeeSawAsItSwings) {
    use_level("see_saw.json");
    // The deck swings from its left end up to its left end down while the truck comes, rests,
    // and swings back under it; it spans x 1044 to 2545 with its top about 100 px over the road.
    const auto d = race(tap_start, 420, 10);
    int on_deck = 0;
    for (const rt::Value& f : d) {
        const double x = global(f, "car_pos_x"), y = global(f, "car_pos_y");
        if (x > 1300 && x < 2400 && y < 400) ++on_deck;
    }
    EXPECT_GE(on_deck, 5);
    EXPECT_GT(global(d.back(), "car_pos_x"), 3500);
    EXPECT_EQ(global(d.back(), "health_precent"), 1);
}

TEST_F(SetPieces, APressCrushesTheTruckDrivingUnderItOnce) {
    use_level("press.json");
    const fs::path shot = dir / "press.png";
    const auto d = race(tap_start, 420, 10, "--screenshot 170:" + shot.string());
    if (const char* keep = std::getenv("SET_PIECES_SHOTS")) fs::copy_file(shot, fs::path(keep) / "press.png", fs::copy_options::overwrite_existing);
    EXPECT_EQ(global(d[5], "health_precent"), 1);
    EXPECT_NEAR(global(d.back(), "health_precent"), 0.65, 1e-9);
    // The damage is in the race's damage list once (the floating number leaves the list once
    // it has been shown, some 90 frames later).
    const auto crushed = std::find_if(d.begin(), d.end(), [](const rt::Value& f) { return global(f, "health_precent") < 1; });
    ASSERT_NE(crushed, d.end());
    EXPECT_EQ(crushed->get("globals").get("car_destroy_precent_list").size(), 1u);
    EXPECT_GT(global(d.back(), "car_pos_x"), 2000);
    EXPECT_EQ(count(d.back(), "press_head"), 1);
}

TEST_F(SetPieces, TheTruckDrivesThroughTheBarnAndItsWindowsShatter) {
    use_level("barn.json");
    const auto d = race(tap_start, 540, 30);
    EXPECT_EQ(count(d[0], "static_barn"), 1);
    EXPECT_EQ(count(d[0], "light_destroy_object"), 4);
    // On the upper floor: the left window at x 3058 and the right one at 5007 break.
    EXPECT_EQ(count(d.back(), "light_destroy_object"), 2);
    double most_debris = 0;
    for (const rt::Value& f : d) most_debris = std::max(most_debris, count(f, "climbPart"));
    EXPECT_GT(most_debris, count(d[0], "climbPart"));
    EXPECT_GT(global(d.back(), "car_pos_x"), 5100);
    EXPECT_LT(global(d.back(), "car_pos_y"), 200);  // still on the floor, not under it
}

TEST_F(SetPieces, TheSensorQueuesItsVoiceHintOnce) {
    use_level("sensor.json");
    const auto d = race(tap_start, 420, 60);
    EXPECT_GT(global(d.back(), "car_pos_x"), 2000);
    const std::string l = log();
    const std::string line = "sensor at x 1200 runs upgrade_wheel_voice";
    const std::size_t at = l.find(line);
    ASSERT_NE(at, std::string::npos) << l;
    EXPECT_EQ(l.find(line, at + 1), std::string::npos);
    EXPECT_EQ(count(d.back(), "robot_speaker"), 1);
}

}  // namespace

// The robot stands 2800 px ahead of the garage on a flat road (robot.json).
using Robot = SetPieces;

std::size_t robot_kills(const rt::Value& d) {
    std::size_t n = 0;
    const rt::Value& kills = d.get("globals").get("list_destroyed_object");
    for (std::size_t i = 0; i < kills.size(); ++i) n += kills.at(i).text() == "spr_enemy_robot_anim";
    return n;
}

TEST_F(Robot, LeftAloneItReachesTheTruckAndHammersIt) {
    use_level("robot.json");
    const fs::path shot = dir / "robot.png";
    const auto d = race(tap_start, 420, 30, "--screenshot 300:" + shot.string());
    if (const char* keep = std::getenv("SET_PIECES_SHOTS")) fs::copy_file(shot, fs::path(keep) / "robot_on_truck.png", fs::copy_options::overwrite_existing);
    // A robot in the level at the Start press: the companion's one-off hint on robots.
    EXPECT_EQ(d[1].get("save").get("heard_hint_after_show_robot").num(0), 1);
    EXPECT_EQ(global(d[5], "health_precent"), 1);  // frame 180: on its way
    EXPECT_EQ(count(d[5], "enemy_robot"), 1);
    EXPECT_LT(global(d.back(), "health_precent"), 0.99);
    EXPECT_EQ(count(d.back(), "enemy_robot"), 1);
    EXPECT_EQ(robot_kills(d.back()), 0u);
    EXPECT_EQ(log().find("\"enemy_robot\" entries are not made yet"), std::string::npos);
}

TEST_F(Robot, TheMachineGunHeldBringsItDownForItsReward) {
    use_level("robot.json");
    const std::string fire = "60 down 1 1338 760\n";
    const auto d = race(std::string(tap_start) + fire, 420, 30);
    EXPECT_EQ(robot_kills(d.back()), 1u);
    EXPECT_EQ(count(d.back(), "enemy_robot"), 0);
    EXPECT_EQ(count(d.back(), "robot_leg_part"), 0);
    const rt::Value& costs = d.back().get("globals").get("list_destroyed_object_cost");
    ASSERT_EQ(costs.size(), 1u);
    EXPECT_DOUBLE_EQ(costs.at(0).num(), 50);  // a robot on level 1
    double most_debris = 0;
    for (const rt::Value& f : d) most_debris = std::max(most_debris, count(f, "climbPart"));
    EXPECT_GT(most_debris, count(d[0], "climbPart"));
    EXPECT_EQ(global(d.back(), "health_precent"), 1);  // it never reached the truck
}
