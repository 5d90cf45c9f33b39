// The frame-rate benchmark: its verdict from the measured sums, and the run itself, which
// leaves the touches to the screen under it.
#include "core/bench_object.h"
#include "core/main_controller.h"
#include "touch_fixture.h"

#include <gtest/gtest.h>

using namespace touch_test;

namespace {

// The step from measured sums to a frame rate is tested first through the pure bench_rate_choice,
// then by running bench_object in a game until it removes itself. During the run the sampler
// supplies the measurements, and the verdict is read back from the globals and the room speed. The
// last test sets no sampler and relies on the simulated clock.
TEST(BenchRateChoice, SlowDevicesGetThirtyElseTheMeasuredRateWithinLimits) {
    const double fps = 60, coef = 0.5, n = fps * 0.7;
    const double budget_us = 1e6 / fps;
    const struct {
        const char* what;
        double mean_fps, budgets, display, rate;
        bool slow;
    } cases[] = {
        {"six budgets a frame, whatever the recommendation", 500, 6, 60, 30, true},
        {"fast: never above the display", 400, 1, 60, 60, false},
        {"fast on a 120 Hz display", 100, 1, 120, 100, false},
        {"never below 30", 40, 2, 60, 30, false},
        {"in between: not rounded", 90, 1.25, 120, 72, false},
    };
    for (const auto& c : cases) {
        // The function takes sums over the run, not means, so each mean is multiplied by n = 60 x
        // 0.7 = 42 frames. One budget is 1e6 / 60 = 16667 us, which makes 700000 us for a device
        // that just keeps up.
        const bench_choice b = bench_rate_choice(c.mean_fps * n, c.budgets * budget_us * n, fps, coef,
                                                 c.display, false);
        EXPECT_EQ(b.slow, c.slow) << c.what;
        EXPECT_NEAR(b.budgets, c.budgets, 1e-4) << c.what;
        EXPECT_NEAR(b.rate, c.rate, 0.01) << c.what;
    }
    // A device judged slow early stays slow.
    EXPECT_EQ(bench_rate_choice(400 * n, budget_us * n, fps, coef, 60, true).rate, 30);
}

TEST(BenchObject, RunsForSevenTenthsOfASecondAndLosesNoTouch) {
    for (double frame_budgets : {1.0, 6.0}) {
        TouchGame t(60);
        globals_of(t.game).display_frequency = 60;
        probe* b = t.make(0, 0);
        auto* bench = t.game.create<bench_object>();
        // At 60 fps one budget gives 16667 us and 240 fps, which the display limits to 60. Six
        // budgets give 100000 us and 40 fps, which is judged slow.
        bench->sampler = [frame_budgets](rt::Game& g) {
            const double us = frame_budgets * 1e6 / g.room_speed();
            return bench_sample{1e6 / us * 4, us};  // uncapped: four times the frames it shows
        };
        EXPECT_TRUE(t.pool->enable);
        t.down(0, 50, 50).step();
        t.up(0, 50, 50).step();
        EXPECT_FALSE(b->events.empty());  // the tap reached the button under it
        // The press and the release above each took a frame of the run, so counting starts at 2.
        // The bound of 200 ends the loop if the object never goes away.
        int frames = 2;
        while (t.game.count<bench_object>() && frames < 200) {
            t.step();
            ++frames;
        }
        EXPECT_EQ(frames, 43) << frame_budgets;  // one skipped frame, then 0.7 s at 60 fps
        EXPECT_TRUE(t.pool->enable);
        const bool slow = frame_budgets > 5;
        EXPECT_EQ(globals_of(t.game).is_low_perfomance_device, slow ? 1 : 0);
        EXPECT_NEAR(t.game.room_speed(), slow ? 30 : 60, 0.01);
        // The coefficient is relative to 30 fps, so it is 1 on the slow device and 0.5 at 60.
        EXPECT_NEAR(globals_of(t.game).coef_framerate, 30 / t.game.room_speed(), 1e-9);
    }
}

TEST(BenchObject, HeadlessVerdictRepeatsFromTheSimulatedClock) {
    TouchGame t(60);
    globals_of(t.game).display_frequency = 60;
    t.game.create<bench_object>();
    // 50 frames are more than the 43 the run takes.
    t.step(50);
    EXPECT_EQ(t.game.count<bench_object>(), 0u);
    EXPECT_EQ(globals_of(t.game).is_low_perfomance_device, 0);
    EXPECT_NEAR(t.game.room_speed(), 60, 0.01);
}

}  // namespace
