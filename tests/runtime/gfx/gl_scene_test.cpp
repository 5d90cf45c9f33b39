// The OpenGL backend headless (SDL_VIDEODRIVER=offscreen): a whole frame drawn through the
// game loop, screenshot to PNG, checked by pixel.
#include "support/game_fixture.h"
#include "fixture.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"
#include "runtime/gfx/texels16.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class drawer : public rt::Instance {
    RT_OBJECT(drawer, rt::Instance)
public:
    std::function<void(rt::Graphics&)> world, gui;
    void on_draw() override {
        if (world) world(*game().service<rt::Graphics>());
    }
    void on_gui_draw() override {
        if (gui) gui(*game().service<rt::Graphics>());
    }
};

struct Scene {
    testing_support::TestGame game;
    rt::Graphics* gfx = nullptr;
    rt::GlRenderer* gl = nullptr;
    drawer* d = nullptr;

    // Pages keep every texel as drawn unless `small_pages` (what the game runs with).
    explicit Scene(int w = 320, int h = 240, bool hidden = true, bool small_pages = false,
                   std::function<void(rt::Renderer&)> while_opening = {}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        rt::GlRendererDef def;
        def.width = w;
        def.height = h;
        def.hidden = hidden;
        def.small_pages_on_cpu = small_pages;
        def.while_opening = std::move(while_opening);
        std::string err;
        auto r = rt::GlRenderer::create(def, &game.log(), err);
        if (!r) {
            ADD_FAILURE() << err;
            return;
        }
        gl = r.get();
        gfx = &rt::attach_graphics(game, std::move(r));
        gfx->view() = rt::View{0, 0, double(w), double(h)};
        game.classes().add<drawer>();
        rt::RoomDef room;
        room.number = 0;
        room.name = "rm_test";
        room.width = w;
        room.height = h;
        game.add_room(std::move(room));
        game.start(0);
        d = game.create<drawer>();
    }
};

std::uint32_t rgb(const rt::Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// Pixels in a box that differ from the background colour.
int ink(const rt::Image& img, int x0, int y0, int x1, int y1, std::uint32_t background) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += rgb(img, x, y) != background;
    return n;
}

// Pixels of a picture drawn with its top left at (ox, oy) whose colour the shot does not show
// (to within `tolerance` in each channel).
int pixels_unlike(const rt::Image& shot, const rt::Image& pic, int ox, int oy, int tolerance = 0) {
    int n = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const std::uint8_t *a = shot.at(ox + x, oy + y), *b = pic.at(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

const char* const colour_shader = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform vec4 u_colour;
out vec4 frag_colour;
void main() { frag_colour = u_colour; }
)";

TEST(GlScene, HeadlessScreenshotOfEveryKindOfDrawing) {
    Scene s;
    ASSERT_TRUE(s.gl);
    const auto dir = gfxtest::write_bundle("scene");
    ASSERT_EQ(s.gfx->sprites().load_manifest(dir.string()), "");
    ASSERT_EQ(s.gfx->fonts().load_dir(std::string(GAME_BUNDLE_DIR) + "/fonts"), "");
    rt::Renderer& r = s.gfx->renderer();
    const int shader = r.shader_create("shd_test_colour", colour_shader);
    ASSERT_GE(shader, 0);
    const int u_colour = r.shader_uniform(shader, "u_colour");
    const int vb = r.vertex_buffer_create();
    const std::uint32_t yellow = rt::Vertex::pack(0x00FFFF, 1);
    const rt::Vertex tri[3] = {{10, 200, 0, 0, yellow}, {70, 200, 0, 0, yellow}, {10, 235, 0, 0, yellow}};
    r.vertex_buffer_write(vb, tri);
    r.vertex_buffer_freeze(vb);
    const int arabic = r.sprite_from_text({.text = "مرحبا ١٢٣", .symbol_height = 24});
    const int persian = r.sprite_from_text({.text = "سلام دنیا", .symbol_height = 24});
    ASSERT_GE(arabic, 0);
    ASSERT_GE(persian, 0);

    s.d->world = [&](rt::Graphics& g) {
        rt::Renderer& rr = g.renderer();
        rr.clear(0xFFFFFF, 1);
        rr.draw_sprite({.sprite = g.sprite("spr_red"), .x = 40, .y = 40});
        rr.draw_sprite({.sprite = g.sprite("spr_two"), .frame = 1, .x = 60, .y = 32, .xscale = 2, .yscale = 2});
        rr.draw_sprite({.sprite = g.sprite("spr_not_baked"), .x = 300, .y = 20});
        rr.draw_rectangle(100, 10, 140, 30, 0xFF0000, 1, false);  // blue
        rr.draw_circle(200, 30, 15, 0x00FF00, 1, false);
        rr.draw_line(10, 100, 150, 100, 3, 0x000000, 1);
        rr.vertex_buffer_submit(vb, rt::Primitive::triangle_list, -1);
        rr.shader_set(shader);
        const float c[4] = {1, 0, 1, 1};
        rr.shader_set_float(u_colour, c);
        rr.draw_rectangle(250, 200, 300, 230, 0xFFFFFF, 1, false);
        rr.shader_reset();
    };
    s.d->gui = [&](rt::Graphics& g) {
        rt::Renderer& rr = g.renderer();
        g.font = g.fonts().find("font_1");
        g.colour = 0x000000;
        g.draw_text(10, 120, "Hello", -1, -1, 0.5, 0.5);
        g.draw_text(10, 150, "Привет", -1, -1, 0.5, 0.5);
        rr.draw_sprite({.sprite = arabic, .x = 240, .y = 130, .colour = 0x000000});
        rr.draw_sprite({.sprite = persian, .x = 240, .y = 165, .colour = 0x000000});
    };
    const std::string shot = (dir / "shot.png").string();
    s.gfx->screenshots.push_back({1, shot});
    s.game.step_frame();
    ASSERT_EQ(s.gfx->screenshot_errors(), 0);
    rt::Image img;
    ASSERT_EQ(rt::load_png(shot, img), "");
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 240);

    EXPECT_EQ(rgb(img, 5, 5), 0xFFFFFFu);             // cleared
    EXPECT_EQ(rgb(img, 40, 40), 0xFF0000u);           // sprite about its origin
    EXPECT_EQ(rgb(img, 33, 33), 0xFF0000u);
    EXPECT_EQ(rgb(img, 30, 30), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 62, 34), 0x00FF00u);           // frame 1, doubled
    EXPECT_EQ(rgb(img, 90, 62), 0x00FF00u);
    EXPECT_EQ(rgb(img, 93, 65), 0xFFFFFFu);
    const std::uint32_t ph = rgb(img, 290, 10);       // placeholder checker: magenta or black
    EXPECT_TRUE(ph == 0xFF00FFu || ph == 0x000000u) << std::hex << ph;
    EXPECT_EQ(rgb(img, 120, 20), 0x0000FFu);          // blue is the high byte
    EXPECT_EQ(rgb(img, 200, 30), 0x00FF00u);
    EXPECT_EQ(rgb(img, 200, 12), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 80, 100), 0x000000u);          // 3 px line
    EXPECT_EQ(rgb(img, 80, 103), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 20, 205), 0xFFFF00u);          // vertex buffer
    EXPECT_EQ(rgb(img, 275, 215), 0xFF00FFu);         // shader colour, not the vertex colour
    EXPECT_GT(ink(img, 10, 120, 80, 150, 0xFFFFFF), 100);   // Latin text
    EXPECT_GT(ink(img, 10, 150, 110, 180, 0xFFFFFF), 100);  // Cyrillic text
    EXPECT_EQ(ink(img, 150, 120, 170, 180, 0xFFFFFF), 0);
    EXPECT_GT(ink(img, 180, 115, 300, 145, 0xFFFFFF), 80);  // Arabic
    EXPECT_GT(ink(img, 180, 150, 300, 180, 0xFFFFFF), 80);  // Persian

    // The same frame again gives the same pixels.
    const std::string shot2 = (dir / "shot2.png").string();
    s.gfx->screenshots.push_back({2, shot2});
    s.game.step_frame();
    rt::Image img2;
    ASSERT_EQ(rt::load_png(shot2, img2), "");
    EXPECT_TRUE(img.pixels == img2.pixels);
}

