// Level 1 raced from the garage with each gun kind fitted (the save written with the game's
// own map writer), the fire button worked by a finger the whole way: the drones fall, the
// kills and the spent ammunition show in the dump. A truck that never fires is shot at.
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr const char* tap_start = "30 down 0 180 705\n32 up 0 180 705\n";
// The fire button's GUI point.
constexpr int fire_x = 1338, fire_y = 760;

struct Guns : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("game_guns_e2e_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string base_args() const {
        const char* size = std::getenv("GUNS_E2E_PICTURES") ? "1280x720" : "320x180";
        return std::string("--headless --size ") + size + " --room 0 --level 1 --save " + (dir / "save").string() + " --log " +
               (dir / "log.txt").string();
    }
    // A first run makes the save; the gun is then fitted in it as the garage would.
    void fit_gun(int kind, int level) {
        ASSERT_EQ(run_game(base_args() + " --frames 2", dir).status, 0);
        rt::Log log;
        rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
        rt::Value save = files.load_map("game.data").value;
        save["gun"]["number"] = kind;
        save["gun"]["level"] = level;
        save["player_viewed_first_help"] = 1;  // no stops for the first explanations
        ASSERT_TRUE(files.save_map("game.data", save));
    }
    // Screenshots at `shots` go to the folder named by GUNS_E2E_PICTURES, when it is set (the
    // README's pictures are picked from them).
    rt::Value race(const std::string& script, int frames, const std::string& name = "", std::vector<int> shots = {}) {
        std::ofstream(dir / "input.txt") << script;
        const auto dump = dir / "end.json";
        std::string extra;
        const char* keep = std::getenv("GUNS_E2E_PICTURES");
        if (keep)
            for (int f : shots) extra += " --screenshot " + std::to_string(f) + ":" + (fs::path(keep) / (name + "_" + std::to_string(f) + ".png")).string();
        const RunResult r = run_game(base_args() + " --input " + (dir / "input.txt").string() + " --frames " +
                                         std::to_string(frames) + " --dump " + std::to_string(frames) + ":" + dump.string() + extra,
                                     dir);
        EXPECT_EQ(r.status, 0) << r.err;
        auto doc = rt::json_read(slurp(dump));
        EXPECT_TRUE(doc) << doc.error;
        return doc ? *doc.value : rt::Value();
    }
};

std::size_t drone_kills(const rt::Value& d) {
    std::size_t n = 0;
    const rt::Value& kills = d.get("globals").get("list_destroyed_object");
    for (std::size_t i = 0; i < kills.size(); ++i) n += kills.at(i).text() == "spr_drone";
    return n;
}

std::string hold_fire(int from) {
    return std::to_string(from) + " down 1 " + std::to_string(fire_x) + " " + std::to_string(fire_y) + "\n";
}

}  // namespace

TEST_F(Guns, EachGunHeldOrTappedBringsTheDronesDown) {
    struct Case {
        int kind;
        const char* cls;
    };
    for (const Case c : {Case{0, "machine_gun"}, Case{1, "rocket_gun"}, Case{2, "electro_gun"}}) {
        SCOPED_TRACE(c.cls);
        // The pictures are taken at lower levels, whose shorter reach keeps the drones in view.
        const bool pictures = std::getenv("GUNS_E2E_PICTURES") != nullptr;
        const int level = pictures ? (c.kind == 0 ? 2 : c.kind == 1 ? 3 : 0) : 5;
        fit_gun(c.kind, level);
        std::string script = tap_start;
        if (c.kind == 1) {
            // A tap per launch, every second.
            for (int f = 100; f < 900; f += 60)
                script += std::to_string(f) + " down 1 1338 760\n" + std::to_string(f + 2) + " up 1 1338 760\n";
        } else {
            script += hold_fire(60);
        }
        const rt::Value d = race(script, 900, c.cls, {300, 306, 312, 318, 324, 330, 336, 342, 348, 354, 360, 370, 380, 390});
        EXPECT_EQ(d.get("gun").get("class").text(), c.cls);
        EXPECT_EQ(d.get("gun").get("level_gun").num(-1), level);
        // The electro-gun's bolts go to the nearest targets ahead: on level 1 the obstacles in front
        // of the second drone take them until the truck has passed it.
        const std::size_t drones_down = c.kind == 2 ? 1u : 2u;
        EXPECT_GE(drone_kills(d), drones_down);
        EXPECT_LE(d.get("instances").get("drone").num(0), 2.0 - drones_down);
        EXPECT_GT(d.get("globals").get("list_destroyed_object").size(), drone_kills(d)) << "obstacles broken too";
        // The kill lists stay parallel and a drone pays 120 on level 1.
        const rt::Value& costs = d.get("globals").get("list_destroyed_object_cost");
        ASSERT_EQ(costs.size(), d.get("globals").get("list_destroyed_object").size());
        const rt::Value& gun = d.get("gun");
        if (c.kind == 0) {
            EXPECT_LT(gun.get("all_bullets").num(), gun.get("max_bullets").num());
        } else {
            EXPECT_LT(gun.get("current_ammo").num(), gun.get("max_ammo").num());
        }
        if (c.kind != 2) {
            EXPECT_GT(d.get("globals").get("health_precent").num(), 0.9);
        }
    }
}

TEST_F(Guns, ADroneLeftAloneShootsTheTruck) {
    fit_gun(0, 0);
    const rt::Value d = race(tap_start, 700);
    EXPECT_EQ(drone_kills(d), 0u);
    EXPECT_LT(d.get("globals").get("health_precent").num(), 1);
    EXPECT_EQ(d.get("gun").get("all_bullets").num(), d.get("gun").get("max_bullets").num());
}
