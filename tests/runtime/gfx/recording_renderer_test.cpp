/*
 * Drives the recording renderer through draws, surfaces and shaders and checks the commands it
 * keeps rather than pixels. Commands gather in commands() until present() hands them over to
 * last_frame(), so the first test reads the finished frame and the others look at the newest
 * command without presenting. Each command holds the target, blend mode or shader that was current
 * at the draw, which lets the tests change that state afterwards and still check it.
 */
#include "fixture.h"
#include "runtime/gfx/recording_renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingRenderer, RecordsDrawsWithTargetsAndState) {
    const auto dir = gfxtest::write_bundle("rec");
    rt::RecordingRenderer r;
    ASSERT_EQ(r.sprites().load_manifest(dir.string()), "");
    r.begin_world(rt::View{});
    const int spr = r.sprites().find("spr_two");
    r.draw_sprite({.sprite = spr, .frame = 3, .x = 10, .y = 20});
    const int surf = r.surface_create(64, 32);
    ASSERT_TRUE(r.surface_set_target(surf));
    r.set_blend_mode(rt::BlendMode::additive);
    r.draw_rectangle(0, 0, 5, 5, 255, 0.5, false);
    r.surface_reset_target();
    r.set_blend_mode(rt::BlendMode::normal);
    r.draw_sprite({.sprite = -1});  // none draws nothing
    r.end_world();
    r.begin_gui();
    r.draw_text({.font = 1, .text = "Hi", .x = 4});
    r.end_gui();
    r.present();
    const auto& f = r.last_frame();
    ASSERT_EQ(r.commands().size(), 0u);
    const rt::DrawCommand* s = nullptr;
    // Keeps the last match, so a command recorded for the sprite -1 draw would replace spr_two
    // here and fail the name check.
    for (const auto& c : f) if (c.op == "sprite") s = &c;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "spr_two");
    // The draw asked for frame 3 of a two-frame sprite, which wraps: 3 mod 2 = 1.
    EXPECT_EQ(s->frame, 1);
    int rects = 0;
    for (const auto& c : f)
        if (c.op == "rectangle") {
            ++rects;
            EXPECT_EQ(c.target, surf);
            EXPECT_EQ(c.blend, rt::BlendMode::additive);
        }
    EXPECT_EQ(rects, 1);
    EXPECT_TRUE(f.back().gui);
}

TEST(RecordingRenderer, SurfacesNestAndAreLostByTheHook) {
    rt::RecordingRenderer r;
    const int a = r.surface_create(16, 16), b = r.surface_create(8, 8);
    EXPECT_EQ(r.surface_create(0, 5), -1);
    ASSERT_TRUE(r.surface_set_target(a));
    ASSERT_TRUE(r.surface_set_target(b));
    r.clear(0, 0);
    EXPECT_EQ(r.commands().back().target, b);
    // Targets form a stack: one reset goes back from b to a, not straight to the default target.
    r.surface_reset_target();
    r.clear(0, 0);
    EXPECT_EQ(r.commands().back().target, a);
    r.surface_reset_target();
    r.drop_surfaces();
    EXPECT_FALSE(r.surface_exists(a));
    EXPECT_FALSE(r.surface_set_target(b));
    EXPECT_TRUE(r.surface_exists(r.application_surface()));
    const int c = r.surface_create(4, 4);
    EXPECT_NE(c, a);  // ids are never reused, so a stale id cannot reach a new surface
    EXPECT_NE(c, b);
    r.surface_free(r.application_surface());  // refused
    EXPECT_TRUE(r.surface_exists(r.application_surface()));
}

TEST(RecordingRenderer, ShaderUniformsByName) {
    rt::RecordingRenderer r;
    const int sh = r.shader_create("shd_test", "");
    EXPECT_EQ(r.shader_find("shd_test"), sh);
    const int u = r.shader_uniform(sh, "u_colour");
    const float v[3] = {1, 0.5f, 0};
    r.shader_set_float(u, v);
    // Exact comparison works because 1, 0.5 and 0 have exact float values.
    EXPECT_EQ(r.uniform_value("shd_test", "u_colour"), (std::vector<float>{1, 0.5f, 0}));
    r.shader_set_float(-1, v);  // none is accepted
    r.shader_set(sh);
    r.draw_circle(1, 2, 3, 0, 1, false);
    EXPECT_EQ(r.commands().back().shader, sh);
}

}  // namespace