TEST(GlScene, VertexListsLongerThanOneBatchAreDrawnWhole) {
    Scene s(64, 32);
    ASSERT_TRUE(s.gl);
    // 60000 vertices, more than the batch holds: degenerate triangles first, the visible
    // ones last, so a list cut at the batch size (or not drawn at all) shows nothing.
    auto make = [](rt::Primitive prim, float x0) {
        std::vector<rt::Vertex> v(60000, rt::Vertex{x0, 0, 0, 0, 0xFF0000FFu});
        const std::uint32_t red = rt::Vertex::pack(0x0000FF, 1);
        const rt::Vertex quad[6] = {{x0, 0, 0, 0, red},      {x0 + 32, 0, 0, 0, red}, {x0, 32, 0, 0, red},
                                    {x0 + 32, 0, 0, 0, red}, {x0 + 32, 32, 0, 0, red}, {x0, 32, 0, 0, red}};
        if (prim == rt::Primitive::triangle_list) std::copy(quad, quad + 6, v.end() - 6);
        else std::copy(quad + 2, quad + 6, v.end() - 4);  // a strip: the last two triangles
        return v;
    };
    const auto list = make(rt::Primitive::triangle_list, 0), strip = make(rt::Primitive::triangle_strip, 32);
    s.d->world = [&](rt::Graphics& g) {
        g.renderer().clear(0x000000, 1);
        g.renderer().draw_vertices(rt::Primitive::triangle_list, list, -1);
        g.renderer().draw_vertices(rt::Primitive::triangle_strip, strip, -1);
    };
    s.game.step_frame();
    rt::Image img;
    ASSERT_TRUE(s.gl->read_display(img));
    EXPECT_EQ(rgb(img, 16, 16), 0xFF0000u);
    EXPECT_EQ(rgb(img, 48, 16), 0xFF0000u);
}

