// The garage played by taps: a save with coins, a tap on the engine panel's lower half that
// buys the step, the game started again on that save, and Start driving the truck out through
// the gate.
#include "support/temp_dir.h"
#include "e2e/e2e_util.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/gfx/image.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace e2e;

namespace {

// GUI points of the race room at 1280 x 720 (its view is 1433 x 806): the engine panel stands
// at the view's centre, 150 down, its touch box 230 high; Start at (180, view height - 100).
constexpr const char* engine_lower_half = "716 225";
constexpr const char* start_button = "180 706";

using GarageRun = Session;

double engine_step(const rt::Value& d) {
    const rt::Value& e = d.get("save").get("engine");
    return e.get("level").num(-1) * 5 + e.get("intermediate").num(-1);
}

// Share of the pixels in a box (fractions of the picture) that `pick` accepts.
template <class Pick>
double share(const rt::Image& img, double x0, double y0, double x1, double y1, Pick pick) {
    int hit = 0, all = 0;
    for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); y += 2)
        for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); x += 2, ++all)
            hit += pick(img.at(x, y));
    return all ? static_cast<double>(hit) / all : 0;
}

TEST_F(GarageRun, ATapOnTheEnginePanelBuysAStepThatTheNextRunKeepsAndStartDrivesOutThroughTheGate) {
    // A first run makes the save; the game's own map writer then puts coins in it.
    run("first", "", 3, {});
    {
        rt::Log log;
        rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
        rt::Value save = files.load_map("game.data").value;
        save["money"] = 1000;
        ASSERT_TRUE(files.save_map("game.data", save));
    }

    const std::string buy = std::string("60 down 0 ") + engine_lower_half + "\n63 up 0 " + engine_lower_half + "\n";
    const auto d = run("buy", buy, 120, {50, 120}, {50});
    EXPECT_EQ(d[0].get("globals").get("now_in_garage").num(), 1);
    EXPECT_EQ(d[0].get("instances").get("frame_upgrade").num(), 5);
    EXPECT_EQ(d[0].get("save").get("money").num(), 1000);
    EXPECT_EQ(engine_step(d[0]), 0);
    // The garage fills the middle of the screen: its grey walls and, in front, the truck's
    // dark tyres stand where the camera looks, not the sky or the road.
    const rt::Image garage = shot("buy", 50);
    ASSERT_FALSE(garage.empty());
    const double sky = share(garage, 0.3, 0.45, 0.7, 0.9, [](const std::uint8_t* p) { return p[2] > 200 && p[2] > p[0] + 40; });
    EXPECT_LT(sky, 0.05);
    const double tyres = share(garage, 0.3, 0.6, 0.7, 0.95, [](const std::uint8_t* p) { return p[0] + p[1] + p[2] < 150; });
    EXPECT_GT(tyres, 0.02);

    // Bought from the lower half: the step's price is paid and the engine is one step up.
    EXPECT_EQ(d[1].get("save").get("money").num(), 1000 - 790);
    EXPECT_EQ(engine_step(d[1]), 1);
    EXPECT_EQ(d[1].get("instances").get("upgrade_window_bg").num(0), 0);
    EXPECT_EQ(d[1].get("save").get("wheels").get("intermediate").num(), 0);

    // Started again on that save: the new level is there; Start drives the truck out, and the
    // gate breaks into its pieces.
    const std::string start = std::string("40 down 0 ") + start_button + "\n42 up 0 " + start_button + "\n";
    std::vector<int> frames{30};
    for (int f = 60; f <= 160; f += 4) frames.push_back(f);
    const auto again = run("again", start, 160, frames, {30});
    EXPECT_EQ(engine_step(again[0]), 1);
    EXPECT_EQ(again[0].get("save").get("money").num(), 210);
    EXPECT_EQ(again[0].get("instances").get("garage_door_part").num(), 1);
    // The gate's ten hidden pieces wait in the garage from its first frames on.
    EXPECT_EQ(again[0].get("instances").get("climbPart").num(0), 10);
    std::size_t broken = 0;
    while (broken < again.size() && again[broken].get("instances").get("garage_door_part").num(0) > 0) ++broken;
    ASSERT_LT(broken, again.size()) << "the gate never broke";
    const rt::Value& out = again[broken];
    EXPECT_EQ(out.get("globals").get("now_in_garage").num(), 0);
    EXPECT_EQ(out.get("instances").get("frame_upgrade").num(0), 0);
    // The truck is at the gate (it hangs at the garage's x + 508), and the gate lies in pieces.
    EXPECT_GT(out.get("globals").get("car_pos_x").num(), 0);
    EXPECT_GE(out.get("instances").get("climbPart").num(0), 5);
    EXPECT_GT(again.back().get("globals").get("car_pos_x").num(), 400);
    EXPECT_EQ(engine_step(again.back()), 1);
}

}  // namespace
