// Fitting the view to the display, room-to-GUI coordinates, the camera test, room names.
#include "core/analytics.h"
#include "core/mt_obj.h"
#include "core/view.h"
#include "fixture.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace {

// Checks how a room is fitted to a display: first the plain arithmetic of fit_view, then the same
// result as it arrives in the globals of a running game. The game tests set the display size and
// the room override before start() and one step(), and read the view globals afterwards. From
// there they place the camera by hand to test the coordinate helpers, or resize the window to see
// which objects move.
TEST(View, TheRoomIsNeverCroppedAndStaysCentred) {
    struct Case {
        double dw, dh, x, y, w, h;
    };
    // A 1600 x 900 room on displays of its own ratio, wider (2:1) and taller (4:3).
    for (const Case& c : {Case{1920, 1080, 0, 0, 1600, 900}, Case{2000, 1000, -100, 0, 1800, 900},
                          Case{1200, 900, 0, -150, 1600, 1200}}) {
        // On 2000 x 1000 the height stays 900 and the width becomes 1800, so x is (1600 - 1800) /
        // 2 = -100. On 1200 x 900 the width stays 1600, the height becomes 1200 and y is -150.
        const view_fit v = fit_view(c.dw, c.dh, 1600, 900);
        EXPECT_DOUBLE_EQ(v.x, c.x) << c.dw << "x" << c.dh;
        EXPECT_DOUBLE_EQ(v.y, c.y);
        EXPECT_DOUBLE_EQ(v.width, c.w);
        EXPECT_DOUBLE_EQ(v.height, c.h);
    }
}

TEST(View, SetupViewWritesTheGlobalsAndTheHelpersReadThem) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    game_globals& g = cg.glob();
    g.display_width = 2000;
    g.display_height = 1000;
    cg.glob().room_override = rm_race_2;
    cg.start();
    cg.step();
    ASSERT_EQ(cg.g().room(), rm_race_2);
    // 1433 x 805 on 2:1: as tall as the room, wider, centred.
    EXPECT_DOUBLE_EQ(g.view_height, 805);
    EXPECT_DOUBLE_EQ(g.view_width, 1610);
    EXPECT_DOUBLE_EQ(g.view_delta_w, (1433 - 1610) / 2.0);
    EXPECT_DOUBLE_EQ(g.cam0_right, g.cam0_x + 1610);
    // The race camera zooms: half the view's size shown, at (100, 50).
    g.cam0_x = 100;
    g.cam0_y = 50;
    g.cam0_width = g.view_width / 2;
    g.cam0_height = g.view_height / 2;
    g.cam0_right = g.cam0_x + g.cam0_width;
    g.cam0_bottom = g.cam0_y + g.cam0_height;
    // The camera shows 805 of 1610 units, so a point 402.5 from its left edge is doubled to 805,
    // half the GUI width. A y of 50 is the camera's top and gives 0.
    const auto gui = standard_coords_to_GUI(cg.g(), 100 + g.cam0_width / 2, 50);
    EXPECT_DOUBLE_EQ(gui[0], g.view_width / 2);
    EXPECT_DOUBLE_EQ(gui[1], 0);
    // A margin of 10 moves the left edge from 100 to 110, and a point exactly on it counts as
    // inside.
    EXPECT_TRUE(check_object_in_camera(cg.g(), 110, 60, 10)) << "on the shrunk edge";
    EXPECT_FALSE(check_object_in_camera(cg.g(), 109.9, 60, 10));
    EXPECT_TRUE(check_object_in_camera(cg.g(), 95, 60, -5)) << "a negative margin widens";
    EXPECT_EQ(room_get_name_ext(cg.g(), 0), "rm_race");
    EXPECT_EQ(room_get_name_ext(cg.g(), 1), "rm_main_menu");
    EXPECT_EQ(cg.g().room_name(9), "rm_start");
    EXPECT_EQ(cg.g().room_def(5), nullptr);
}

TEST(View, AResizedWindowFitsTheViewAgainAndButtonsKeepTheirEdge) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    game_globals& g = cg.glob();
    g.display_width = 1433;
    g.display_height = 805;
    cg.glob().room_override = rm_race_2;
    cg.start();
    cg.step();
    auto button = [&](double x, double y, bool gui) {
        mtObj* b = cg.g().create<mtObj>(x, y);
        b->mt_gui = gui;
        return b;
    };
    // The view is 1433 wide here, so the buttons stand at 1338, 716.5 and 110. After the refit to
    // 805 * 3 = 2415 they belong at 2320, 1207.5 and 110.
    mtObj* right = button(g.view_width - 95, g.view_height, true);
    mtObj* centre = button(g.view_width / 2, 80, true);
    mtObj* left = button(110, g.view_height + 23, true);
    mtObj* world = button(1300, 700, false);
    refit_view(cg.g(), 3000, 1000);  // a window three times as wide as high
    EXPECT_DOUBLE_EQ(g.view_height, 805);
    EXPECT_DOUBLE_EQ(g.view_width, 2415);
    EXPECT_DOUBLE_EQ(right->x, 2415 - 95);
    // The start position has to move along with x, or code that goes back to xstart would return
    // the button to its old place.
    EXPECT_DOUBLE_EQ(right->xstart, 2415 - 95);
    EXPECT_DOUBLE_EQ(right->y, 805);
    EXPECT_DOUBLE_EQ(centre->x, 2415 / 2.0);
    EXPECT_DOUBLE_EQ(centre->y, 80);
    EXPECT_DOUBLE_EQ(left->x, 110);
    EXPECT_DOUBLE_EQ(world->x, 1300);  // the room is not the GUI
}

}  // namespace
