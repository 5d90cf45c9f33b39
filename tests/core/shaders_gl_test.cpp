// The core's shaders on the real OpenGL backend (headless): they compile, and the outline pass
// puts a ring of the line colour around a sprite.
#include "core/graphics_helpers.h"
#include "core/shaders.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include "support/gl_game.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::GlGame;

const std::uint8_t* px(const rt::Image& img, int x, int y) { return img.at(x, y); }

TEST(CoreShaders, CompileAndDrawAnOutlineRing) {
    GlGame g;
    ASSERT_NE(g.r, nullptr);
    EXPECT_EQ(make_core_shaders(*g.r), 0);
    for (const char* n : {"__shd_outline", "shd_blur", "shd_remove_alpha", "shd_colf", "shd_alpha", "shd_blur_gaussian"})
        EXPECT_GE(g.r->shader_find(n), 0) << n;

    rt::Image box(20, 20);
    for (int i = 0; i < 20 * 20; ++i) {
        std::uint8_t* p = &box.pixels[static_cast<std::size_t>(i) * 4];
        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;  // red
    }
    rt::SpriteImageDef def;
    const int spr = g.r->sprite_add_image(box, def);
    for (bool blur : {false, true}) {
        const int target = g.r->surface_create(100, 100);
        g.r->surface_set_target(target);
        g.r->clear(0, 0);
        outline_def d;
        d.x = d.y = 40;
        d.line_width = 5;
        d.blur = blur;
        d.blur_level = 1;
        draw_sprite_outline(g.game, spr, d);
        g.r->surface_reset_target();
        rt::Image out;
        ASSERT_TRUE(g.r->surface_read(target, out));
        const std::uint8_t* ring = px(out, 37, 50);
        EXPECT_GT(ring[3], 200) << blur;
        EXPECT_GT(ring[1], 200) << blur;  // white: green is up as well as red
        EXPECT_LT(px(out, 30, 50)[3], 30) << blur;  // past the line
        const std::uint8_t* inside = px(out, 50, 50);
        if (blur) {
            EXPECT_GT(inside[0], 200);  // the sprite drawn over its ring
            EXPECT_LT(inside[1], 60);
        } else {
            EXPECT_LT(inside[3], 30);  // the ring only: the caller draws the sprite
        }
        g.r->surface_free(target);
    }
}

}  // namespace