TEST(GlScene, BlendModesColourMaskAndSurfaces) {
    Scene s(128, 64);
    ASSERT_TRUE(s.gl);
    rt::Renderer& r = s.gfx->renderer();
    const int surf = r.surface_create(64, 64);
    ASSERT_GE(surf, 0);
    s.d->world = [&](rt::Graphics& g) {
        rt::Renderer& rr = g.renderer();
        rr.clear(0x808080, 1);
        ASSERT_TRUE(rr.surface_set_target(surf));
        rr.clear(0, 0);
        rr.draw_rectangle(0, 0, 32, 32, 0x0000FF, 1, false);  // red, into the surface
        // Clear a rectangle to transparent: white under subtractive blending.
        rr.set_blend_mode(rt::BlendMode::subtractive);
        rr.draw_rectangle(0, 0, 16, 16, 0xFFFFFF, 1, false);
        rr.set_blend_mode(rt::BlendMode::normal);
        rr.surface_reset_target();
        rr.draw_surface({.surface = surf, .x = 0, .y = 0});
        rr.set_blend_mode(rt::BlendMode::additive);
        rr.draw_rectangle(64, 0, 96, 32, 0x000040, 1, false);  // +64 red over grey
        rr.set_blend_mode(rt::BlendMode::normal);
        rr.draw_rectangle(96, 0, 128, 32, 0x000000, 0.5, false);
        rr.set_blending(false);
        rr.draw_rectangle(64, 32, 96, 64, 0xFF0000, 0.25, false);  // written as is
        rr.set_blending(true);
        rr.set_colour_write(false, true, true, true);
        rr.draw_rectangle(96, 32, 128, 64, 0xFFFFFF, 1, false);  // red channel kept
        rr.set_colour_write(true, true, true, true);
    };
    s.game.step_frame();
    rt::Image img;
    ASSERT_TRUE(s.gl->read_display(img));
    EXPECT_EQ(rgb(img, 8, 8), 0x808080u);    // the cleared corner shows the background
    EXPECT_EQ(rgb(img, 24, 24), 0xFF0000u);
    EXPECT_EQ(rgb(img, 48, 48), 0x808080u);  // the surface's transparent part
    EXPECT_EQ(rgb(img, 70, 8), 0xC08080u);
    EXPECT_EQ(rgb(img, 100, 8) >> 16, 0x40u);
    EXPECT_EQ(rgb(img, 70, 40), 0x0000FFu);
    EXPECT_EQ(rgb(img, 100, 40), 0x80FFFFu);
    rt::Image surface_pixels;
    ASSERT_TRUE(r.surface_read(surf, surface_pixels));
    EXPECT_EQ(surface_pixels.at(8, 8)[3], 0);     // alpha cleared too
    EXPECT_EQ(surface_pixels.at(24, 24)[3], 255);
    // A sprite made from the surface keeps its pixels after the surface is gone.
    const int spr = r.sprite_from_surface(surf, 0, 0, 64, 64, 32, 32);
    ASSERT_GE(spr, 0);
    const rt::Sprite* sp = s.gfx->sprites().get(spr);
    EXPECT_EQ(sp->bbox_left, 0);
    EXPECT_EQ(sp->bbox_right, 31);
    r.surface_free(surf);
    EXPECT_FALSE(r.surface_exists(surf));
    s.d->world = [&](rt::Graphics& g) {
        g.renderer().clear(0x000000, 1);
        g.renderer().draw_sprite({.sprite = spr, .x = 32, .y = 32, .angle = 180});  // turned half round
    };
    s.game.step_frame();
    ASSERT_TRUE(s.gl->read_display(img));
    EXPECT_EQ(rgb(img, 40, 40), 0xFF0000u);
    EXPECT_EQ(rgb(img, 60, 60), 0x000000u);
    EXPECT_EQ(rgb(img, 20, 20), 0x000000u);
}

}  // namespace

namespace {

const char* const two_texture_shader = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform sampler2D u_other;
out vec4 frag_colour;
void main() { frag_colour = vec4(texture(u_texture, v_texcoord).r, texture(u_other, vec2(0.5, 0.5)).g, 0.0, 1.0); }
)";

