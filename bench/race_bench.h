// The set-up the race benches share: the real game headless at 1280 x 720 on offscreen OpenGL,
// level 1 entered from the garage with a tap on Start, and a second of driving.
#pragma once

#include "app/graphics_setup.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "app/game_setup.h"
#include "runtime/kernel/game.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// False (with a line on stderr) when the game cannot start or the race does not begin.
inline bool start_level1_race(rt::Game& game, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "save");
    std::ofstream(dir / "input.txt") << "30 down 0 180 705\n32 up 0 180 705\n";
    const std::vector<std::string> args = {"--headless", "--room", "0", "--level", "1", "--size", "1280x720",
                                           "--data", GAME_BUNDLE_DIR, "--save", (dir / "save").string(),
                                           "--input", (dir / "input.txt").string()};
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
        game.step_frame();
        const truckRace_* t = game.first<truckRace_>();
        if (game.room() == rm_race_2 && t && t->started > 0.5 && game.frame() > 120) return true;
    }
    std::fprintf(stderr, "bench: the race did not start\n");
    return false;
}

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

}  // namespace bench
