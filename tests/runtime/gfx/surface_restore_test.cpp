// The drop hook throws every surface away between frames; a game object that keeps a
// surface finds it gone, makes it again and redraws it, on both backends.
#include "support/game_fixture.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Keeps a 32 x 32 panel with a red square and draws it every frame.
class panel_keeper : public rt::Instance {
    RT_OBJECT(panel_keeper, rt::Instance)
public:
    int surface = -1;
    int rebuilt = 0;
    void on_draw() override {
        rt::Renderer& r = game().service<rt::Graphics>()->renderer();
        if (!r.surface_exists(surface)) {
            surface = r.surface_create(32, 32);
            ++rebuilt;
            ASSERT_TRUE(r.surface_set_target(surface));
            r.clear(0, 0);
            r.draw_rectangle(8, 8, 24, 24, 0x0000FF, 1, false);
            r.surface_reset_target();
        }
        r.draw_surface({.surface = surface, .x = 0, .y = 0});
    }
};

void run_restore(std::unique_ptr<rt::Renderer> renderer, rt::GlRenderer* gl) {
    testing_support::TestGame game;
    auto& gfx = rt::attach_graphics(game, std::move(renderer));
    gfx.view() = rt::View{0, 0, 64, 64};
    game.classes().add<panel_keeper>();
    rt::RoomDef room;
    room.number = 0;
    room.name = "rm_surfaces";
    game.add_room(std::move(room));
    game.start(0);
    auto* p = game.create<panel_keeper>();
    game.step_frame();
    game.step_frame();
    EXPECT_EQ(p->rebuilt, 1);  // kept while nothing is lost
    gfx.drop_surfaces_each_frame = true;
    game.step_frame();  // the hook drops them after this frame is drawn
    EXPECT_EQ(p->rebuilt, 1);
    for (int i = 0; i < 3; ++i) {
        const int before = p->surface;
        game.step_frame();
        EXPECT_NE(p->surface, before);
        if (gl) {  // the restored panel is on screen
            rt::Image img;
            ASSERT_TRUE(gl->read_display(img));
            EXPECT_EQ(img.at(16, 16)[0], 255);
            EXPECT_EQ(img.at(16, 16)[2], 0);
            EXPECT_EQ(img.at(2, 2)[0], 0);
        }
    }
    EXPECT_EQ(p->rebuilt, 4);
    EXPECT_FALSE(gfx.renderer().surface_exists(p->surface));  // dropped again after the last frame
    EXPECT_TRUE(gfx.renderer().surface_exists(gfx.renderer().application_surface()));
}

TEST(SurfaceRestore, DroppedSurfacesAreDetectedAndRebuiltRecording) {
    run_restore(std::make_unique<rt::RecordingRenderer>(), nullptr);
}

TEST(SurfaceRestore, DroppedSurfacesAreDetectedAndRebuiltGl) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rt::GlRendererDef def;
    def.width = def.height = 64;
    def.hidden = true;
    std::string err;
    auto gl = rt::GlRenderer::create(def, nullptr, err);
    ASSERT_TRUE(gl) << err;
    rt::GlRenderer* raw = gl.get();
    run_restore(std::move(gl), raw);
}

}  // namespace