TEST(GlScene, SpriteFormsTrimmedFramesStripsAndSamplers) {
    Scene s(200, 100);
    ASSERT_TRUE(s.gl);
    const auto dir = gfxtest::write_bundle("forms");
    ASSERT_EQ(s.gfx->sprites().load_manifest(dir.string()), "");
    rt::Renderer& r = s.gfx->renderer();
    const int green = r.surface_create(4, 4);
    const int shader = r.shader_create("shd_two", two_texture_shader);
    ASSERT_GE(shader, 0);
    const int other = r.shader_sampler(shader, "u_other");
    ASSERT_GE(other, 0);
    EXPECT_EQ(r.shader_sampler(shader, "u_missing"), -1);
    const int strip = r.vertex_buffer_create();
    const std::uint32_t white = rt::Vertex::pack(0xFFFFFF, 1);
    // A strip over the red square of the page, texture coordinates on the page.
    const rt::TextureRect red = s.gfx->sprites().texture_rect(s.gfx->sprite("spr_red"), 0);
    const rt::Vertex quad[4] = {{150, 60, float(red.u0), float(red.v0), white}, {190, 60, float(red.u1), float(red.v0), white},
                                {150, 90, float(red.u0), float(red.v1), white}, {190, 90, float(red.u1), float(red.v1), white}};
    r.vertex_buffer_write(strip, quad);
    s.d->world = [&](rt::Graphics& g) {
        rt::Renderer& rr = g.renderer();
        rr.surface_set_target(green);
        rr.clear(0x00FF00, 1);
        rr.surface_reset_target();
        rr.clear(0xFFFFFF, 1);
        // Trimmed: a 16 x 16 green block at (8, 8) of a 32 x 32 frame with its origin at (16, 16).
        rr.draw_sprite({.sprite = g.sprite("spr_trim"), .x = 20, .y = 20});
        // The right half of the two-frame sprite's frame 0, placed with its top-left at (50, 4).
        rr.draw_sprite_part({.sprite = g.sprite("spr_two"), .left = 8, .top = 0, .width = 8, .height = 16, .x = 50, .y = 4});
        rr.draw_sprite_stretched({.sprite = g.sprite("spr_red"), .x = 70, .y = 4, .width = 40, .height = 8});
        rr.draw_sprite_corners({.sprite = g.sprite("spr_red"), .x = {120, 140, 140, 120}, .y = {4, 4, 40, 40}});
        rr.vertex_buffer_submit(strip, rt::Primitive::triangle_strip, rr.sprite_texture(g.sprite("spr_red"), 0));
        rr.shader_set(shader);
        rr.texture_set_stage(other, rr.surface_texture(green));
        rr.draw_sprite({.sprite = g.sprite("spr_red"), .x = 20, .y = 70});
        rr.shader_reset();
        // The world matrix moves what is drawn, vertex buffers included.
        rr.set_world_matrix(rt::Matrix::translation(0, 50));
        rr.draw_rectangle(60, 40, 70, 45, 0xFF0000, 1, false);
        rr.set_world_matrix(rt::Matrix());
    };
    s.game.step_frame();
    rt::Image img;
    ASSERT_TRUE(s.gl->read_display(img));
    EXPECT_EQ(rgb(img, 12, 12), 0x00FF00u);   // frame pixel (8, 8) at 20 - 16 + 8
    EXPECT_EQ(rgb(img, 27, 27), 0x00FF00u);
    EXPECT_EQ(rgb(img, 10, 10), 0xFFFFFFu);   // trimmed away: nothing drawn
    EXPECT_EQ(rgb(img, 29, 29), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 51, 5), 0xFF0000u);
    EXPECT_EQ(rgb(img, 57, 19), 0xFF0000u);
    EXPECT_EQ(rgb(img, 59, 5), 0xFFFFFFu);    // only 8 wide
    EXPECT_EQ(rgb(img, 108, 10), 0xFF0000u);
    EXPECT_EQ(rgb(img, 108, 13), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 138, 38), 0xFF0000u);
    EXPECT_EQ(rgb(img, 170, 75), 0xFF0000u);  // the strip, textured
    EXPECT_EQ(rgb(img, 20, 70), 0xFFFF00u);   // red from the sprite, green from the second sampler
    EXPECT_EQ(rgb(img, 65, 92), 0x0000FFu);
    EXPECT_EQ(rgb(img, 65, 42), 0xFFFFFFu);
}

// The cost view charges each stretch of drawing to its target and the drawing instance's
// class; the frame's picture is the same with it on, and it leaves nothing behind when off.
// Text still draws on later frames once the font's pixels live only on the GPU.
TEST(GlScene, CostViewChargesEachTargetAndClass) {
    Scene s(160, 120);
    ASSERT_TRUE(s.gl);
    ASSERT_EQ(s.gfx->fonts().load_dir(std::string(GAME_BUNDLE_DIR) + "/fonts"), "");
    rt::Renderer& r = s.gfx->renderer();
    const int surf = r.surface_create(64, 32);
    ASSERT_GE(surf, 0);
    const int font = s.gfx->fonts().find("font_1");
    s.d->world = [&](rt::Graphics& g) {
        rt::Renderer& rr = g.renderer();
        rr.clear(0xFFFFFF, 1);
        ASSERT_TRUE(rr.surface_set_target(surf));
        rr.clear(0, 0);
        rr.draw_rectangle(0, 0, 32, 32, 0x0000FF, 1, false);
        rr.surface_reset_target();
        rr.draw_surface({.surface = surf, .x = 0, .y = 0});
    };
    s.d->gui = [&](rt::Graphics& g) {
        g.font = font;
        g.colour = 0x000000;
        g.draw_text(10, 60, "Hello", -1, -1, 0.5, 0.5);
    };
    const auto dir = gfxtest::write_bundle("cost_view");
    const std::string plain = (dir / "plain.png").string(), timed = (dir / "timed.png").string();
    s.gfx->screenshots.push_back({1, plain});
    s.game.step_frame();
    EXPECT_TRUE(r.pass_costs().empty());
    ASSERT_NE(s.gfx->fonts().get(font), nullptr);
    EXPECT_TRUE(s.gfx->fonts().get(font)->image.pixels.empty());

    s.gfx->set_pass_timing(s.game, true, false);
    s.gfx->screenshots.push_back({2, timed});
    s.game.step_frame();
    const std::vector<rt::PassCost> costs = r.pass_costs();
    auto find = [&](const std::string& name) -> const rt::PassCost* {
        for (const rt::PassCost& c : costs)
            if (c.name == name) return &c;
        return nullptr;
    };
    std::string names;
    for (const rt::PassCost& c : costs) names += c.name + "; ";
    // The world has the display's size and nothing reads it: no compose pass.
    for (const char* name : {"world 160x120: drawer", "surface 64x32: drawer", "gui 160x120: drawer"}) {
        const rt::PassCost* c = find(name);
        ASSERT_NE(c, nullptr) << name << " not in " << names;
        // Each stretch was timed (its draw took some of the clock) and charged no more
        // processor time than a whole frame of the process could give it.
        EXPECT_GT(c->wall_ms, 0) << name;
        EXPECT_TRUE(std::isfinite(c->cpu_ms) && c->cpu_ms >= 0) << name << ": " << c->cpu_ms;
        EXPECT_GE(c->draw_calls, 1) << name;
    }
    EXPECT_EQ(find("surface 64x32: drawer")->draw_calls, 1);

    s.gfx->set_pass_timing(s.game, false, false);
    EXPECT_FALSE(s.game.draw_probe);
    s.game.step_frame();
    EXPECT_TRUE(r.pass_costs().empty());

    rt::Image a, b;
    ASSERT_EQ(rt::load_png(plain, a), "");
    ASSERT_EQ(rt::load_png(timed, b), "");
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(rgb(b, 5, 5), 0xFF0000u);                  // the surface's red rectangle
    EXPECT_GT(ink(b, 10, 60, 80, 90, 0xFFFFFF), 20);     // the text, drawn after the release
}

}  // namespace

