/*
 * Checks the help hand, the help circle and the developer keys that make them, with a fresh
 * ScreenGame for each scenario. Objects come from set_help, set_help_circle or developer_keys; the
 * tests then advance frames and read the objects' public fields. Timings are frame counts at 30 a
 * second. Where an object is expected to be destroyed, an rt::Ref taken beforehand is tested
 * instead of the raw pointer.
 */
#include "screens_fixture.h"

#include "devtools/developer_keys.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "vehicle/race_pause_menu.h"

#include "runtime/gfx/recording_renderer.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace screens_test;

namespace {

TEST(HelpHand, UnusablePointsMakeNoHandAndSayWhy) {
    ScreenGame sg;
    struct row {
        rt::Value points;
        const char* line;
    };
    const row rows[] = {
        {rt::Value(5), "Not array!"},
        {rt::Value::list(), "Array empty!"},
        {rt::Value(rt::ValueList{7}), "Array not contain [x,y]!"},
    };
    EXPECT_EQ(set_help(sg.g()), nullptr);
    EXPECT_TRUE(sg.logged("Need more arguments!"));
    for (const row& r : rows) {
        EXPECT_EQ(set_help(sg.g(), r.points), nullptr);
        EXPECT_TRUE(sg.logged(r.line)) << r.line;
    }
    EXPECT_EQ(sg.g().count<help_hand>(), 0u);
    // A flat pair of numbers counts as one point, while a list of pairs, as in the drag test,
    // makes a path.
    help_hand* tap = set_help(sg.g(), rt::Value(rt::ValueList{100, 200}));
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->point_array.size(), 1u);
}

TEST(HelpHand, ADragPressesGlidesReleasesAndARepeatComesBackAfterFiveSeconds) {
    ScreenGame sg;
    const rt::Value points(rt::ValueList{rt::Value(rt::ValueList{100, 100}), rt::Value(rt::ValueList{400, 100})});
    help_hand* h = set_help(sg.g(), points, true, 30, true)->help_in_GUI();
    EXPECT_EQ(h->timeout, 30);
    h->set_timeout(12);  // frames as they stand
    sg.step(12);
    EXPECT_EQ(h->image_alpha, 0);
    sg.step(11);  // fades in over ten frames
    EXPECT_EQ(h->drag, 1);
    sg.step_until([&] { return h->targ_point == 1; }, 100);
    EXPECT_DOUBLE_EQ(h->scale, 0.85);
    // Counts the frames between the two values of targ_point, so the glide is timed apart from the
    // wait and the press before it.
    const int glide = sg.step_until([&] { return h->targ_point == 2; }, 100);
    EXPECT_NEAR(glide, 30, 1);  // one second
    EXPECT_DOUBLE_EQ(h->x, 400);
    sg.step_until([&] { return h->hide > 0.5; }, 100);
    EXPECT_DOUBLE_EQ(h->scale, 1);
    sg.step(11);
    EXPECT_EQ(h->x, 100);  // back at the start, waiting
    // Five seconds at 30 frames each make 150; the tolerance allows for a step already counted
    // off.
    EXPECT_NEAR(h->timeout, 150, 1);
    EXPECT_TRUE(h->alive());
    // Frozen while the pause menu is open.
    sg.g().create<race_pause_menu_play_btn>(640, 360, -500);
    // Had the countdown gone on, 20 steps would have taken 20 off this value.
    const double t = h->timeout;
    sg.step(20);
    EXPECT_EQ(h->timeout, t);
}

TEST(HelpHand, ATapHandFadesOutAndGoesWithoutRepeat) {
    ScreenGame sg;
    help_hand* h = set_help(sg.g(), rt::Value(rt::ValueList{100, 100}));
    // Taken while the hand is alive: after the last steps h may dangle, and only the Ref can tell
    // that it is gone.
    rt::Ref<help_hand> ref(h);
    sg.step(11);
    EXPECT_EQ(h->click, 1);
    sg.step(39 + 11);
    EXPECT_FALSE(ref.get());
}

TEST(HelpCircle, FadesInPulsesFollowsAndANewOneFadesTheOldOut) {
    ScreenGame sg;
    help_circle* c = set_help_circle(sg.g(), {200, 300}, 0.5, 0.2);
    sg.step(17);
    // Each step adds 0.5 * 0.03 = 0.015, so 17 steps give 0.255. The full 0.5 needs 34 steps,
    // which the 20 that follow pass.
    EXPECT_NEAR(c->alpha, 0.5 * 17 * 0.03, 1e-9);
    sg.step(20);
    EXPECT_EQ(c->state, help_circle::idle_circle);
    EXPECT_DOUBLE_EQ(c->alpha, 0.5);
    rt::Instance* box = sg.g().create<rt::Instance>(500, 250);
    // The circle takes the box's position within one step, without easing: x goes from 200
    // straight to 500, then to 520.
    c->object_for_pursuit_id = box;
    sg.step();
    EXPECT_DOUBLE_EQ(c->circle_position[0], 500);
    box->x = 520;
    sg.step();
    EXPECT_DOUBLE_EQ(c->circle_position[0], 520);
    rt::Ref<help_circle> old(c);
    help_circle* next = set_help_circle(sg.g(), {900, 100}, 0.4, 0.27);
    sg.step(10);
    EXPECT_FALSE(old.get());
    EXPECT_EQ(next->state, help_circle::circle_narrow_down);
    EXPECT_DOUBLE_EQ(next->circle_position[0], 900);
}

