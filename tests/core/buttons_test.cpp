// The button bases and the generic objects: press feedback, the click, handlers that hold a
// function or nothing, drawing in the world or the GUI, room-end clean-up.
#include "support/game_fixture.h"
#include "core/castomize_button.h"
#include "core/castomize_decoration.h"
#include "core/curves.h"
#include "core/parent_wiggle_button.h"
#include "runtime/anim/curve.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "touch_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace touch_test;

namespace {

// Buttons and decorations are driven by simulated touches and checked through their fields, the
// click count and the recorded drawing. This helper counts the test box's sprites in the last
// frame only, split into world and GUI, so its result does not add up over several steps. A
// handler that is set takes the place of one default action, and an unset one leaves that default
// running. The wiggle tests need the release curve as well, and load it before the button is made.
int draws(TouchGame& t, bool gui) {
    int n = 0;
    for (const rt::DrawCommand& c : t.rec->last_frame()) n += c.op == "sprite" && c.id == t.box && c.gui == gui;
    return n;
}

TEST(CastomizeButton, WithoutHandlersItShrinksAndClicksAndDoesNothingOnRelease) {
    TouchGame t;
    auto* b = t.make<castomize_button>(0, 0);
    t.down(0, 50, 50).step();
    // The click sounds on the press, one frame in, and the release further down adds none. The ten
    // steps that follow let the scale settle, as it moves over several frames.
    EXPECT_EQ(t.clicks(), 1);
    t.step(10);
    EXPECT_NEAR(b->draw_scale, 0.9, 0.001);
    t.up(0, 50, 50).step(10);
    EXPECT_NEAR(b->draw_scale, 1, 0.001);
    EXPECT_EQ(t.clicks(), 1);
    EXPECT_EQ(draws(t, false), 1);  // the standard drawing, in the world
    EXPECT_EQ(draws(t, true), 0);
}

TEST(CastomizeButton, ReleaseHandlerRunsOverTheButtonOrForEveryReleaseWhenAsked) {
    for (bool global_released : {false, true}) {
        TouchGame t;
        auto* b = t.make<castomize_button>(0, 0);
        b->global_released = global_released;
        int presses = 0, releases = 0;
        b->left_pressed_handler = [&](castomize_button& self) {
            ++presses;
            self.scale = 2;  // runs as the button
        };
        b->left_released_handler = [&](castomize_button&) { ++releases; };
        t.down(0, 50, 50).step();
        // The finger leaves the button before it is lifted, so only a button with global_released
        // hears this release.
        t.move(0, 400, 400).step();
        t.up(0, 400, 400).step();
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(b->scale, 2);
        EXPECT_EQ(t.clicks(), 0);  // a press handler replaces the click
        EXPECT_EQ(releases, global_released ? 1 : 0);
        // The second tap ends over the button and counts in both modes: from 0 to 1 without
        // global_released, from 1 to 2 with it.
        t.down(0, 50, 50).step();
        t.up(0, 50, 50).step();
        EXPECT_EQ(releases, global_released ? 2 : 1);
    }
}

TEST(CastomizeButton, DrawHandlersReplaceTheirPhaseOnly) {
    TouchGame t;
    auto* b = t.make<castomize_button>(0, 0);
    b->draw_in_gui = true;
    int world = 0;
    b->draw_handler = [&](castomize_button&) { ++world; };
    t.step(2);
    // The world handler runs once a frame even though the button itself is drawn in the GUI.
    EXPECT_EQ(world, 2);
    EXPECT_EQ(draws(t, true), 1);  // the standard drawing still runs in the GUI
    EXPECT_EQ(draws(t, false), 0);
    // An empty function still counts as a handler, so it silences the standard GUI drawing.
    b->draw_gui_handler = [](castomize_button&) {};
    t.step();
    EXPECT_EQ(draws(t, true), 0);
}

TEST(CastomizeButton, RoomEndDestroysItAndRunsItsDestroyHandler) {
    TouchGame t;
    auto* b = t.make<castomize_button>(0, 0);
    int destroyed = 0;
    b->destroy_handler = [&](castomize_button&) { ++destroyed; };
    auto* d = t.game.create<castomize_decoration>();
    d->destroy_handler = [&](castomize_decoration&) { ++destroyed; };
    // The room change happens during the next step, and the destroy handlers run as part of it.
    t.game.goto_room(51);
    t.step();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(t.game.count<castomize_button>() + t.game.count<castomize_decoration>(), 0u);
}

TEST(CastomizeButton, AsyncRepliesReachTheirHandlerWithTheReply) {
    TouchGame t;
    auto* b = t.make<castomize_button>(0, 0);
    std::string seen;
    b->async_dialog_handler = [&](castomize_button& self) { seen += "dialog:" + self.async_reply().get("id").text(); };
    rt::ValueMap m;
    m.set("id", "ask");
    t.game.post_async(rt::AsyncKind::dialog, rt::Value(m));
    // No social handler is set. This reply must be dropped rather than reach the dialog handler,
    // so the text seen holds one entry.
    t.game.post_async(rt::AsyncKind::social, rt::Value(m));
    t.step();
    EXPECT_EQ(seen, "dialog:ask");
}

TEST(CastomizeDecoration, HandlersOrThePlainDrawing) {
    TouchGame t;
    auto* d = t.game.create<castomize_decoration>(10, 20);
    d->sprite_index = t.box;
    int alarms = 0, steps = 0;
    d->alarm_0_handler = [&](castomize_decoration& self) {
        ++alarms;
        // A timer fires once for each time it is set. Setting it again here gives alarms in frames
        // 2, 4 and 6 of the six steps.
        self.set_timer(0, 2);  // a repeating timer restarts itself
    };
    d->step_handler = [&](castomize_decoration&) { ++steps; };
    d->set_timer(0, 2);
    t.step(6);
    EXPECT_EQ(alarms, 3);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(draws(t, false), 1);
    d->draw_in_gui = true;
    t.step();
    EXPECT_EQ(draws(t, false), 0);
    EXPECT_EQ(draws(t, true), 1);
}

TEST(WiggleButton, GrowsWhileHeldAndComesBackAlongTheCurveInAThirdOfASecond) {
    for (double fps : {30.0, 60.0}) {
        TouchGame t(fps);
        // The curve must be in the library before the button is created, because curve_id is
        // already expected to be valid right after that. It rises to 1.5 halfway and ends at 1, so
        // the way back overshoots and then settles.
        curves_of(t.game).load_value(*rt::json_read(R"({"curves": [{"name": "ac_button_release",
            "channels": [{"name": "c", "type": "linear", "points": [[0, 0], [0.5, 1.5], [1, 1]]}]}]})").value, "test");
        auto* b = t.make<parent_wiggle_button>(0, 0);
        EXPECT_EQ(b->image_speed, 0);
        EXPECT_GE(b->curve_id, 0);
        t.down(0, 50, 50).step(30);
        EXPECT_NEAR(b->draw_scale, 1.12, 1e-6);
        EXPECT_EQ(t.clicks(), 1);
        t.up(0, 50, 50).step();  // the first of the way back's frames
        // A third of a second is 10 frames at 30 fps and 20 at 60. The release step above was the
        // first and the step after the loop is the last, so the loop covers frames 2 to frames -
        // 1, where the curve must not have ended yet.
        const int frames = static_cast<int>(std::lround(fps / 3));
        double peak = 0;
        for (int i = 2; i < frames; ++i) {
            t.step();
            // This measures how far the scale has come down from 1.12. The plain way to rest is
            // 0.12, so more than that means a scale below 1; the curve's top of 1.5 would give
            // 0.18, a scale of 0.94.
            peak = std::max(peak, 1.12 - b->draw_scale);
            EXPECT_LT(b->curve_pos, 1) << fps << " frame " << i;
        }
        t.step();
        EXPECT_EQ(b->curve_pos, 1);
        EXPECT_NEAR(b->draw_scale, 1, 1e-9);
        EXPECT_GT(peak, 0.12);  // the overshoot of the curve: it wiggles past its rest
        t.step(5);
        EXPECT_NEAR(b->draw_scale, 1, 1e-9);
    }
}

TEST(WiggleButton, TheBundledReleaseCurveWigglesAndEndsAtRest) {
    testing_support::TestGame game;
    // The file service comes first so that the curve library can be read from the bundle.
    game.attach(std::make_unique<rt::Files>(rt::Paths{GAME_BUNDLE_DIR, GAME_BUNDLE_DIR}, game.log()));
    const rt::CurveLibrary& lib = curves_of(game);
    const rt::AnimCurve* c = lib.get(lib.index_of("ac_button_release"));
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->evaluate(0, 0), 0);
    EXPECT_DOUBLE_EQ(c->evaluate(0, 1), 1);
    double top = 0;
    // Sampling in steps of 0.01 finds the overshoot without fixing where in the curve it lies, so
    // the curve may be reshaped as long as it still passes 1.1.
    for (int i = 0; i <= 100; ++i) top = std::max(top, c->evaluate(0, i / 100.0));
    EXPECT_GT(top, 1.1);
}

}  // namespace
