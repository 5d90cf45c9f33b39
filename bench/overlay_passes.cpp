// The race room's two full-screen overlays against the same frame without them, in one run
// (level 1 at 60 frames per second, 1280 x 720, offscreen OpenGL, the display picture made as
// for a window): a race frame with the red damage flash at full strength against one with
// none, and a paused frame (the pause menu over the dimmed race) against the race frame, with
// the paused frame without its backdrop beside it to show the backdrop's own part. The kinds
// take turns in rounds, so a machine busier in one part of the run counts in all of them.
// Whole frames with the driver's work finished: CPU and wall time (median, p99); then the
// cost view's split by pass, where both overlays fall in the race controller's GUI pass.
//   build/bench/bench_overlay_passes [FRAMES]
#include "race_bench.h"

#include "core/game_globals.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "track/track_generation.h"
#include "vehicle/race_pause_btn.h"
#include "vehicle/race_pause_menu.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using bench::cpu_ms;
using bench::load;
using bench::pct;
using bench::wall_ms;

constexpr double budget_ms = 1000.0 / 60;

enum Kind { calm, flash, paused, paused_bare, kinds };
constexpr std::array<const char*, kinds> kind_names = {"race frame, no flash", "race frame, full red flash",
                                                       "paused, menu over the backdrop", "paused, menu without backdrop"};

struct Samples {
    std::vector<double> cpu, wall;
    std::map<std::string, rt::PassCost> passes;
    int pass_frames = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    const fs::path dir = fs::temp_directory_path() / ("bench_overlay_passes_" + std::to_string(::getpid()));
    rt::Game game;
    if (!bench::start_level1_race(game, dir)) return 1;
    rt::Graphics& gfx = *game.service<rt::Graphics>();
    gfx.headless = false;  // the display picture every frame, as for a window
    auto* gl = dynamic_cast<rt::GlRenderer*>(&gfx.renderer());
    truckRace_* truck = game.first<truckRace_>();
    track_generation* tg = game.first<track_generation>();
    race_pause_btn* pause = game.first<race_pause_btn>();
    rt::PhysicsWorld* world = rt::physics_world(game);
    if (!gl || !truck || !tg || !pause || !world) {
        std::fprintf(stderr, "bench: no OpenGL, truck, race controller or pause button\n");
        return 1;
    }
    game_globals& g = globals_of(game);
    // The truck stands still, so every kind shows the same stretch of road.
    auto hold = [&] {
        if (g.now_paused < 0.5) world->set_velocity(*truck, 0, world->velocity(*truck).y);
    };
    for (int i = 0; i < 120; ++i) {
        hold();
        game.step_frame();
    }
    std::printf("overlay passes, level 1 at 1280x720, truck at x %.0f; load at the start %s\n", g.car_pos_x,
                load().c_str());

