/*
 * Measures how fast frames arrive under a particle load and sets the room speed from the result.
 * on_create starts the burst and the clock, on_step adds up one sample per frame, and
 * bench_rate_choice turns the sums into a rate, after which the object destroys itself. The global
 * is_low_perfomance_device is both input and output: once it is nonzero, the verdict is slow
 * whatever the sums say.
 */
#include "core/bench_object.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/main_controller.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/graphics.h"

#include <algorithm>

namespace {

rt::ParticleWorld* particles(rt::Game& game) { return game.service<rt::ParticleWorld>(); }

}  // namespace

double bench_budgets(double time_sum_us, double fps, double coef_framerate) {
    // The number of frames 0.7 s should hold, 42 at 60 fps. A time sum of 1400000 us is then about
    // 33333 us a frame, and with coef_framerate 0.5 that makes 2 budgets.
    const double n = fps * 0.7;
    if (n <= 0 || coef_framerate <= 0) return 0;
    return (time_sum_us / n) / coef_framerate / 33333;
}

bench_choice bench_rate_choice(double frame_sum, double time_sum_us, double fps, double coef_framerate,
                               double display_frequency, bool judged_slow) {
    bench_choice c;
    const double n = fps * 0.7;
    c.budgets = bench_budgets(time_sum_us, fps, coef_framerate);
    c.mean_fps = n > 0 ? frame_sum / n : 0;
    // The measured rate is divided by the budgets used: 60 fps at 2 budgets recommends 30. Zero
    // budgets means nothing usable was measured, so the display's own rate stands in.
    c.recommended = c.budgets > 0 ? c.mean_fps / c.budgets : display_frequency;
    c.slow = judged_slow || c.budgets > 5;
    // The inner max keeps the upper bound at 30 or more, since std::clamp is undefined when the
    // bounds cross, as they would with a display frequency of 0.
    c.rate = c.slow ? 30 : std::clamp(c.recommended, 30.0, std::max(30.0, display_frequency));
    return c;
}

void bench_object::declare_fields(rt::Fields<bench_object>& f) {
    f.add("benchmark_duration", &bench_object::benchmark_duration);
    f.add("benchmark_timer", &bench_object::benchmark_timer);
    f.add("first_frame_skiped", &bench_object::first_frame_skiped);
    f.add("progress", &bench_object::progress);
    f.add("goal", &bench_object::goal);
    f.add("step_increment", &bench_object::step_increment);
}

void bench_object::on_create() {
    rt::Game& G = game();
    // The debug mode's frame-cost overlay (a developer's desktop run has it on F6).
    if (globals_of(G).gameProgress.get("debug_mode_enable").truthy())
        if (rt::Graphics* gfx = G.service<rt::Graphics>()) gfx->set_pass_timing(G, true, true);
    const double fps = G.room_speed();
    benchmark_duration = 0.7;
    benchmark_timer = frame_sum = time_sum = 0;
    first_frame_skiped = false;
    progress = 0;
    goal = 1;
    // Sized so that progress goes from 0 to 1 in about 0.7 s of frames, 1/42 a step at 60 fps,
    // before the random factor in on_step.
    step_increment = 1 / (fps * 0.7);
    last_us_ = G.clock().now_us();
    // A sampler set beforehand is kept. The default captures this, which holds as long as the
    // function stays in its own object.
    if (!sampler) {
        sampler = [this](rt::Game& g) {
            const std::uint64_t now = g.clock().now_us();
            const double delta = static_cast<double>(now - last_us_);
            // Two readings at the same microsecond would divide by zero, so the room speed stands
            // in for the rate.
            last_us_ = now;
            // The loop's own work time is not measured apart from its wait, so the figure is
            // the rate the frames actually came at.
            return bench_sample{delta > 0 ? 1e6 / delta : g.room_speed(), delta};
        };
    }
    // Without a particle world the handles stay -1 and the timing still runs, only without the
    // load.
    if (rt::ParticleWorld* pw = particles(G)) {
        ps_bench = pw->system_create(100);
        pt_benchmark_test = pw->type_create();
        if (rt::ParticleType* t = pw->type(pt_benchmark_test)) {
            t->shape = rt::ParticleShape::sphere;
            t->set_size(1, 1, 0, 0);
            t->set_colour3(65535, 4235519, 255);
            t->set_alpha3(1, 1, 0);
            t->additive = false;
            // The particles live as many steps as the benchmark has frames, which keeps the load
            // up throughout.
            t->set_life(fps * 0.7, fps * 0.7);
            t->set_speed(0, 0, 0, 0);
            t->set_direction(0, 360, 0, 0);
        }
        pe_benchmark_test = pw->emitter_create(ps_bench);
        pw->emitter_region(pe_benchmark_test, {x - 512, x + 512, y - 5000 - 287, y - 5000 + 287});
        pw->emitter_burst(pe_benchmark_test, pt_benchmark_test, 5000);
    }
}

void bench_object::on_destroy() {
    rt::Game& G = game();
    if (rt::ParticleWorld* pw = particles(G)) {
        pw->emitter_destroy(pe_benchmark_test);
        pw->system_destroy(ps_bench);
        pw->type_destroy(pt_benchmark_test);
    }
}

void bench_object::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const double fps = G.room_speed();
    progress = std::min(goal, progress + step_increment * G.random().real(0.5, 1.5));
    if (!first_frame_skiped) {
        first_frame_skiped = true;
        // The sample is dropped: it covers the time since on_create, including the burst of 5000
        // particles, and would spoil the mean.
        sampler(G);  // starts the measured span
        return;
    }
    const bench_sample s = sampler(G);
    // This adds the nominal frame time, not the measured one, so the run is a fixed number of
    // frames that fits the divisor fps * 0.7. A slow device simply takes longer in real time.
    benchmark_timer += 1 / fps;
    frame_sum += s.fps_real;
    time_sum += s.delta_us;
    // The partial sum is already divided by the full frame count, so this early figure can only be
    // too low. Passing 5 budgets here is therefore final, as later frames only add to the sum.
    if (benchmark_timer >= 0.05 && g.is_low_perfomance_device == 0)
        g.is_low_perfomance_device = bench_budgets(time_sum, fps, g.coef_framerate) > 5 ? 1 : 0;
    if (benchmark_timer < benchmark_duration) return;

    const bench_choice c = bench_rate_choice(frame_sum, time_sum, fps, g.coef_framerate,
                                             g.display_frequency, g.is_low_perfomance_device != 0);
    if (c.slow) {
        g.is_low_perfomance_device = 1;
        sd(G, "LOW PERFORMANCE DEVICE");
    }
    const double mean_us = time_sum / (fps * 0.7);
    sd(G, rt::Value(rt::ValueList{"benchmark: mean frame", mean_us, "us", c.budgets, "budgets",
                                  "recommended fps", c.recommended, "mean fps", c.mean_fps,
                                  "frame rate", c.rate}));
    set_room_speed(G, c.rate);
    destroy();
}
