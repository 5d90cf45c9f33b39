// The whole frame of a level-1 race at 60 frames per second (update and draw, offscreen
// OpenGL, the real game's set-up, the display picture made as for a window), at 1280 x 720
// and 1920 x 1080: its process CPU time and wall time per frame (median and 99th percentile,
// also as shares of the 16.7 ms budget), then the cost view's split by pass over further
// frames, and the physics step alone on the same race as the baseline of the same run.
// The machine's load is printed before and after: other work on the machine inflates wall
// times much more than CPU times. The race is started from the garage with a tap on Start.
// --health holds the truck at that health from the start (below 0.45 it smokes and burns);
// --world-scale is the game's own flag; --level races another shipped level; --shot writes the
// picture of the last frame.
//   build/bench/bench_race_frame [FRAMES] [WxH...] [--health H] [--world-scale S] [--level N] [--shot FILE.png]
#include "race_bench.h"

#include "app/graphics_setup.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double budget_ms = 1000.0 / 60;

struct Samples {
    std::vector<double> cpu, wall;
    void sort() {
        std::sort(cpu.begin(), cpu.end());
        std::sort(wall.begin(), wall.end());
    }
};

using bench::cpu_ms;
using bench::load;
using bench::pct;
using bench::wall_ms;

struct Setting {
    double health = -1;  // <0: the race's own
    std::string world_scale;
    std::string shot;
    int level = 1;
};

struct Race {
    rt::Game game;
    bool ok = false;
    Race(int w, int h, const fs::path& dir, const Setting& set) {
        bench::RaceInput in;
        in.size = std::to_string(w) + "x" + std::to_string(h);
        in.world_scale = set.world_scale;
        in.every_frame = [&] {
            if (set.health >= 0) globals_of(game).health_precent = set.health;
        };
        ok = bench::start_race(game, dir, set.level, in) && rt::physics_world(game);
        // The display picture is made every frame, as for a window.
        if (rt::Graphics* gfx = game.service<rt::Graphics>()) gfx->headless = false;
    }
};

bool run_size(int w, int h, int frames, const fs::path& dir, const Setting& set) {
    Race race(w, h, dir, set);
    if (!race.ok) return false;
    rt::Game& game = race.game;
    rt::Graphics& gfx = *game.service<rt::Graphics>();
    auto* glr = dynamic_cast<rt::GlRenderer*>(&gfx.renderer());
    if (!glr) {
        std::fprintf(stderr, "bench: no OpenGL\n");
        return false;
    }
    rt::GlRenderer& gl = *glr;
    Samples whole;
    auto hold = [&] {
        if (set.health >= 0) globals_of(game).health_precent = set.health;
    };
    for (int i = 0; i < frames; ++i) {
        hold();
        const double c0 = cpu_ms(), w0 = wall_ms();
        game.step_frame();
        gl.finish();  // the driver may still be drawing the frame
        whole.cpu.push_back(cpu_ms() - c0);
        whole.wall.push_back(wall_ms() - w0);
    }
    whole.sort();
    // The split: each pass waits for the driver, so these frames are not the ones timed above.
    const int split_frames = std::max(30, frames / 4);
    gfx.set_pass_timing(game, true, false);
    bench::PassTable table;
    for (int i = 0; i < split_frames; ++i) {
        hold();
        game.step_frame();
        table.add(gfx.renderer());
    }
    gfx.set_pass_timing(game, false, false);
    if (!set.shot.empty()) {
        gfx.screenshots.push_back({static_cast<long>(game.frame()) + 1, set.shot});
        hold();
        game.step_frame();
    }
    rt::PhysicsWorld* world = rt::physics_world(game);
    std::vector<double> physics;
    for (int i = 0; i < frames; ++i) {
        const double c0 = cpu_ms();
        world->advance(1.0 / game.room_speed());
        physics.push_back(cpu_ms() - c0);
    }
    std::sort(physics.begin(), physics.end());

    std::printf("\n%dx%d, %d frames (truck at x %.0f), load %s\n", w, h, frames, globals_of(game).car_pos_x,
                load().c_str());
    std::printf("  whole frame CPU:  median %7.2f ms (%5.1f%% of 16.7 ms), p99 %7.2f ms (%5.1f%%)\n",
                pct(whole.cpu, 0.5), pct(whole.cpu, 0.5) / budget_ms * 100, pct(whole.cpu, 0.99),
                pct(whole.cpu, 0.99) / budget_ms * 100);
    std::printf("  whole frame wall: median %7.2f ms (%5.1f%% of 16.7 ms), p99 %7.2f ms (%5.1f%%)\n",
                pct(whole.wall, 0.5), pct(whole.wall, 0.5) / budget_ms * 100, pct(whole.wall, 0.99),
                pct(whole.wall, 0.99) / budget_ms * 100);
    std::printf("  physics step CPU: median %7.3f ms; whole frame / physics %.0fx\n", pct(physics, 0.5),
                pct(whole.cpu, 0.5) / std::max(1e-6, pct(physics, 0.5)));
    std::printf("  split by pass over %d frames (mean per frame; CPU of the draw and its finish, all threads):\n",
                split_frames);
    table.print();
    // Each surface holds 4 bytes a pixel; a shown window needs no display picture.
    std::printf("  render surfaces alive:");
    double mib = 0;
    for (const std::string& s : gl.surfaces_alive()) {
        int sw = 0, sh = 0;
        if (std::sscanf(s.c_str() + s.find(' ') + 1, "%dx%d", &sw, &sh) == 2) mib += 4.0 * sw * sh / (1 << 20);
        std::printf(" %s;", s.c_str());
    }
    std::printf(" %.1f MiB\n", mib);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    std::vector<std::pair<int, int>> sizes;
    Setting set;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int w = 0, h = 0;
        if (a == "--health" && i + 1 < argc) set.health = std::atof(argv[++i]);
        else if (a == "--world-scale" && i + 1 < argc) set.world_scale = argv[++i];
        else if (a == "--shot" && i + 1 < argc) set.shot = argv[++i];
        else if (a == "--level" && i + 1 < argc) set.level = std::max(1, std::atoi(argv[++i]));
        else if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) sizes.emplace_back(w, h);
        else if (i == 1) frames = std::max(60, std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {{1280, 720}, {1920, 1080}};
    std::printf("level %d race at 60 fps; load at the start %s", set.level, load().c_str());
    if (set.health >= 0) std::printf("; truck held at health %.2f", set.health);
    if (!set.world_scale.empty()) std::printf("; world scale %s", set.world_scale.c_str());
    std::printf("\n");
    int status = 0;
    for (auto [w, h] : sizes) {
        const fs::path dir = fs::temp_directory_path() / ("bench_race_frame_" + std::to_string(::getpid()));
        fs::create_directories(dir / "save");
        if (!run_size(w, h, frames, dir, set)) status = 1;
        fs::remove_all(dir);
    }
    std::printf("\nload at the end %s\n", load().c_str());
    return status;
}