    std::array<Samples, kinds> s;
    auto frame = [&](Kind k) {
        hold();
        if (k == flash) g.alpha_vinyetka = g.alpha_vinyetka_to = 1;  // held at its strongest
        if (k == calm) g.alpha_vinyetka = g.alpha_vinyetka_to = 0;
        if (k == paused || k == paused_bare) tg->draw_pause_menu_spr = k == paused ? 1 : 0;
        game.step_frame();
        gl->finish();
    };
    auto open = [&](bool on) {
        if (on) {
            g.alpha_vinyetka = g.alpha_vinyetka_to = 0;
            pause->release_handling(true);
        } else if (auto* close = game.first<race_pause_menu_close_btn>()) {
            close->release_handling(true);
        }
        for (int i = 0; i < 5; ++i) frame(on ? paused : calm);  // the change settles
    };
    constexpr int rounds = 8;
    const int per_round = std::max(10, frames / rounds);
    const int split_per_round = std::max(5, per_round / 4);
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < kinds; ++k) {
            const Kind kind = static_cast<Kind>(k);
            const bool pausing = kind == paused || kind == paused_bare;
            if (pausing != (g.now_paused > 0.5)) open(pausing);
            for (int i = 0; i < 5; ++i) frame(kind);
            for (int i = 0; i < per_round; ++i) {
                const double c0 = cpu_ms(), w0 = wall_ms();
                frame(kind);
                s[k].cpu.push_back(cpu_ms() - c0);
                s[k].wall.push_back(wall_ms() - w0);
            }
            // The split: each pass waits for the driver, so these frames are not the ones timed.
            gfx.set_pass_timing(game, true, false);
            for (int i = 0; i < split_per_round; ++i) {
                frame(kind);
                for (const rt::PassCost& c : gfx.renderer().pass_costs()) {
                    auto [it, fresh] = s[k].passes.try_emplace(c.name, rt::PassCost{c.name, 0, 0, 0, 0});
                    it->second.cpu_ms += c.cpu_ms;
                    it->second.gpu_ms += std::max(0.0, c.gpu_ms);
                    it->second.draw_calls += c.draw_calls;
                }
                ++s[k].pass_frames;
            }
            gfx.set_pass_timing(game, false, false);
        }
    }
    if (g.now_paused > 0.5) open(false);

    for (Samples& x : s) {
        std::sort(x.cpu.begin(), x.cpu.end());
        std::sort(x.wall.begin(), x.wall.end());
    }
    auto line = [&](Kind k, Kind base) {
        const Samples& a = s[k];
        const Samples& b = s[base];
        std::printf("  %-32s CPU median %6.2f ms p99 %6.2f ms | wall median %6.2f ms (%5.1f%% of 16.7 ms) p99 %6.2f ms",
                    kind_names[k], pct(a.cpu, 0.5), pct(a.cpu, 0.99), pct(a.wall, 0.5),
                    pct(a.wall, 0.5) / budget_ms * 100, pct(a.wall, 0.99));
        if (k != base)
            std::printf(" | x%.3f CPU, x%.3f wall of \"%s\"", pct(a.cpu, 0.5) / pct(b.cpu, 0.5),
                        pct(a.wall, 0.5) / pct(b.wall, 0.5), kind_names[base]);
        std::printf("\n");
    };
    std::printf("\nwhole frames, %d of each kind in %d rounds:\n", per_round * rounds, rounds);
    line(calm, calm);
    line(flash, calm);
    line(paused, calm);
    line(paused_bare, calm);
    line(paused, paused_bare);

    // Passes by drawing class, mean per frame, where any kind spends 0.02 ms or more.
    std::map<std::string, bool> names;
    for (const Samples& x : s)
        for (const auto& [name, c] : x.passes)
            if (c.cpu_ms / x.pass_frames >= 0.02 || c.gpu_ms / x.pass_frames >= 0.02) names[name] = true;
    std::printf("\nsplit by pass (mean per frame, CPU ms / GPU ms / draw calls):\n");
    std::printf("  %-44s", "pass");
    for (int k = 0; k < kinds; ++k) std::printf(" | %-24.24s", kind_names[static_cast<std::size_t>(k)]);
    std::printf("\n");
    std::array<double, kinds> total{};
    for (const auto& [name, unused] : names) {
        std::printf("  %-44.44s", name.c_str());
        for (int k = 0; k < kinds; ++k) {
            const Samples& x = s[static_cast<std::size_t>(k)];
            auto it = x.passes.find(name);
            const double n = x.pass_frames;
            if (it == x.passes.end()) {
                std::printf(" | %24s", "-");
                continue;
            }
            std::printf(" | %7.3f %7.3f %8.1f", it->second.cpu_ms / n, it->second.gpu_ms / n, it->second.draw_calls / n);
        }
        std::printf("\n");
    }
    for (int k = 0; k < kinds; ++k)
        for (const auto& [name, c] : s[static_cast<std::size_t>(k)].passes)
            total[static_cast<std::size_t>(k)] += c.cpu_ms / s[static_cast<std::size_t>(k)].pass_frames;
    std::printf("  %-44s", "all passes, CPU");
    for (int k = 0; k < kinds; ++k) std::printf(" | %7.3f %16s", total[static_cast<std::size_t>(k)], "");
    std::printf("\n\nload at the end %s\n", load().c_str());
    fs::remove_all(dir);
    return 0;
}
