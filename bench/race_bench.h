// The set-up the race benches share: the real game headless at 1280 x 720 on offscreen OpenGL,
// level 1 entered from the garage with a tap on Start, and a second of driving.
#pragma once

#include "app/graphics_setup.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "app/game_setup.h"
#include "runtime/gfx/renderer.h"
#include "runtime/kernel/game.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// How the race is driven and drawn besides the tap on Start.
struct RaceInput {
    bool held = false;        // fire and nitro held from frame 50 on, as the autopilot holds them
    std::string world_scale;  // the game's --world-scale; empty: the driver's own
    std::string size = "1280x720";
    std::function<void()> every_frame;  // before every frame of the way into the race
};

// False (with a line on stderr) when the game cannot start or the race does not begin.
inline bool start_race(rt::Game& game, const std::filesystem::path& dir, int level, const RaceInput& in = {}) {
    std::filesystem::create_directories(dir / "save");
    {
        std::ofstream input(dir / "input.txt");
        input << "30 down 0 180 705\n32 up 0 180 705\n";
        if (in.held) input << "50 down 1 1338 760\n55 down 3 280 770\n";
    }
    std::vector<std::string> args = {"--headless", "--room", "0", "--level", std::to_string(level), "--size", in.size,
                                     "--data", GAME_BUNDLE_DIR, "--save", (dir / "save").string(),
                                     "--input", (dir / "input.txt").string()};
    if (!in.world_scale.empty()) args.insert(args.end(), {"--world-scale", in.world_scale});
    app::ParseResult parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "bench: %s\n", parsed.error.c_str());
        return false;
    }
    game.log().set_sink([](rt::Log::Level, std::string_view) {});
    game.clock().set_simulated(true);
    game.random().fix_seed(1);
    if (!app::attach_platform(game, parsed.options) || !app::attach_graphics(game, parsed.options)) return false;
    game.start(setup_game(game, parsed.options));
    for (int i = 0; i < 2000; ++i) {
        if (in.every_frame) in.every_frame();
        game.step_frame();
        const truckRace_* t = game.first<truckRace_>();
        if (game.room() == rm_race_2 && t && t->started > 0.5 && game.frame() > 120) return true;
    }
    std::fprintf(stderr, "bench: the race did not start\n");
    return false;
}

inline bool start_level1_race(rt::Game& game, const std::filesystem::path& dir) { return start_race(game, dir, 1); }

inline double pct(const std::vector<double>& v, double p) { return v[static_cast<std::size_t>(p * (v.size() - 1))]; }

// Process CPU time (all threads, the driver's too) and wall time, in milliseconds.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
inline double wall_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The machine's load averages: other work inflates wall times much more than CPU times.
inline std::string load() {
    std::ifstream f("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    f >> a >> b >> c;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f on %u cores", a, b, c, std::max(1u, std::thread::hardware_concurrency()));
    return buf;
}

// The cost view's split by pass, summed over frames timed with Graphics::set_pass_timing.
struct PassTable {
    std::map<std::string, rt::PassCost> sum;
    std::vector<std::string> order;
    int frames = 0;
    void add(const rt::Renderer& r) {
        ++frames;
        for (const rt::PassCost& c : r.pass_costs()) {
            auto [it, fresh] = sum.try_emplace(c.name, rt::PassCost{c.name, 0, 0, 0, 0});
            if (fresh) order.push_back(c.name);
            it->second.cpu_ms += c.cpu_ms;
            it->second.wall_ms += c.wall_ms;
            it->second.gpu_ms += std::max(0.0, c.gpu_ms);
            it->second.draw_calls += c.draw_calls;
        }
    }
    // Mean per frame, dearest first; passes under `floor_ms` a frame are left out.
    void print(double floor_ms = 0.005) {
        constexpr double budget_ms = 1000.0 / 60;
        double total = 0;
        for (const auto& [name, c] : sum) total += c.cpu_ms;
        std::printf("    %9s %7s %7s %9s %6s  %s\n", "CPU ms", "share", "budget", "GPU ms", "draws", "pass");
        std::sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
            return sum[a].cpu_ms > sum[b].cpu_ms;
        });
        const double n = std::max(1, frames);
        for (const std::string& name : order) {
            const rt::PassCost& c = sum[name];
            if (c.cpu_ms / n < floor_ms) continue;
            std::printf("    %9.2f %6.1f%% %6.1f%% %9.2f %6.1f  %s\n", c.cpu_ms / n, c.cpu_ms / total * 100,
                        c.cpu_ms / n / budget_ms * 100, c.gpu_ms / n, c.draw_calls / n, name.c_str());
        }
        std::printf("    %9.2f %6.1f%% %6.1f%%                   all passes\n", total / n, 100.0,
                    total / n / budget_ms * 100);
    }
};