// The even dark and the shader's square darken each pixel of the screen once: no seam shows
// through and no strip is darkened twice; the soft edge lies inside the square wherever it is
// on the screen. Both are drawn, the square through the spotlight's shader.
TEST(HelpCircle, TheDarkCoversTheScreenOnceWithTheSoftEdgeInTheShadersSquare) {
    struct Case {
        double x, y, radius;
    };
    // In turn: mid-screen, near the bottom left corner, centred off the screen but reaching into
    // it, wholly outside, and so wide that the soft edge passes every side.
    for (const Case& k : {Case{640, 360, 0.2}, Case{5, 700, 0.27}, Case{1300, -40, 0.2}, Case{3000, 360, 0.2},
                          Case{640, 360, 2}}) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y << ", radius " << k.radius);
        ScreenGame sg;
        help_circle* c = set_help_circle(sg.g(), {k.x, k.y}, 0.5, k.radius);
        sg.step(40);
        const help_circle::spotlight_parts p = c->parts();
        std::vector<std::array<double, 4>> all = p.flat;
        // An empty square is left out, as it would fail the checks below that each piece has a
        // positive width and height.
        if (p.inner[2] > p.inner[0]) all.push_back(p.inner);
        double area = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& a = all[i];
            EXPECT_LT(a[0], a[2]);
            EXPECT_LT(a[1], a[3]);
            area += (a[2] - a[0]) * (a[3] - a[1]);
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const auto& b = all[j];
                // Two rectangles, held as left, top, right, bottom, are apart if one ends where
                // the other begins or earlier on either axis. Touching edges are allowed.
                EXPECT_TRUE(a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1]) << i << " overlaps " << j;
            }
        }
        EXPECT_DOUBLE_EQ(area, 1280.0 * 720.0);
        // The soft edge's reach in pixels, the radius being a share of the screen's height: a
        // circle_radius of 0.2 gives (0.236 + 0.005) * 720 = 173.52.
        const double edge = (c->circle_radius * 1.18 + 0.005) * 720;
        const double l = std::max(0.0, k.x - edge), r = std::min(1280.0, k.x + edge);
        const double t = std::max(0.0, k.y - edge), b = std::min(720.0, k.y + edge);
        // Clipped to the screen, the reach is empty for a circle far outside: at x 3000, l is over
        // 1280 while r stops at 1280, and the square has nothing to contain.
        if (l < r && t < b) {
            EXPECT_LE(p.inner[0], l);
            EXPECT_GE(p.inner[2], r);
            EXPECT_LE(p.inner[1], t);
            EXPECT_GE(p.inner[3], b);
        }
        sg.step();
        auto* rec = dynamic_cast<rt::RecordingRenderer*>(sg.g().service<rt::Renderer>());
        ASSERT_TRUE(rec);
        const int shader = rec->shader_find("shd_emphasizing_circle");
        int square = 0, even = 0;
        for (const rt::DrawCommand& d : rec->last_frame()) {
            if (d.op != "vertices" || !d.gui) continue;
            (d.shader == shader ? square : even) += 1;
        }
        // Holds both ways: the shader must draw when the square has a width, and must not when it
        // is empty.
        EXPECT_EQ(square > 0, p.inner[2] > p.inner[0]);
        EXPECT_EQ(even > 0, !p.flat.empty());
    }
}

TEST(HelpKeys, WithTheDeveloperKeysHMakesAHandAndIASpotlightAtTheMouse) {
    ScreenGame sg;
    sg.glob().developer = true;
    sg.queue(rt::InputEvent::Kind::move, 300, 200);
    sg.queue(rt::InputEvent::Kind::key, 0, 0, 'H');
    sg.queue(rt::InputEvent::Kind::key, 0, 0, 'I');
    // The step takes in the queued move and keys; developer_keys is called after it, so that it
    // finds them.
    sg.step();
    developer_keys(sg.g());
    help_hand* h = sg.g().first<help_hand>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->help_gui, 1);
    EXPECT_DOUBLE_EQ(h->x, 300);
    help_circle* c = sg.g().first<help_circle>();
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->circle_position[1], 200);
    EXPECT_DOUBLE_EQ(c->alpha_draw_c, 0.5);
    EXPECT_DOUBLE_EQ(c->min_radius, 0.2);
}

}  // namespace
