// The truck's shadow on the road, on the real OpenGL backend (headless): the ground under the
// truck is darker than the ground beside it, and 30-fps play draws no shadow at all.
#include "core/game_globals.h"
#include "track/race_new_road.h"
#include "track/registration.h"

#include "runtime/gfx/image.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"

#include "support/gl_game.h"

#include <gtest/gtest.h>

namespace {

struct ShadowGame : testing_support::GlGame {
    explicit ShadowGame(double fps) : GlGame(640, 400) {
        if (!r) return;
        game.log().set_sink([](rt::Log::Level, std::string_view) {});
        rt::Graphics& gfx = *this->gfx;
        gfx.sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        gfx.view() = rt::View{0, 0, 640, 400};
        register_track(game);
        rt::physics_world_create(game, {});
        game.set_room_speed(fps);
        game_globals& g = globals_of(game);
        g.cam0_x = 0;
        g.cam0_right = 640;
        g.car_pos_x = 320;
        g.car_pos_y = 300 - 60;  // a grounded hull's centre above the road line
        auto* road = game.create<race_new_road>();
        road->path_points = rt::Value(rt::ValueList{rt::ValueList{0, 300}, rt::ValueList{640, 300}});
    }
    // Mean brightness of a small patch of the finished picture.
    double brightness(int x, int y) {
        rt::Image img;
        if (!r->read_display(img)) return -1;
        double sum = 0;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) {
                const std::uint8_t* p = img.at(x + dx, y + dy);
                sum += p[0] + p[1] + p[2];
            }
        return sum / 48;
    }
};

TEST(RoadShadow, DarkensTheGroundUnderTheTruckExceptAtThirtyFramesASecond) {
    ShadowGame fast(60);
    ASSERT_NE(fast.r, nullptr);
    fast.game.step_frame();  // the segment builds its mesh
    fast.game.step_frame();
    const double under = fast.brightness(318, 304), beside = fast.brightness(30, 304);
    EXPECT_GT(beside, 0);
    EXPECT_LT(under, beside * 0.8);
    // Deep in the ground, below the shadow, the truck changes nothing.
    EXPECT_NEAR(fast.brightness(318, 380), fast.brightness(30, 380), 25);

    ShadowGame slow(30);
    ASSERT_NE(slow.r, nullptr);
    slow.game.step_frame();
    slow.game.step_frame();
    EXPECT_NEAR(slow.brightness(318, 304), slow.brightness(30, 304), 25);
}

}  // namespace
