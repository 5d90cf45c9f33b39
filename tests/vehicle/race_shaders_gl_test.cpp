// The race shaders on the real OpenGL backend (headless): they compile; the sector shader
// keeps only its sector of a picture, and the ripple shader draws a ring around a hit.
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"
#include "vehicle/race_shaders.h"

#include "support/gl_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct GlGame : testing_support::GlGame {
    int white_square(int size) {
        rt::Image img(size, size);
        // All four channels at 255 make the square white and opaque, so whatever is missing from a
        // drawn picture was taken away by the shader.
        for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = 255;
        rt::SpriteImageDef def;
        return r->sprite_add_image(img, def);
    }
    // Draws the sprite through the shader onto a 100 x 100 surface and returns its pixels. The
    // caller sets the uniforms beforehand; they belong to the shader program in OpenGL, so binding
    // it again here keeps them.
    rt::Image draw(int shader, int sprite, double x, double y) {
        const int target = r->surface_create(100, 100);
        r->surface_set_target(target);
        // Starts fully transparent, so alpha in the result comes from the sprite alone.
        r->clear(0, 0);
        r->shader_set(shader);
        r->draw_sprite({sprite, 0, x, y});
        r->shader_reset();
        r->surface_reset_target();
        rt::Image out;
        // The pixels must be copied out before the surface is freed.
        r->surface_read(target, out);
        r->surface_free(target);
        return out;
    }
};

// Judges by alpha alone, channel 3, with the limit at half: 128 itself is not lit.
bool lit(const rt::Image& img, int x, int y) { return img.at(x, y)[3] > 128; }

TEST(RaceShaders, AllCompile) {
    GlGame g;
    ASSERT_NE(g.r, nullptr);
    for (const char* n : {"shd_sheld_impulse", "shd_circle_sector", "shd_diagonal_stripe_move"})
        EXPECT_GE(race_shader(*g.r, n), 0) << n;
    // An unknown name gives -1, which is why the checks above ask for 0 or more.
    EXPECT_EQ(race_shader(*g.r, "shd_nothing"), -1);
}

TEST(RaceShaders, SectorKeepsOnlyItsQuarter) {
    GlGame g;
    ASSERT_NE(g.r, nullptr);
    const int shd = race_shader(*g.r, "shd_circle_sector");
    ASSERT_GE(shd, 0);
    const int spr = g.white_square(80);
    // OpenGL sets uniforms on the program in use, so the shader is bound before any of them.
    g.r->shader_set(shd);
    // A quarter turn from angle 0, which points right, going counterclockwise to straight up: the
    // upper right quarter of the picture.
    const float start = 0, size = static_cast<float>(M_PI / 2), ratio = 1;
    const int ccw = 0;
    g.r->shader_set_float(g.r->shader_uniform(shd, "u_fAngStart"), std::span<const float>(&start, 1));
    g.r->shader_set_float(g.r->shader_uniform(shd, "u_fSectorSize"), std::span<const float>(&size, 1));
    g.r->shader_set_int(g.r->shader_uniform(shd, "u_bClockwise"), std::span<const int>(&ccw, 1));
    g.r->shader_set_float(g.r->shader_uniform(shd, "u_ratio"), std::span<const float>(&ratio, 1));
    const rt::TextureRect tr = g.r->sprites().texture_rect(spr, 0);
    const float uv[4] = {float(tr.u0), float(tr.v0), float(tr.u1), float(tr.v1)};
    g.r->shader_set_float(g.r->shader_uniform(shd, "u_uv"), std::span<const float>(uv, 4));
    const rt::Image img = g.draw(shd, spr, 10, 10);  // the square covers 10..90
    // The square's centre is (50, 50), so this point is 25 right and 25 up, at 45 degrees, the
    // middle of the sector. The other three are the middles of their own quarters, well away from
    // the sector's edges.
    EXPECT_TRUE(lit(img, 75, 25));    // upper right: inside
    EXPECT_FALSE(lit(img, 25, 75));   // lower left: outside
    EXPECT_FALSE(lit(img, 25, 25));   // upper left: outside
    EXPECT_FALSE(lit(img, 75, 75));   // lower right: outside
}

TEST(RaceShaders, RippleIsARingAroundTheHit) {
    GlGame g;
    ASSERT_NE(g.r, nullptr);
    const int shd = race_shader(*g.r, "shd_sheld_impulse");
    ASSERT_GE(shd, 0);
    const int spr = g.white_square(100);
    g.r->shader_set(shd);
    const float res[2] = {0.1f, 0.1f};  // 100 px drawn
    const int n = 1;
    // Same scale as the size above, 0.1 for 100 px, so 0.05 is 50 px. The third number is the age,
    // 4 of 8.
    const float hit[3] = {0.05f, 0.05f, 4.0f};  // at (50, 50), half grown
    g.r->shader_set_float(g.r->shader_uniform(shd, "iResolution"), std::span<const float>(res, 2));
    g.r->shader_set_int(g.r->shader_uniform(shd, "arrayElements"), std::span<const int>(&n, 1));
    // Three floats make one hit, matching the count of 1 in arrayElements.
    g.r->shader_set_float_array(g.r->shader_uniform(shd, "circlesArray"), std::span<const float>(hit, 3));
    const rt::Image img = g.draw(shd, spr, 0, 0);
    // Radius: age / 8 x size x 0.6 = 30 px.
    EXPECT_FALSE(lit(img, 50, 50));
    int ring = 0;
    // Samples eight points 45 degrees apart on the 30 px circle, such as (80, 50) for a = 0 and
    // (71, 71) for a = 1. The cast drops fractions, so diagonal points fall slightly inside the
    // radius. The alpha limit of 40 is lower than in lit(), so a faint ring counts too.
    for (int a = 0; a < 8; ++a) ring += img.at(50 + static_cast<int>(30 * std::cos(a * M_PI / 4)),
                                               50 + static_cast<int>(30 * std::sin(a * M_PI / 4)))[3] > 40;
    // Two of the eight points may miss.
    EXPECT_GE(ring, 6);
}

}  // namespace