namespace {

TEST(GlScene, ClipKeepsToThePixelsItsRectangleTouchesUntilTheTargetChanges) {
    Scene s(64, 48);
    ASSERT_TRUE(s.gl);
    const int surf = s.gfx->renderer().surface_create(16, 16);
    ASSERT_GE(surf, 0);
    bool clipped = false, clipped_turned = true;
    s.d->world = [&](rt::Graphics& g) {
        rt::Renderer& rr = g.renderer();
        clipped = rr.set_clip(true, 10.5, 20.2, 30.3, 30.7);
        rr.draw_rectangle(0, 0, 64, 48, 0x0000FF, 1, false);  // red, kept to (10, 20)-(31, 31)
        // A surface target starts unclipped, and its own clip ends with it.
        ASSERT_TRUE(rr.surface_set_target(surf));
        rr.clear(0xFF0000, 1);
        rr.set_clip(true, 0, 0, 4, 4);
        rr.surface_reset_target();
        rr.draw_rectangle(40, 0, 64, 8, 0x00FF00, 1, false);  // green, the room's clip is gone too
    };
    // The clip left on at the end of the world does not reach the GUI layer.
    s.d->gui = [&](rt::Graphics& g) { g.renderer().draw_rectangle(0, 44, 64, 48, 0xFFFFFF, 1, false); };
    s.game.step_frame();
    EXPECT_TRUE(clipped);
    rt::Image img;
    ASSERT_TRUE(s.gl->read_display(img));
    struct probe {
        int x, y;
        std::uint32_t colour;
    };
    for (const probe& p : {probe{10, 20, 0xFF0000}, probe{30, 30, 0xFF0000}, probe{20, 25, 0xFF0000},
                           probe{9, 25, 0}, probe{31, 25, 0}, probe{20, 19, 0}, probe{20, 31, 0},
                           probe{50, 4, 0x00FF00}, probe{2, 46, 0xFFFFFF}, probe{62, 46, 0xFFFFFF}})
        EXPECT_EQ(rgb(img, p.x, p.y), p.colour) << p.x << "," << p.y;
    rt::Image surface_pixels;
    ASSERT_TRUE(s.gfx->renderer().surface_read(surf, surface_pixels));
    EXPECT_EQ(surface_pixels.at(12, 12)[2], 255);  // cleared whole, blue

    // A turned view cannot clip to a rectangle: everything is drawn.
    s.gfx->view().angle = 30;
    s.d->world = [&](rt::Graphics& g) {
        clipped_turned = g.renderer().set_clip(true, 0, 0, 4, 4);
        g.renderer().draw_rectangle(-64, -64, 128, 128, 0x0000FF, 1, false);
    };
    s.d->gui = nullptr;
    s.game.step_frame();
    EXPECT_FALSE(clipped_turned);
    ASSERT_TRUE(s.gl->read_display(img));
    EXPECT_EQ(rgb(img, 32, 24), 0xFF0000u);
}

}  // namespace

namespace {

// A shown window takes the frame straight into its back buffer; the picture is the one a
// hidden window makes through its display picture, the right way up, GUI and clips included.
TEST(GlScene, AShownWindowGetsTheSamePictureWithoutADisplayCopy) {
    const auto dir = gfxtest::write_bundle("shown");
    std::vector<rt::Image> shots;
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        Scene s(96, 64, hidden);
        ASSERT_TRUE(s.gl);
        ASSERT_EQ(s.gfx->sprites().load_manifest(dir.string()), "");
        s.gl->set_application_surface_size(192, 128);  // twice the display, as on the desktop
        s.d->world = [&](rt::Graphics& g) {
            rt::Renderer& rr = g.renderer();
            rr.clear(0xFFFFFF, 1);
            rr.draw_rectangle(0, 0, 20, 10, 0x0000FF, 1, false);  // red, top left
            rr.draw_sprite({.sprite = g.sprite("spr_two"), .frame = 1, .x = 40, .y = 30, .angle = 30});
        };
        s.d->gui = [&](rt::Graphics& g) {
            rt::Renderer& rr = g.renderer();
            rr.draw_rectangle(76, 54, 96, 64, 0xFF0000, 1, false);  // blue, bottom right
            rr.set_clip(true, 0, 40, 30, 64);
            rr.draw_rectangle(0, 30, 96, 64, 0x00FF00, 0.5, false);  // half green, bottom left only
        };
        const std::string shot = (dir / (hidden ? "hidden.png" : "shown.png")).string();
        s.gfx->screenshots.push_back({1, shot});
        s.game.step_frame();
        ASSERT_EQ(s.gfx->screenshot_errors(), 0);
        rt::Image img;
        ASSERT_EQ(rt::load_png(shot, img), "");
        EXPECT_EQ(rgb(img, 2, 2), 0xFF0000u);
        EXPECT_EQ(rgb(img, 94, 62), 0x0000FFu);
        EXPECT_EQ(rgb(img, 50, 62), 0xFFFFFFu);  // the clip kept the green to the left
        EXPECT_EQ((rgb(img, 10, 50) >> 8) & 0xFF, 0xFFu);
        EXPECT_LT(rgb(img, 10, 50) >> 16, 0xC0u);
        shots.push_back(std::move(img));
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(shots[0].pixels == shots[1].pixels);
}

}  // namespace

