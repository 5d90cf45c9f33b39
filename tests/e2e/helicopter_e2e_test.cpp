// The helicopter boss on short fixture levels, raced by the real program from the garage with a
// tap on Start: a truck that outruns a boss chasing it wins; a boss that reaches the shelter
// first destroys it and the results say "helicopter"; a held electro-gun with the nitro brings the
// boss down; the developer key X makes the laser one.
// HELICOPTER_E2E_PICTURES=DIR keeps the pictures.
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr const char* tap_start = "30 down 0 180 705\n32 up 0 180 705\n";

struct Helicopter : ::testing::Test {
    testing_support::TempDir tmp{"helicopter_e2e"};
    fs::path dir = tmp.path();

    void use_level(const std::string& fixture) {
        fixture_bundle(dir, fixture);
        fs::create_directories(dir / "save");
    }
    std::string args(const std::string& script, int frames, const std::vector<int>& dumps, const std::string& extra = "") {
        std::ofstream(dir / "input.txt") << script;
        const char* keep = std::getenv("HELICOPTER_E2E_PICTURES");
        std::string a = std::string("--headless --size ") + (keep ? "1280x720" : "640x360") + " --room 0 --level 1 --data " +
                        (dir / "bundle").string() + " --save " + (dir / "save").string() + " --input " +
                        (dir / "input.txt").string() + " --log " + (dir / "log.txt").string() + " --frames " +
                        std::to_string(frames) + " " + extra;
        for (int f : dumps) a += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
        return a;
    }
    // The save made by a short first run, changed as the garage would change it.
    void change_save(const std::function<void(rt::Value&)>& change) {
        ASSERT_EQ(run_game(args("", 5, {}), dir).status, 0);
        rt::Log log;
        rt::Files files({dir / "bundle", dir / "save"}, log);
        rt::Value save = files.load_map("game.data").value;
        save["player_viewed_first_help"] = 1;
        change(save);
        ASSERT_TRUE(files.save_map("game.data", save));
    }
    std::vector<rt::Value> race(const std::string& script, int frames, const std::vector<int>& dumps,
                                const std::string& extra = "") {
        const RunResult r = run_game(args(script, frames, dumps, extra), dir);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<rt::Value> out;
        for (int f : dumps) {
            auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
            EXPECT_TRUE(doc) << doc.error;
            out.push_back(doc ? *doc.value : rt::Value());
        }
        return out;
    }
    // A screenshot at `frame` into the kept pictures' folder, or into the scratch folder.
    std::string shot(const std::string& name, int frame) {
        const char* keep = std::getenv("HELICOPTER_E2E_PICTURES");
        const fs::path p = (keep ? fs::path(keep) : dir) / (name + ".png");
        return " --screenshot " + std::to_string(frame) + ":" + p.string();
    }
    std::string log() const { return slurp(dir / "log.txt"); }
};

double count(const rt::Value& d, const char* cls) { return d.get("instances").get(cls).num(0); }
double global(const rt::Value& d, const char* name) { return d.get("globals").get(name).num(-99); }

}  // namespace

TEST_F(Helicopter, TheTruckOutrunsABossChasingItAndWinsAtTheShelter) {
    // The boss starts far behind the garage and flies at the truck's top speed when behind it.
    use_level("helicopter_chase.json");
    change_save([](rt::Value&) {});
    const auto d = race(tap_start, 560, {200, 560}, shot("outrun_200", 200));
    EXPECT_EQ(count(d[0], "helicopter_boss"), 1);
    EXPECT_EQ(count(d[1], "helicopter_boss"), 0);  // gone with the truck's finish drive
    EXPECT_EQ(count(d[1], "castomize_decoration"), 0);
    EXPECT_EQ(count(d[1], "end_game_background"), 1);
    const rt::Value& stars = d[1].get("save").get("menu_levels_stars");
    ASSERT_GE(stars.size(), 1u);
    EXPECT_GE(stars.at(0).num(-1), 1);
    EXPECT_NE(log().find("race end: stars"), std::string::npos);
    EXPECT_EQ(log().find("reason \"helicopter\""), std::string::npos);
}

