// The race room's overlays and pickups in the real program: the first explanation of a bonus
// box on level 1, a hit's red flash and damage number, and a rescue level's stars.
#include "e2e/e2e_util.h"
#include "runtime/data/json.h"
#include "runtime/gfx/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr const char* tap_start = "30 down 0 180 705\n32 up 0 180 705\n";

struct Overlays : ::testing::Test {
    testing_support::TempDir tmp{"overlays_e2e"};
    fs::path dir = tmp.path();
    std::string data;  // --data for a fixture level

    void SetUp() override { fs::create_directories(dir / "save"); }
    void use_level(const std::string& fixture) { data = " --data " + fixture_bundle(dir, fixture).string(); }
    // Dumps (and screenshots) at every `every` frames from `from` on.
    std::vector<rt::Value> race(const std::string& script, int frames, int from, int every, bool shots = false) {
        std::ofstream(dir / "input.txt") << script;
        std::string a = "--headless --size 640x360 --room 0 --level 1" + data + " --save " + (dir / "save").string() +
                        " --input " + (dir / "input.txt").string() + " --log " + (dir / "log.txt").string() +
                        " --frames " + std::to_string(frames);
        const char* keep = std::getenv("OVERLAYS_E2E_PICTURES");
        if (keep) a.replace(a.find("640x360"), 7, "1280x720");
        for (int f = from; f <= frames; f += every) {
            a += " --dump " + std::to_string(f) + ":" + (dir / (std::to_string(f) + ".json")).string();
            if (shots) a += " --screenshot " + std::to_string(f) + ":" + shot(f).string();
        }
        const RunResult r = run_game(a, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(model_errors(slurp(dir / "log.txt")), "");
        std::vector<rt::Value> out;
        for (int f = from; f <= frames; f += every) {
            auto doc = rt::json_read(slurp(dir / (std::to_string(f) + ".json")));
            EXPECT_TRUE(doc) << doc.error;
            out.push_back(doc ? *doc.value : rt::Value());
        }
        return out;
    }
    fs::path shot(int f) const {
        const char* keep = std::getenv("OVERLAYS_E2E_PICTURES");
        return (keep ? fs::path(keep) : dir) / ("overlays_" + std::to_string(f) + ".png");
    }
};

double global(const rt::Value& d, const char* name) { return d.get("globals").get(name).num(-99); }
double count(const rt::Value& d, const char* cls) { return d.get("instances").get(cls).num(0); }

// How much redder than green the picture's left and right edges are, on average.
double edge_redness(const fs::path& png) {
    rt::Image img;
    if (!rt::load_png(png.string(), img).empty() || img.width == 0) return -999;
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height; y += 2)
        for (int x : {1, 3, img.width - 4, img.width - 2}) {
            const std::uint8_t* p = &img.pixels[static_cast<std::size_t>((y * img.width + x) * 4)];
            sum += double(p[0]) - double(p[1]);
            ++n;
        }
    return sum / n;
}

TEST_F(Overlays, Level1StopsAtTheFirstAmmunitionBoxToExplainItAndThenTheRaceGoesOn) {
    // The player keeps tapping the fire button: no tap counts while the robot explains, the
    // ones after it fire the machine gun.
    std::string script = tap_start;
    for (int f = 100; f < 1500; f += 40)
        script += std::to_string(f) + " down 1 1338 760\n" + std::to_string(f + 30) + " up 1 1338 760\n";
    const int every = 20, from = 300;
    const auto d = race(script, 1500, from, every, std::getenv("OVERLAYS_E2E_PICTURES") != nullptr);
    std::size_t stop = 0;
    while (stop < d.size() && global(d[stop], "now_paused") < 0.5) ++stop;
    ASSERT_LT(stop, d.size()) << "the race never stopped for the box";
    // Stopped in front of the box, the spotlight on; then the hand on the fire button.
    EXPECT_GE(count(d[stop], "help_circle"), 1);
    EXPECT_EQ(count(d[stop], "box_bonus"), 3);
    std::size_t on = stop;
    bool hand = false;
    for (; on < d.size() && global(d[on], "now_paused") > 0.5; ++on)
        if (count(d[on], "help_hand") == 1) hand = true;
    EXPECT_TRUE(hand);
    ASSERT_LT(on, d.size()) << "the race stayed stopped from frame " << from + every * static_cast<int>(stop);
    const double stopped_at = global(d[stop], "car_pos_x");
    // The race goes on: the spotlight fades, the truck drives on and takes the box.
    EXPECT_EQ(count(d[std::min(on + 3, d.size() - 1)], "help_circle"), 0);
    const rt::Value& end = d.back();
    EXPECT_GT(global(end, "car_pos_x"), stopped_at + 900);
    EXPECT_LT(count(end, "box_bonus"), 3);
    EXPECT_LT(end.get("gun").get("all_bullets").num(0), d[stop].get("gun").get("all_bullets").num(0));
}

TEST_F(Overlays, AHitShowsTheRedFlashAndADamageNumber) {
    ASSERT_NO_FATAL_FAILURE(save_first_help_seen(dir / "save"));
    const auto d = race(tap_start, 700, 300, 4, true);
    int strongest = -1;
    double best = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const double a = global(d[i], "alpha_vinyetka");
        if (a > best && d[i].get("globals").get("car_destroy_precent_list").size() > 0) {
            best = a;
            strongest = static_cast<int>(i);
        }
    }
    ASSERT_GE(strongest, 0) << "no hit in frames 300 to 700";
    EXPECT_GT(best, 0.5);
    int calm = -1;
    for (std::size_t i = 0; i < d.size() && calm < 0; ++i)
        if (global(d[i], "alpha_vinyetka") < 0.01) calm = static_cast<int>(i);
    ASSERT_GE(calm, 0);
    // The flash reddens the screen's edges.
    EXPECT_GT(edge_redness(shot(300 + 4 * strongest)), edge_redness(shot(300 + 4 * calm)) + 8);
}

TEST_F(Overlays, ARescueLevelGivesItsStarsByTheCitizensRescued) {
    use_level("rescue.json");
    const auto d = race(tap_start, 1500, 100, 100);
    EXPECT_EQ(global(d[0], "now_collect_charachers"), 1);
    EXPECT_EQ(global(d[0], "charachers_nember"), 4);
    EXPECT_EQ(count(d[0], "charachers_collect"), 1);
    EXPECT_EQ(d[0].get("save").get("player_hear_help_charcher").num(), 1);
    const rt::Value& end = d.back();
    // Three of the four stood on the road; the fourth hangs out of reach.
    EXPECT_EQ(global(end, "charachers_collected"), 3);
    EXPECT_EQ(count(end, "special_charcher"), 1);
    EXPECT_EQ(global(end, "show_end_screen"), 1);
    // Three of four rescued: two stars.
    EXPECT_EQ(end.get("save").get("menu_levels_stars").at(0).num(-9), 2);
}

}  // namespace
