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

// The rocket launcher's window holds the longest description: in English, Arabic and Russian
// its text stays off the lower box's top border, and the tier line ends before the divider of
// the upper boxes. Text is white; the borders and the outlines are dark.
TEST_F(GarageRun, TheUpgradeWindowKeepsItsTextInsideItsBoxes) {
    run("first", "", 3, {});
    // The window stands at the view's centre; the picture is the view at 1280 / 1433.
    const double k = 1280.0 / 1433, cx = 640, cy = 360;
    auto white = [](const std::uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; };
    const std::string weapon_upper_half = "1097 100";
    const std::string open = "40 down 0 " + weapon_upper_half + "\n42 up 0 " + weapon_upper_half + "\n";
    for (const std::string lang : {"en", "ar", "ru"}) {
        {
            rt::Log log;
            rt::Files files({fs::path(GAME_BUNDLE_DIR), dir / "save"}, log);
            rt::Value save = files.load_map("game.data").value;
            save["gun"]["number"] = 1;
            save["gun"]["level"] = 0;
            save["local"] = lang;
            ASSERT_TRUE(files.save_map("game.data", save));
        }
        const auto d = run("window_" + lang, open, 60, {60}, {60});
        ASSERT_EQ(d[0].get("instances").get("upgrade_window_bg").num(0), 1) << lang;
        const rt::Image img = shot("window_" + lang, 60);
        ASSERT_FALSE(img.empty());
        // From the upper boxes' bottom border, 12 below the centre, to the lower box's top
        // border, 18 below it, across the description's width.
        const double border = share(img, (cx - 380 * k) / img.width, (cy + 8 * k) / img.height,
                                    (cx + 380 * k) / img.width, (cy + 22 * k) / img.height, white);
        EXPECT_EQ(border, 0) << lang << ": the description runs over the lower box's border";
        // The divider between the upper boxes, 80 left of the centre, along the tier line.
        const double divider = share(img, (cx - 82 * k) / img.width, (cy - 180 * k) / img.height,
                                     (cx - 78 * k) / img.width, (cy - 135 * k) / img.height, white);
        EXPECT_EQ(divider, 0) << lang << ": the tier line crosses the divider";
        if (const char* keep = std::getenv("UPGRADE_WINDOW_SHOTS"))
            fs::copy_file(dir / ("window_" + lang + "_60.png"), fs::path(keep) / ("upgrade_window_" + lang + ".png"),
                          fs::copy_options::overwrite_existing);
    }
}

}  // namespace

