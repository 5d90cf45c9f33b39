// The whole frame of a level-1 race at 60 frames per second (update and draw, offscreen
// OpenGL, the real game's set-up), against the physics step alone on the same race, measured
// in the same run. The race is started from the garage with a tap on Start.
//   build/bench/bench_race_frame [FRAMES]
#include "app/graphics_setup.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"
#include "runtime/physics/physics.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

template <class F>
std::vector<double> time_frames(int n, F&& f) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

double pct(const std::vector<double>& v, double p) { return v[static_cast<std::size_t>(p * (v.size() - 1))]; }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    const fs::path dir = fs::temp_directory_path() / ("bench_race_frame_" + std::to_string(::getpid()));
    fs::create_directories(dir / "save");
    std::ofstream(dir / "input.txt") << "30 down 0 180 705\n32 up 0 180 705\n";
    const std::vector<std::string> args = {"--headless", "--room", "0", "--level", "1", "--size", "1280x720",
                                           "--data", GAME_BUNDLE_DIR, "--save", (dir / "save").string(),
                                           "--input", (dir / "input.txt").string()};
    app::ParseResult parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "bench: %s\n", parsed.error.c_str());
        return 2;
    }
    rt::Game game;
    game.log().set_sink([](rt::Log::Level, std::string_view) {});
    game.clock().set_simulated(true);
    game.random().fix_seed(1);
    if (!app::attach_platform(game, parsed.options) || !app::attach_graphics(game, parsed.options)) return 2;
    game.start(setup_game(game, parsed.options));
    // Into the race: the room, the Start tap, the race start and a second of driving.
    for (int i = 0; i < 2000; ++i) {
        game.step_frame();
        const truckRace_* t = game.first<truckRace_>();
        if (game.room() == rm_race_2 && t && t->started > 0.5 && game.frame() > 120) break;
    }
    const truckRace_* truck = game.first<truckRace_>();
    rt::PhysicsWorld* world = rt::physics_world(game);
    if (!truck || truck->started < 0.5 || !world) {
        std::fprintf(stderr, "bench: the race did not start\n");
        return 1;
    }
    const double fps = game.room_speed();
    auto whole = time_frames(frames, [&] { game.step_frame(); });
    const double x_end = globals_of(game).car_pos_x;
    auto physics = time_frames(frames, [&] { world->advance(1.0 / fps); });
    std::printf("level 1 race at %.0f fps, %d frames each (truck at x %.0f)\n", fps, frames, x_end);
    std::printf("whole frame:  median %.3f ms, p99 %.3f ms\n", pct(whole, 0.5), pct(whole, 0.99));
    std::printf("physics step: median %.3f ms, p99 %.3f ms\n", pct(physics, 0.5), pct(physics, 0.99));
    std::printf("ratio whole / physics: median %.2fx, p99 %.2fx\n", pct(whole, 0.5) / pct(physics, 0.5),
                pct(whole, 0.99) / pct(physics, 0.99));
    fs::remove_all(dir);
    return 0;
}
