// Every shipped level raced from the garage to its end (the truck drives itself after the tap
// on Start), each frame timed with the driver finished: the heaviest stretch of each level
// against the plain road. A stretch is the median of 15 frames in a row (a quarter of a
// second of road), so one frame the machine delayed does not count as the level's own. The
// plain road is the median frame of every level's race together.
//   build/bench/bench_levels_frame [LEVELS]
#include "race_bench.h"

#include "core/game_globals.h"
#include "core/rooms.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Frame {
    double cpu, wall, x;
};

struct Level {
    int number = 0;
    std::vector<Frame> frames;
    bool ok = false;
};

Level race(int number, const fs::path& dir) {
    Level out;
    out.number = number;
    rt::Game game;
    if (!bench::start_race(game, dir, number)) return out;
    auto* gl = dynamic_cast<rt::GlRenderer*>(&game.service<rt::Graphics>()->renderer());
    if (!gl) return out;
    // To the end screen, or at most two minutes of race.
    for (int i = 0; i < 7200 && game.room() == rm_race_2; ++i) {
        if (game.globals().num("show_end_screen") > 0.5) break;
        const double c0 = bench::cpu_ms(), w0 = bench::wall_ms();
        game.step_frame();
        gl->finish();
        out.frames.push_back({bench::cpu_ms() - c0, bench::wall_ms() - w0, globals_of(game).car_pos_x});
    }
    out.ok = out.frames.size() > 60;
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : bench::pct(v, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 3;
    if (argc > 1) levels = std::max(1, std::atoi(argv[1]));
    std::printf("shipped levels 1 to %d, 1280x720, load at the start %s\n", levels, bench::load().c_str());
    std::vector<Level> raced;
    for (int n = 1; n <= levels; ++n) {
        const fs::path dir = fs::temp_directory_path() / ("bench_levels_" + std::to_string(::getpid()));
        raced.push_back(race(n, dir));
        fs::remove_all(dir);
        if (!raced.back().ok) {
            std::fprintf(stderr, "bench: level %d did not race\n", n);
            return 1;
        }
    }
    std::vector<double> all_cpu, all_wall;
    for (const Level& l : raced)
        for (const Frame& f : l.frames) {
            all_cpu.push_back(f.cpu);
            all_wall.push_back(f.wall);
        }
    const double plain_cpu = median(all_cpu), plain_wall = median(all_wall);
    std::printf("plain road (median of %zu frames): CPU %.2f ms, wall %.2f ms\n", all_cpu.size(), plain_cpu, plain_wall);
    std::printf("%6s %7s %10s %10s %14s %8s %7s\n", "level", "frames", "median CPU", "p99 CPU", "heaviest CPU", "at x",
                "ratio");
    double worst = 0;
    for (const Level& l : raced) {
        constexpr std::size_t span = 15;
        double heaviest = 0, at = 0;
        for (std::size_t i = 0; i + span <= l.frames.size(); ++i) {
            std::vector<double> w;
            for (std::size_t k = i; k < i + span; ++k) w.push_back(l.frames[k].cpu);
            const double m = median(w);
            if (m > heaviest) {
                heaviest = m;
                at = l.frames[i + span / 2].x;
            }
        }
        std::vector<double> cpu;
        for (const Frame& f : l.frames) cpu.push_back(f.cpu);
        std::sort(cpu.begin(), cpu.end());
        worst = std::max(worst, heaviest / plain_cpu);
        std::printf("%6d %7zu %10.2f %10.2f %14.2f %8.0f %6.2fx\n", l.number, l.frames.size(), bench::pct(cpu, 0.5),
                    bench::pct(cpu, 0.99), heaviest, at, heaviest / plain_cpu);
    }
    std::printf("heaviest stretch of any level / plain road: %.2fx\nload at the end %s\n", worst, bench::load().c_str());
    return 0;
}