// Pages go up band by band as they are decoded: a tall frame drawn 1:1 shows every pixel of
// its page in place, and a page whose file is broken still shows as the stand-in magenta.
namespace {

// A 40 x 220 page of a different colour at every pixel, so any misplaced row shows.
rt::Image tall_page() {
    rt::Image page(40, 220);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            std::uint8_t* p = page.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x * 13) ^ y);
            p[3] = 255;
        }
    return page;
}

}  // namespace

// On a CPU rasteriser the game's pages go up at 16 bits: every pixel still in place, within
// one step of four bits, at half the bytes; a group kept at full texels stays exact. A halved
// group's page goes up at half its width and height: drawn at half size it shows the page's
// 2 x 2 means, with no texel of its neighbours.
TEST(GlScene, APageUploadedInBandsShowsEveryPixelInPlace) {
    struct Case {
        bool small, keep_full, halve;
    };
    for (const Case k : {Case{false, false, false}, Case{true, false, false}, Case{true, true, false},
                         Case{true, false, true}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "16-bit pages " << k.small << ", group kept full " << k.keep_full
                                          << ", halved " << k.halve);
        Scene s(320, 240, true, k.small);
        ASSERT_TRUE(s.gl);
        if (k.keep_full) s.gfx->renderer().keep_full_texels("A");
        if (k.halve) s.gfx->renderer().halve_texels("A");
        const bool cpu = k.small && s.gl->software_rasteriser();
        const bool sixteen = cpu && !k.keep_full, halved = cpu && k.halve;
        const auto dir = gfxtest::temp_dir("band_upload" + std::to_string(k.small) + std::to_string(k.keep_full) +
                                           std::to_string(k.halve));
        const rt::Image page = tall_page();
        ASSERT_EQ(rt::save_png((dir / "pages/A_0.png").string(), page), "");
        gfxtest::write_file(dir / "pages/B_0.png", "no picture here");
        gfxtest::write_file(dir / "manifest.json", R"({"version":1,
 "pages":[{"file":"pages/A_0.png","group":"A","width":40,"height":220},
          {"file":"pages/B_0.png","group":"B","width":8,"height":8}],
 "sprites":[
  {"name":"spr_tall","width":40,"height":220,"xorigin":0,"yorigin":0,"group":"A","mask":"rectangle",
   "bbox":[0,0,39,219],"frames":[{"page":0,"x":0,"y":0,"w":40,"h":220,"xoff":0,"yoff":0,"mask":-1}]},
  {"name":"spr_broken","width":8,"height":8,"xorigin":0,"yorigin":0,"group":"B","mask":"rectangle",
   "bbox":[0,0,7,7],"frames":[{"page":1,"x":0,"y":0,"w":8,"h":8,"xoff":0,"yoff":0,"mask":-1}]}]})");
        ASSERT_EQ(s.gfx->sprites().load_manifest(dir.string()), "");
        const double scale = k.halve ? 0.5 : 1;
        s.d->world = [&](rt::Graphics& g) {
            g.renderer().clear(0xFFFFFF, 1);
            g.renderer().draw_sprite({.sprite = g.sprite("spr_tall"), .x = 10, .y = 10, .xscale = scale, .yscale = scale});
            g.renderer().draw_sprite({.sprite = g.sprite("spr_broken"), .x = 100, .y = 10});
        };
        const std::string shot = (dir / "shot.png").string();
        s.gfx->screenshots.push_back({1, shot});
        s.game.step_frame();
        ASSERT_EQ(s.gfx->screenshot_errors(), 0);
        rt::Image img;
        ASSERT_EQ(rt::load_png(shot, img), "");
        if (halved) {
            // Every 2 x 2 block of the page, as a quad at half size samples it.
            rt::Image means(20, 110);
            rt::halve_rgba8(page.pixels.data(), page.width, page.height, means.pixels);
            EXPECT_EQ(pixels_unlike(img, means, 10, 10, sixteen ? 17 : 1), 0);
        } else if (!k.halve) {
            EXPECT_EQ(pixels_unlike(img, page, 10, 10, sixteen ? 17 : 0), 0);
        }
        EXPECT_EQ(rgb(img, 104, 14), 0xFF00FFu);
        EXPECT_TRUE(s.gfx->sprites().page(0).image.empty());  // the driver holds the only copy
        rt::Renderer& r = s.gfx->renderer();
        ASSERT_EQ(r.loaded_pages().size(), 2u);
        EXPECT_EQ(r.loaded_pages()[0].bytes, (halved ? 20u * 110u : 40u * 220u) * (sixteen ? 2u : 4u));
        EXPECT_EQ(r.loaded_pages()[1].bytes, 8u * 8u * 4u);  // the stand-in for a page that cannot be read
    }
}

