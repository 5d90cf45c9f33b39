// The enemies of the towers and the drone family, each on a short fixture level of
// tests/e2e/levels/ raced by the real program from the garage: a tap on Start, the truck drives
// by itself; left alone each enemy gets at the truck, and the fire button held by a finger
// brings it down for its reward. ENEMIES_E2E_PICTURES=DIR keeps the pictures.
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr const char* tap_start = "30 down 0 180 705\n32 up 0 180 705\n";
constexpr const char* hold_fire = "60 down 1 1338 760\n";

struct Enemies : ::testing::Test {
    testing_support::TempDir tmp{"enemies_e2e"};
    fs::path dir = tmp.path();

    // Dumps every `every` frames up to `frames`; a screenshot at `shot` when pictures are kept.
    std::vector<rt::Value> race(const std::string& fixture, const std::string& script, int frames, int every,
                                const std::string& extra = "", int shot = 0, const std::string& name = "") {
        fs::remove_all(dir / "bundle");
        fixture_bundle(dir, fixture);
        fs::create_directories(dir / "save");
        std::ofstream(dir / "input.txt") << script;
        std::string a = "--headless --size 640x360 --room 0 --level 1 --data " + (dir / "bundle").string() + " --save " +
                        (dir / "save").string() + " --input " + (dir / "input.txt").string() + " --log " +
                        (dir / "log.txt").string() + " --frames " + std::to_string(frames) + " " + extra;
        std::vector<int> dumps;
        for (int f = every; f <= frames; f += every) dumps.push_back(f);
        for (int f : dumps) a += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
        if (const char* keep = std::getenv("ENEMIES_E2E_PICTURES"); keep && shot > 0)
            a += " --size 1280x720 --screenshot " + std::to_string(shot) + ":" + (fs::path(keep) / (name + ".png")).string();
        const RunResult r = run_game(a, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<rt::Value> out;
        for (int f : dumps) {
            auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
            EXPECT_TRUE(doc) << doc.error;
            out.push_back(doc ? *doc.value : rt::Value());
        }
        const std::string log = slurp(dir / "log.txt");
        EXPECT_EQ(model_errors(log), "");
        EXPECT_EQ(placeholder_lines(log), "");
        return out;
    }
};

double global(const rt::Value& d, const char* name) { return d.get("globals").get(name).num(-99); }
double count(const rt::Value& d, const char* cls) { return d.get("instances").get(cls).num(0); }
std::size_t kills_of(const rt::Value& d, const std::string& icon) {
    const rt::Value& kills = d.get("globals").get("list_destroyed_object");
    std::size_t n = 0;
    for (std::size_t i = 0; i < kills.size(); ++i) n += kills.at(i).text() == icon;
    return n;
}

struct enemy_case {
    const char* level;
    const char* cls;   // the enemy's class, counted in the dump
    const char* icon;  // its kill's icon
    int frames;
};

const enemy_case enemies[] = {
    {"gun_tower.json", "box_guns_part", "spr_tower_base_4", 420},
    {"black_drone.json", "drone_black", "spr_big_drone_icon", 420},
    {"electric_drone.json", "electric_drone", "spr_electric_drone", 360},
};

}  // namespace

TEST_F(Enemies, LeftAloneEachEnemyGetsAtTheTruck) {
    for (const enemy_case& c : enemies) {
        SCOPED_TRACE(c.level);
        const std::vector<rt::Value> d = race(c.level, tap_start, c.frames, 30, "", c.frames - 60, std::string("alone_") + c.cls);
        ASSERT_FALSE(d.empty());
        const rt::Value& last = d.back();
        EXPECT_EQ(kills_of(last, c.icon), 0u);
        if (std::string(c.cls) == "drone_black") {
            // Its balls stick: more than one hangs on at a time (a missed ball splashes at once).
            double most = 0;
            for (const rt::Value& v : d) most = std::max(most, count(v, "big_black_ball"));
            EXPECT_GE(most, 2);
        } else {
            EXPECT_LT(global(last, "health_precent"), 0.97);
        }
    }
}

TEST_F(Enemies, FireHeldBringsEachEnemyDownForItsReward) {
    for (const enemy_case& c : enemies) {
        SCOPED_TRACE(c.level);
        const std::vector<rt::Value> d =
            race(c.level, std::string(tap_start) + hold_fire, c.frames, c.frames, "", c.frames - 150, std::string("fire_") + c.cls);
        ASSERT_FALSE(d.empty());
        const rt::Value& last = d.back();
        EXPECT_EQ(kills_of(last, c.icon), 1u);
        EXPECT_EQ(count(last, c.cls), 0);
        const rt::Value& costs = last.get("globals").get("list_destroyed_object_cost");
        EXPECT_EQ(costs.size(), last.get("globals").get("list_destroyed_object").size());
    }
}

TEST_F(Enemies, ShiftAndDBringEveryDroneDownOnlyWithTheDeveloperKeys) {
    // Pressed in the garage, where the race's Shift fires no gun yet.
    const std::string keys = "5 key Left Shift\n6 key D\n7 keyup D\n8 keyup Left Shift\n";
    for (const bool dev : {true, false}) {
        SCOPED_TRACE(dev);
        const std::vector<rt::Value> d = race("electric_drone.json", keys, 20, 20, dev ? "--dev" : "");
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(kills_of(d.back(), "spr_electric_drone"), dev ? 1u : 0u);
        EXPECT_EQ(count(d.back(), "electric_drone"), dev ? 0 : 1);
    }
}
