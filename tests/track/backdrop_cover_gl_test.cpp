// The backdrop leaves out the rows that the near hills and the ground in front cover, on the
// real OpenGL backend (headless): the finished picture is the same, pixel for pixel, as with
// every piece filled whole, and the leaving-out did happen (the pieces were drawn in parts).
#include "core/game_globals.h"
#include "track/paralax_decor.h"
#include "track/race_new_road.h"
#include "track/registration.h"

#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/image.h"
#include "runtime/physics/physics.h"

#include "support/gl_game.h"

#include <gtest/gtest.h>

namespace {

struct BackdropGame : testing_support::GlGame {
    // The room's view drawn at half size into a surface twice the display, as on the desktop.
    BackdropGame() : GlGame(717, 403) {
        if (!r) return;
        game.log().set_sink([](rt::Log::Level, std::string_view) {});
        gfx->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        gfx->view() = rt::View{0, 0, 1433, 805};
        r->set_application_surface_size(1434, 806);
        register_track(game);
        rt::physics_world_create(game, {});
        game_globals& g = globals_of(game);
        g.cam0_x = 0;
        g.cam0_y = 0;
        g.cam0_width = 1433;
        g.cam0_height = 805;
        g.cam0_right = 1433;
        g.cam0_bottom = 805;
        g.view_delta_w = 0;
        g.car_pos_x = 300;
        create_scenery(game, 0);
        game.each<paralax_decor>([&](paralax_decor& p) {
            p.shftx = 1433 / 2.0;
            p.shfty = 805 / 2.0;
        });
        auto* road = game.create<race_new_road>();
        road->path_points = rt::Value(rt::ValueList{rt::ValueList{-400, 470}, rt::ValueList{300, 440},
                                                    rt::ValueList{900, 500}, rt::ValueList{1800, 450}});
    }
    rt::Image frame(int& draws) {
        // Clouds drift a step every frame: start each frame from the same drift, so that two
        // frames can be compared.
        game.each<paralax_decor>([](paralax_decor& p) { p.cloud_shift_x = 0; });
        game.step_frame();
        rt::Image img;
        EXPECT_TRUE(r->read_display(img));
        draws = static_cast<rt::GlRenderer*>(r)->draw_calls();
        return img;
    }
};

TEST(BackdropCover, LeavesOutOnlyWhatTheHillsAndGroundCover) {
    BackdropGame b;
    ASSERT_NE(b.r, nullptr);
    int draws = 0, draws_whole = 0;
    b.frame(draws);  // the pages load, the road builds its mesh
    b.frame(draws);
    const rt::Image covered = b.frame(draws);
    set_backdrop_cover(false);
    const rt::Image whole = b.frame(draws_whole);
    set_backdrop_cover(true);
    EXPECT_GT(draws, draws_whole);  // pieces were drawn above and below the covered rows
    ASSERT_EQ(covered.width, whole.width);
    ASSERT_EQ(covered.height, whole.height);
    long differ = 0;
    for (std::size_t i = 0; i < covered.pixels.size(); ++i) differ += covered.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differ, 0);
    // The picture is the backdrop and the ground, not an empty frame.
    EXPECT_NE(whole.at(10, 10)[3], 0);
    EXPECT_NE(whole.at(10, 10)[2], whole.at(10, 300)[2]);
}

}  // namespace