// A frame with a load on screen against the same frame without it, in alternating rounds, so
// that a machine busier in one half of the run counts in both.
struct LoadRounds {
    int rounds = 6;
    int settle_frames = 10;  // untimed, after the load is put on
    std::function<void()> every_frame;   // before every frame (holds the truck still)
    std::function<void()> put_on;        // once a round, before the settling frames
    std::function<void()> keep_on;       // before every loaded frame, settling ones too
    std::function<void()> after_loaded;  // after every timed loaded frame
    std::function<void()> take_off;      // at the end of a round; five frames follow
};

struct RoundTimes {
    std::vector<double> with, without;          // wall ms, sorted
    std::vector<double> cpu_with, cpu_without;  // the game thread's CPU ms, sorted
};

// CPU time of the calling thread: the game's own work, without the driver's drawing threads.
inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline RoundTimes time_rounds(rt::Game& game, int frames, const LoadRounds& r) {
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    RoundTimes out;
    auto run = [&](bool loaded, std::vector<double>& ms, std::vector<double>& cpu) {
        for (int i = 0; i < frames / r.rounds; ++i) {
            call(r.every_frame);
            if (loaded) call(r.keep_on);
            const double c0 = thread_cpu_ms(), w0 = wall_ms();
            game.step_frame();
            ms.push_back(wall_ms() - w0);
            cpu.push_back(thread_cpu_ms() - c0);
            if (loaded) call(r.after_loaded);
        }
    };
    for (int k = 0; k < r.rounds; ++k) {
        run(false, out.without, out.cpu_without);
        call(r.put_on);
        for (int i = 0; i < r.settle_frames; ++i) {
            call(r.every_frame);
            call(r.keep_on);
            game.step_frame();
        }
        run(true, out.with, out.cpu_with);
        call(r.take_off);
        for (int i = 0; i < 5; ++i) {
            call(r.every_frame);
            game.step_frame();
        }
    }
    for (auto* v : {&out.with, &out.without, &out.cpu_with, &out.cpu_without}) std::sort(v->begin(), v->end());
    return out;
}

// Median and 99th percentile of both, their ratios, and the machine's load.
inline void print_rounds(const RoundTimes& t, const std::string& without, const std::string& with) {
    std::printf("%-12s median %.3f ms, p99 %.3f ms\n", (without + ":").c_str(), pct(t.without, 0.5), pct(t.without, 0.99));
    std::printf("%-12s median %.3f ms, p99 %.3f ms\n", (with + ":").c_str(), pct(t.with, 0.5), pct(t.with, 0.99));
    std::printf("ratio %s / %s: median %.2fx, p99 %.2fx\n", with.c_str(), without.c_str(), pct(t.with, 0.5) / pct(t.without, 0.5),
                pct(t.with, 0.99) / pct(t.without, 0.99));
    std::printf("game thread CPU: median %.3f / %.3f ms (%.2fx), p99 %.3f / %.3f ms (%.2fx)\n", pct(t.cpu_with, 0.5),
                pct(t.cpu_without, 0.5), pct(t.cpu_with, 0.5) / pct(t.cpu_without, 0.5), pct(t.cpu_with, 0.99),
                pct(t.cpu_without, 0.99), pct(t.cpu_with, 0.99) / pct(t.cpu_without, 0.99));
    std::printf("load %s\n", load().c_str());
}

}  // namespace bench
