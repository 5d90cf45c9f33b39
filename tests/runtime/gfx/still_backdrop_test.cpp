// A modal window over a paused scene keeps the picture drawn under it and shows it still: on
// the OpenGL backend headless, the frames after the hold run none of the draw events the
// picture stands in for, look the same, and go back to drawing everything once the window
// is gone.
#include "support/gl_game.h"
#include "support/temp_dir.h"
#include "runtime/gfx/image.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts its draw events; `paint` draws in the world and in the GUI.
class layer : public rt::Instance {
    RT_OBJECT(layer, rt::Instance)
public:
    int world = 0, gui = 0, gui_end = 0;
    std::function<void(rt::Renderer&)> paint_world, paint_gui;
    void on_draw() override {
        ++world;
        if (paint_world) paint_world(game().service<rt::Graphics>()->renderer());
    }
    void on_gui_draw() override {
        ++gui;
        if (paint_gui) paint_gui(game().service<rt::Graphics>()->renderer());
    }
    void on_gui_draw_end() override { ++gui_end; }
};

// The window: dims what is under it unless that is the kept picture, then keeps it.
class modal : public layer {
    RT_OBJECT(modal, layer)
public:
    bool held = false;
    void on_gui_draw() override {
        rt::Graphics& g = *game().service<rt::Graphics>();
        if (!g.still_shown()) {
            g.renderer().draw_rectangle(0, 0, 64, 48, 0x000000, 0.5, false);
            held = g.hold_still(game(), *this, rt::DrawEvent::gui_draw);
        }
        g.renderer().draw_rectangle(24, 16, 40, 32, 0xFFFFFF, 1, false);
        layer::on_gui_draw();
    }
};

// In a hidden window (headless) and in a shown one, whose frame is drawn straight into it.
struct Still : ::testing::TestWithParam<bool> {
    testing_support::GlGame gl{64, 48, GetParam()};
    rt::Game& game = gl.game;
    rt::Graphics* gfx = gl.gfx;
    layer *scene = nullptr, *under = nullptr, *over = nullptr;
    int moved = 0;  // the scene moves every frame it is drawn

    void SetUp() override {
        ASSERT_TRUE(gfx);
        gfx->view() = rt::View{0, 0, 64, 48};
        game.classes().add<layer>();
        game.classes().add<modal>();
        rt::RoomDef room;
        room.number = 0;
        room.name = "rm_test";
        room.width = 64;
        room.height = 48;
        game.add_room(room);
        room.number = 1;
        room.name = "rm_other";
        game.add_room(std::move(room));
        game.start(0);
        scene = game.create<layer>(0, 0, 10);
        scene->paint_world = [this](rt::Renderer& r) {
            r.draw_rectangle(0, 0, 64, 48, 0x808080, 1, false);
            r.draw_rectangle(moved % 48, 0, moved % 48 + 8, 8, 0xFF0000, 1, false);
            ++moved;
        };
        under = game.create<layer>(0, 0, 0);
        under->paint_gui = [](rt::Renderer& r) { r.draw_rectangle(0, 40, 64, 48, 0x00FF00, 1, false); };
        over = game.create<layer>(0, 0, -200);
        over->paint_gui = [](rt::Renderer& r) { r.draw_rectangle(0, 0, 8, 8, 0x0000FF, 1, false); };
    }
    // The frame as shown (a shown window's picture is read before it is presented).
    rt::Image frame() {
        const std::string shot = (dir / "shot.png").string();
        gfx->screenshots = {{static_cast<long>(game.current_frame()), shot}};
        game.step_frame();
        rt::Image img;
        EXPECT_EQ(rt::load_png(shot, img), "");
        return img;
    }
    std::filesystem::path dir = testing_support::fresh_folder("still_backdrop");
    void TearDown() override { std::filesystem::remove_all(dir); }
};

std::uint32_t rgb(const rt::Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

TEST_P(Still, FramesUnderAHeldPictureRunOnlyTheDrawsAfterItsHolderAndLookTheSame) {
    frame();
    modal* w = game.create<modal>(0, 0, -100);
    const rt::Image taken = frame();  // drawn in full, and kept
    ASSERT_TRUE(w->held);
    EXPECT_FALSE(gfx->still_shown());
    EXPECT_EQ(rgb(taken, 60, 44), 0x007F00u);  // the GUI under the window, dimmed
    EXPECT_EQ(rgb(taken, 4, 4), 0xFF0000u);    // nearer than the window: not dimmed
    const int world = scene->world, gui = under->gui, gui_end = under->gui_end;
    for (int i = 0; i < 3; ++i) {
        const rt::Image still = frame();
        EXPECT_TRUE(gfx->still_shown());
        EXPECT_EQ(still.pixels, taken.pixels) << "frame " << i;
    }
    // The world and the GUI under the window are in the picture; later phases still run.
    EXPECT_EQ(scene->world, world);
    EXPECT_EQ(under->gui, gui);
    EXPECT_EQ(under->gui_end, gui_end + 3);
    EXPECT_EQ(over->gui, gui + 3);
    EXPECT_EQ(w->gui, 4);

    w->destroy();
    const rt::Image after = frame();
    EXPECT_FALSE(gfx->still_shown());
    EXPECT_EQ(scene->world, world + 1);
    EXPECT_EQ(rgb(after, 60, 44), 0x00FF00u);  // undimmed again
    EXPECT_NE(after.pixels, taken.pixels);
}

TEST_P(Still, AHeadlessFrameNobodyLooksAtIsNotKeptTheNextOneIsAndARoomChangeLetsGo) {
    gfx->headless = true;  // no screenshot asked: the display may skip the world
    game.step_frame();
    modal* w = game.create<modal>(0, 0, -100);
    game.step_frame();
    EXPECT_FALSE(w->held);
    game.step_frame();
    EXPECT_TRUE(w->held);
    const int world = scene->world;
    game.step_frame();
    EXPECT_TRUE(gfx->still_shown());
    EXPECT_EQ(scene->world, world);

    // The window outlives the room (persistent): the picture of the old room goes with it,
    // and the new room's first frame is drawn in full (the window asks for a new one then).
    w->persistent = true;
    game.goto_room(1);
    game.step_frame();  // the change comes at its end
    game.step_frame();
    EXPECT_FALSE(gfx->still_shown());
    EXPECT_FALSE(game.draws_held());
}

INSTANTIATE_TEST_SUITE_P(Window, Still, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "hidden" : "shown"; });

}  // namespace