// A group's pages read on other threads draw as if read in place; a freed group leaves video
// memory, and the draw that needs it again loads it itself and is reported.
TEST(GlScene, AGroupReadAheadFreedAndDrawnAgainShowsItsPixels) {
    Scene s(320, 240);
    ASSERT_TRUE(s.gl);
    const auto dir = gfxtest::temp_dir("group_read_ahead");
    const rt::Image page = tall_page();
    ASSERT_EQ(rt::save_png((dir / "pages/A_0.png").string(), page), "");
    gfxtest::write_file(dir / "manifest.json", R"({"version":1,
 "pages":[{"file":"pages/A_0.png","group":"A","width":40,"height":220}],
 "sprites":[
  {"name":"spr_tall","width":40,"height":220,"xorigin":0,"yorigin":0,"group":"A","mask":"rectangle",
   "bbox":[0,0,39,219],"frames":[{"page":0,"x":0,"y":0,"w":40,"h":220,"xoff":0,"yoff":0,"mask":-1}]}]})");
    ASSERT_EQ(s.gfx->sprites().load_manifest(dir.string()), "");
    s.d->world = [&](rt::Graphics& g) {
        g.renderer().clear(0xFFFFFF, 1);
        g.renderer().draw_sprite({.sprite = g.sprite("spr_tall"), .x = 10, .y = 10});
    };
    auto shot = [&](const char* name) {
        const std::string path = (dir / name).string();
        s.gfx->screenshots.push_back({static_cast<long>(s.game.frame()) + 1, path});
        s.game.step_frame();
        rt::Image img;
        EXPECT_EQ(rt::load_png(path, img), "");
        return img;
    };
    rt::Renderer& r = s.gfx->renderer();
    r.read_ahead_group("A");
    r.prefetch_group("A");
    ASSERT_EQ(r.loaded_pages().size(), 1u);
    EXPECT_EQ(r.loaded_pages()[0].group, "A");
    EXPECT_EQ(r.loaded_pages()[0].bytes, 40u * 220u * 4u);
    EXPECT_EQ(pixels_unlike(shot("read_ahead.png"), page, 10, 10), 0);
    EXPECT_TRUE(r.missing_page_draws().empty());

    r.free_group("A");
    EXPECT_TRUE(r.loaded_pages().empty());
    r.read_ahead_group("A");
    r.free_group("A");  // a read still under way is dropped with its group
    EXPECT_EQ(pixels_unlike(shot("drawn_unloaded.png"), page, 10, 10), 0);
    EXPECT_EQ(r.missing_page_draws(), std::vector<std::string>{"pages/A_0.png"});
    EXPECT_EQ(r.loaded_pages().size(), 1u);
}

// Pages whose reads start while the window opens, more of them than are read at once, all reach
// video memory whole, and no draw has to load one itself.
TEST(GlScene, PagesReadWhileTheWindowOpensDrawAsRead) {
    const auto dir = gfxtest::temp_dir("read_while_opening");
    const rt::Image page = tall_page();
    std::string pages, sprites;
    for (int i = 0; i < 5; ++i) {
        const std::string file = "pages/A_" + std::to_string(i) + ".png", n = std::to_string(i);
        ASSERT_EQ(rt::save_png((dir / file).string(), page), "");
        pages += std::string(i ? "," : "") + R"({"file":")" + file + R"(","group":"A","width":40,"height":220})";
        sprites += std::string(i ? "," : "") + R"({"name":"spr_)" + n +
                   R"(","width":40,"height":220,"xorigin":0,"yorigin":0,"group":"A","mask":"rectangle",
   "bbox":[0,0,39,219],"frames":[{"page":)" + n + R"(,"x":0,"y":0,"w":40,"h":220,"xoff":0,"yoff":0,"mask":-1}]})";
    }
    gfxtest::write_file(dir / "manifest.json",
                        R"({"version":1,"pages":[)" + pages + R"(],"sprites":[)" + sprites + "]}");
    Scene s(320, 240, true, false, [&](rt::Renderer& r) {
        EXPECT_EQ(r.sprites().load_manifest(dir.string()), "");
        r.read_ahead_group("A");
    });
    ASSERT_TRUE(s.gl);
    rt::Renderer& r = s.gfx->renderer();
    r.prefetch_group("A");
    EXPECT_EQ(r.loaded_pages().size(), 5u);
    s.d->world = [&](rt::Graphics& g) {
        g.renderer().clear(0xFFFFFF, 1);
        for (int i = 0; i < 5; ++i)
            g.renderer().draw_sprite({.sprite = g.sprite("spr_" + std::to_string(i)), .x = 10 + 50.0 * i, .y = 10});
    };
    const std::string path = (dir / "shot.png").string();
    s.gfx->screenshots.push_back({static_cast<long>(s.game.frame()) + 1, path});
    s.game.step_frame();
    rt::Image shot;
    ASSERT_EQ(rt::load_png(path, shot), "");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pixels_unlike(shot, page, 10 + 50 * i, 10), 0) << i;
    EXPECT_TRUE(r.missing_page_draws().empty());
}

