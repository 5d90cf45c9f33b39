/*
 * Checks the picture of the wrecked truck through the draw commands it records, not through
 * pixels. Each test creates truck parts in the game, lets snapshot collect them, and then counts
 * or measures what draw sends to the recording renderer. State changed after the snapshot must
 * still show in the next draw.
 */
#include "screens_fixture.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/recording_renderer.h"
#include "screens/wreck_picture.h"
#include "vehicle/car.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/truck_state.h"

#include <cmath>

using namespace screens_test;

namespace {

struct Wreck : ::testing::Test {
    ScreenGame sg;
    rt::RecordingRenderer* rec = nullptr;
    // Shared by every panel, so the number of "surface" commands is the number of panels drawn.
    int surface = -1;

    void SetUp() override {
        rec = dynamic_cast<rt::RecordingRenderer*>(renderer_of(sg.g()));
        surface = rec->surface_create(256, 256);
    }
    // A panel is on the truck, knocked off, or, with both flags false, already gone before the
    // snapshot.
    car_parts* panel(double depth, bool attached, bool knocked_off, double angle = 0) {
        car_parts* p = sg.g().create<car_parts>(0, 0, depth);
        p->joint = attached ? 7 : rt::no_joint;
        p->is_end_destroyed = knocked_off ? 1 : 0;
        p->surface_texture = surface;
        p->texture_width = p->texture_height = 40;
        p->max_add_angle = angle;
        return p;
    }
    // Tyre and rim use the same sprite, so one drawn wheel gives two commands with that name.
    new_wheel* wheel(bool front) {
        new_wheel* w = sg.g().create<new_wheel>(0, 0, -10);
        w->wheel_sprite_exists = 1;
        w->wheel_sprite = w->wheel_disk = sprite_named(sg.g(), "spr_coin_icon");
        (front ? w->is_front : w->is_back) = 1;
        w->x_shift_draw = front ? 100 : -100;
        return w;
    }
    std::vector<rt::DrawCommand> drawn(const wreck_picture& pic, double scale = 1) {
        // Commands from earlier draws are dropped, so a test counts only this picture.
        rec->clear_commands();
        pic.draw(sg.g(), {500, 400, scale, -1});
        return rec->commands();
    }
};

TEST_F(Wreck, HoldsTheTruckItsPanelsOnOrKnockedOffAndItsWheelsDeepestFirst) {
    sg.g().create<car_>(0, 0, 0);
    car_parts* on = panel(5, true, false);
    panel(20, false, false);  // fell off before the window opened
    car_parts* off = panel(30, false, true);
    wheel(false);
    wreck_picture pic;
    pic.snapshot(sg.g());
    // Five objects were created; the panel at depth 20 is left out, and the others have depths 30,
    // 5, 0 and -10.
    ASSERT_EQ(pic.list_draw_destroyed_car.size(), 4u);
    EXPECT_EQ(pic.list_draw_destroyed_car[0].get(), off);
    EXPECT_EQ(pic.list_draw_destroyed_car[1].get(), on);
    auto surfaces = [&](const std::vector<rt::DrawCommand>& c) {
        return std::count_if(c.begin(), c.end(), [](const rt::DrawCommand& d) { return d.op == "surface"; });
    };
    EXPECT_EQ(surfaces(drawn(pic)), 2);
    // A panel that comes off while the window is open is gone from the next picture.
    on->joint = rt::no_joint;
    EXPECT_EQ(surfaces(drawn(pic)), 1);
}

TEST_F(Wreck, WithoutItsFrontWheelTheTruckTiltsNoseDownAndTheWheelIsNotDrawn) {
    sg.g().create<car_>(0, 0, 0);
    wheel(false);
    wheel(true);
    wreck_picture pic;
    pic.snapshot(sg.g());
    auto wheels = [&](const std::vector<rt::DrawCommand>& c) {
        std::vector<rt::DrawCommand> out;
        for (const auto& d : c)
            if (d.op == "sprite" && d.name == "spr_coin_icon") out.push_back(d);
        return out;
    };
    EXPECT_EQ(wheels(drawn(pic)).size(), 4u);  // tyre and rim of both
    // Set after the snapshot, so draw itself has to read the flag.
    truck_state_of(sg.g()).car_without_front_wheel = 1;
    const auto tilted = wheels(drawn(pic));
    ASSERT_EQ(tilted.size(), 2u);
    // Turned by 7 degrees clockwise on screen about the anchor.
    const rt::Matrix want = rt::Matrix::translation(500, 400) * rt::Matrix::rotation(-7);
    EXPECT_NEAR(tilted[0].matrix.a, want.a, 1e-12);
    EXPECT_NEAR(tilted[0].matrix.b, want.b, 1e-12);
    EXPECT_DOUBLE_EQ(tilted[0].matrix.tx, 500);
    // The x of -100 identifies the back wheel; the shift stays unturned because the matrix carries
    // the tilt.
    EXPECT_DOUBLE_EQ(tilted[0].x, -100);
    // A matrix left turned would tilt whatever is drawn next.
    EXPECT_TRUE(renderer_of(sg.g())->world_matrix().is_identity());
}

TEST_F(Wreck, EveryPanelTightOrLooseTakesThePictureScale) {
    panel(1, true, false, 0);
    panel(2, true, false, 12);
    wreck_picture pic;
    pic.snapshot(sg.g());
    int n = 0;
    for (const auto& d : drawn(pic, 0.7))
        if (d.op == "surface") {
            EXPECT_DOUBLE_EQ(d.xscale, 0.7);
            ++n;
        }
    // Guards against the loop passing because no panel was drawn.
    EXPECT_EQ(n, 2);
}

}  // namespace