TEST_F(Helicopter, ABossAtTheShelterFirstDestroysItAndTheResultsSayHelicopter) {
    use_level("helicopter.json");
    change_save([](rt::Value&) {});
    // The boss wakes at the start, ahead of the truck, and passes the shelter after a few seconds.
    const auto d = race(tap_start, 820, {150, 320, 820}, shot("shelter_destroyed", 400) + shot("results_helicopter", 820));
    EXPECT_EQ(count(d[0], "helicopter_boss"), 1);
    EXPECT_EQ(count(d[1], "castomize_decoration"), 1);  // the shelter's destruction
    EXPECT_EQ(global(d[1], "now_paused"), 1);
    EXPECT_EQ(count(d[1], "race_gas"), 0);  // the race controls are gone
    EXPECT_EQ(count(d[1], "obstacle"), 0);
    EXPECT_EQ(count(d[1], "end_game_background"), 0);
    ASSERT_EQ(count(d[2], "end_game_background"), 1);
    EXPECT_NE(log().find("race end: stars -1, reason \"helicopter\""), std::string::npos);
    // Nothing was destroyed: the lost race shows the prize it pays, none.
    EXPECT_EQ(d[2].get("results").get("str_amount").text(), "0");
    // The map then shows level 1 as not won.
    const RunResult m = run_game("--headless --size 640x360 --room 1 --frames 60 --data " + (dir / "bundle").string() +
                                     " --save " + (dir / "save").string() + " --dump 60:" + (dir / "map.json").string() +
                                     shot("map_after_helicopter", 60),
                                 dir);
    ASSERT_EQ(m.status, 0) << m.err;
    auto map = rt::json_read(slurp(dir / "map.json"));
    ASSERT_TRUE(map);
    const rt::Value& stars = map.value->get("save").get("menu_levels_stars");
    EXPECT_TRUE(stars.size() == 0 || stars.at(0).num(-1) == -1);
}

TEST_F(Helicopter, AHeldElectroGunBringsTheBossDownWhileTheNitroKeepsItInReach) {
    // A long road: the boss, far ahead, dawdles until the truck comes within reach; it is
    // down by frame 330, long before the truck reaches the shelter.
    use_level("helicopter_long.json");
    change_save([](rt::Value& s) {
        // A player well on: the electro-gun at its top level, the rest bought part of the way.
        s["gun"]["number"] = 2;
        s["gun"]["level"] = 5;
        s["engine"]["level"] = 3;
        s["nitro"]["level"] = 3;
        s["wheels"]["level"] = 2;
        s["body"]["level"] = 2;
        s["heard_hint_after_clue_somersault_bt_show"] = 1;  // heard when the wheels were first bought
    });
    const std::string script = std::string(tap_start) + "40 down 3 280 770\n120 down 1 1338 760\n";
    const auto d = race(script, 330, {120, 330}, shot("electro_at_boss", 200) + shot("boss_down", 330));
    EXPECT_EQ(count(d[0], "helicopter_boss"), 1);
    EXPECT_EQ(count(d[1], "helicopter_boss"), 0);
    EXPECT_EQ(count(d[1], "castomize_decoration"), 0);  // the shelter still stands
    EXPECT_EQ(count(d[1], "end_game_background"), 0);   // and the race goes on
    EXPECT_EQ(d[1].get("gun").get("class").text(), "electro_gun");
    EXPECT_GE(d[1].get("gun").get("strikes").num(0), 34);  // 0.03 a bolt
    EXPECT_EQ(log().find("reason \"helicopter\""), std::string::npos);
}

TEST_F(Helicopter, TheDeveloperKeyXMakesTheLaserHelicopterWithItsThreeLasers) {
    use_level("helicopter_chase.json");
    change_save([](rt::Value&) {});
    const std::string keys = std::string(tap_start) + "80 key X\n81 keyup X\n";
    const auto with = race(keys, 84, {84}, "--dev");
    EXPECT_EQ(count(with[0], "helicopter_boss_with_lasers"), 1);
    EXPECT_EQ(count(with[0], "laser"), 3);
    EXPECT_EQ(count(with[0], "laser_tester"), 3);
    const auto without = race(keys, 84, {84});
    EXPECT_EQ(count(without[0], "helicopter_boss_with_lasers"), 0);
}