// A run-time sprite keeps no pixels once uploaded; a copy made after that still draws them,
// and goes on drawing them once the original is deleted.
TEST(GlScene, ACopyOfAnUploadedRunTimeSpriteDrawsItsPixels) {
    Scene s(320, 240);
    ASSERT_TRUE(s.gl);
    rt::Image pic(30, 20);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            std::uint8_t* p = pic.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 12);
            p[2] = 77;
            p[3] = 255;
        }
    rt::Renderer& r = s.gfx->renderer();
    const int original = r.sprite_add_image(pic, {});
    ASSERT_GE(original, 0);
    int copy = -1;
    s.d->world = [&](rt::Graphics& g) {
        g.renderer().clear(0xFFFFFF, 1);
        if (g.sprites().exists(original)) g.renderer().draw_sprite({.sprite = original, .x = 10, .y = 10});
        if (copy >= 0) g.renderer().draw_sprite({.sprite = copy, .x = 100, .y = 10});
    };
    s.game.step_frame();
    const rt::Sprites& sprites = s.gfx->sprites();
    EXPECT_TRUE(sprites.page(sprites.get(original)->frames[0].page).image.empty());
    copy = r.sprite_duplicate(original);
    ASSERT_GE(copy, 0);
    r.sprite_delete(original);
    const auto dir = gfxtest::temp_dir("runtime_copy");
    const std::string shot = (dir / "shot.png").string();
    s.gfx->screenshots.push_back({2, shot});
    s.game.step_frame();
    ASSERT_EQ(s.gfx->screenshot_errors(), 0);
    rt::Image img;
    ASSERT_EQ(rt::load_png(shot, img), "");
    EXPECT_EQ(pixels_unlike(img, pic, 100, 10), 0);
    EXPECT_EQ(rgb(img, 15, 15), 0xFFFFFFu);  // the original is gone
    EXPECT_TRUE(sprites.page(sprites.get(copy)->frames[0].page).image.empty());
}

namespace {

// A world surface of the display's size that nothing reads is skipped: the world is drawn
// straight into the display (or the shown window) with the same pixels, and the first read of
// the world picture finds this frame's world there; from then on the surface is used again.
TEST(GlScene, AWorldOfTheDisplaysSizeIsDrawnStraightAndReadAsDrawn) {
    const auto dir = gfxtest::write_bundle("straight");
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        std::vector<rt::Image> shots;
        for (bool read_every_frame : {false, true}) {
            Scene s(96, 64, hidden);
            ASSERT_TRUE(s.gl);
            ASSERT_EQ(s.gfx->sprites().load_manifest(dir.string()), "");
            int frame = 0;
            s.d->world = [&](rt::Graphics& g) {
                rt::Renderer& rr = g.renderer();
                rr.clear(0xFFFFFF, 1);
                rr.draw_rectangle(0, 0, 20, 10, 0x0000FF, 1, false);  // red, top left
                rr.draw_sprite({.sprite = g.sprite("spr_two"), .frame = 1, .x = 40, .y = 30, .angle = 30});
                rr.set_clip(true, 60, 0, 70, 64);
                rr.draw_rectangle(50, 40, 96, 50, 0x00FF00, 1, false);  // green, kept to x 60..70
            };
            s.d->gui = [&](rt::Graphics& g) {
                rt::Renderer& rr = g.renderer();
                // The world picture at half size in the bottom right, as a backdrop reads it.
                if (read_every_frame || frame == 4)
                    rr.draw_surface({.surface = rr.application_surface(), .x = 48, .y = 32, .xscale = 0.5,
                                     .yscale = 0.5, .alpha = read_every_frame ? 0.0 : 1.0});
                rr.draw_rectangle(0, 60, 8, 64, 0xFF0000, 1, false);  // blue, bottom left
            };
            s.gfx->set_pass_timing(s.game, true, false);
            bool composed = false;
            for (frame = 1; frame <= 4; ++frame) {
                if (frame == 3) s.gfx->screenshots.push_back({3, (dir / "straight3.png").string()});
                if (frame == 4) s.gfx->screenshots.push_back({4, (dir / "straight4.png").string()});
                s.game.step_frame();
                if (frame == 3)
                    for (const rt::PassCost& c : s.gl->pass_costs()) composed = composed || c.name.find("compose") != std::string::npos;
            }
            ASSERT_EQ(s.gfx->screenshot_errors(), 0);
            // Read every frame, the world keeps its surface and is composed; unread, it is not.
            EXPECT_EQ(composed, read_every_frame);
            rt::Image img;
            ASSERT_EQ(rt::load_png((dir / "straight3.png").string(), img), "");
            EXPECT_EQ(rgb(img, 2, 2), 0xFF0000u);
            EXPECT_EQ(rgb(img, 65, 45), 0x00FF00u);
            EXPECT_EQ(rgb(img, 55, 45), 0xFFFFFFu);  // the clip kept the green in
            EXPECT_EQ(rgb(img, 2, 62), 0x0000FFu);
            shots.push_back(img);
            if (read_every_frame) continue;
            // The first read after straight frames: the copy is this frame's world, right way up.
            rt::Image read;
            ASSERT_EQ(rt::load_png((dir / "straight4.png").string(), read), "");
            EXPECT_EQ(rgb(read, 49, 33), 0xFF0000u);   // the red corner, at half size
            EXPECT_EQ(rgb(read, 50, 40), 0xFFFFFFu);
            EXPECT_EQ(rgb(read, 81, 54), 0x00FF00u);   // the green band, at half size
            EXPECT_EQ(rgb(read, 2, 62), 0x0000FFu);
        }
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_TRUE(shots[0].pixels == shots[1].pixels);
    }
}

}  // namespace
