// bench_object: the frame-rate benchmark of the first main menu. For 0.7 s of frame time it
// draws 5000 particles far outside the view and measures the frames, then judges whether the
// device is slow and sets the frame rate once more. It shows nothing and takes no touches:
// the map under it answers from the first frame.
#pragma once

#include "runtime/kernel/game.h"

#include <functional>

// One measured frame: the runtime's uncapped frames-per-second figure and the frame's length.
struct bench_sample {
    double fps_real = 0;
    double delta_us = 0;
};

// The verdict over the sums of a complete run.
struct bench_choice {
    bool slow = false;
    double mean_fps = 0;
    double budgets = 0;  // mean frame length in frame budgets
    double recommended = 0;
    double rate = 30;    // the frame rate to set
};

// The mean frame length in budgets, A = (D / n) / coef_framerate / 33333, n = fps x 0.7.
double bench_budgets(double time_sum_us, double fps, double coef_framerate);
bench_choice bench_rate_choice(double frame_sum, double time_sum_us, double fps, double coef_framerate,
                               double display_frequency, bool judged_slow);

class bench_object : public rt::Instance {
    RT_OBJECT(bench_object, rt::Instance)
public:
    double benchmark_duration = 0.7;
    double benchmark_timer = 0;
    double frame_sum = 0, time_sum = 0;
    bool first_frame_skiped = false;
    double progress = 0, goal = 1, step_increment = 0;
    int ps_bench = -1, pt_benchmark_test = -1, pe_benchmark_test = -1;

    // Where the figures come from; by default the game's clock (in headless runs the
    // simulated one, so the verdict repeats exactly).
    std::function<bench_sample(rt::Game&)> sampler;

    static void declare_fields(rt::Fields<bench_object>& f);

    void on_create() override;
    void on_destroy() override;
    void on_step() override;

private:
    std::uint64_t last_us_ = 0;
};
