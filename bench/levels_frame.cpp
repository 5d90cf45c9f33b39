// Shipped levels raced from the garage to their end (the truck drives itself after the tap on
// Start; --held holds fire and nitro as the autopilot does), each frame timed with the driver
// finished: the heaviest stretch of each level against the plain road. A stretch is the median
// of 15 frames in a row (a quarter of a second of road), so one frame the machine delayed does
// not count as the level's own. The plain road is the median of every level's frames that
// show the road alone (no offer, wreck or results over it). Each level's row says what was on screen at its heaviest stretch; a table by
// scene (road, repair offer, results...) follows.
// --split races each level again the same way (seeded, simulated clock) and splits the cost of
// its heaviest stretch by pass; --shots DIR writes a picture of the middle of that stretch
// (level_N.png) and of the heaviest stretch of each scene besides the road
// (level_N_repair_offer.png...).
//   build/bench/bench_levels_frame [LEVELS] [--held] [--split] [--shots DIR] [--world-scale S]
// LEVELS: N (levels 1 to N), A-B, or a list such as 1,7,20-22; the default is 1 to 3.
#include "race_bench.h"

#include "core/game_globals.h"
#include "core/rooms.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/graphics.h"
#include "screens/end_game_background.h"
#include "screens/press_to_continue.h"
#include "screens/reward_offers.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t span = 15;

struct Frame {
    double cpu, wall, x;
    const char* scene;
    int particles;
};

struct Stretch {
    std::size_t at = 0;  // its first frame
    double cpu = 0;      // the median of its frames
};

struct Level {
    int number = 0;
    std::vector<Frame> frames;
    bool ok = false;
    std::size_t heaviest_at = 0;  // first frame of the heaviest stretch
    double heaviest = 0;
    // The heaviest stretch of each scene among those showing it throughout.
    std::map<std::string, Stretch> scenes;
};

struct Setting {
    bench::RaceInput input;
    bool split = false;
    std::string shots;
};

// What the frame shows besides the road.
const char* scene_of(rt::Game& game) {
    if (game.first<end_game_background>()) return "results";
    if (game.first<reward_health_get_bg>()) return "repair offer";
    if (game.first<reward_time_get_bg>()) return "time offer";
    if (game.first<press_to_continue>()) return "continue";
    if (globals_of(game).show_destroy_car_screen > 0.5) return "wreck";
    return "road";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : bench::pct(v, 0.5);
}

// To the end screen, or at most two minutes of race. `each` runs after every timed frame with
// its index.
bool race(rt::Game& game, const fs::path& dir, int number, const Setting& set,
          const std::function<void(rt::GlRenderer&, std::size_t)>& each) {
    if (!bench::start_race(game, dir, number, set.input)) return false;
    auto* gl = dynamic_cast<rt::GlRenderer*>(&game.service<rt::Graphics>()->renderer());
    if (!gl) return false;
    for (std::size_t i = 0; i < 7200 && game.room() == rm_race_2; ++i) {
        if (game.globals().num("show_end_screen") > 0.5) break;
        each(*gl, i);
    }
    return true;
}

Level timed(int number, const fs::path& dir, const Setting& set) {
    Level out;
    out.number = number;
    rt::Game game;
    out.ok = race(game, dir, number, set, [&](rt::GlRenderer& gl, std::size_t) {
        const double c0 = bench::cpu_ms(), w0 = bench::wall_ms();
        game.step_frame();
        gl.finish();
        const rt::ParticleWorld* pw = game.service<rt::ParticleWorld>();
        out.frames.push_back({bench::cpu_ms() - c0, bench::wall_ms() - w0, globals_of(game).car_pos_x, scene_of(game),
                              pw ? pw->particle_count_total() : 0});
    });
    out.ok = out.ok && out.frames.size() > 60;
    for (std::size_t i = 0; i + span <= out.frames.size(); ++i) {
        std::vector<double> w;
        bool same = true;
        for (std::size_t k = i; k < i + span; ++k) {
            w.push_back(out.frames[k].cpu);
            same = same && std::string_view(out.frames[k].scene) == out.frames[i].scene;
        }
        const double m = median(w);
        if (m > out.heaviest) {
            out.heaviest = m;
            out.heaviest_at = i;
        }
        if (Stretch& sc = out.scenes[out.frames[i].scene]; same && m > sc.cpu) sc = {i, m};
    }
    return out;
}

// Each kind of scene across the levels: its frames' median and its heaviest stretch among
// those that show it throughout, so that a scene never the heaviest of a level still shows.
void scene_table(const std::vector<Level>& raced, double plain_cpu) {
    struct Scene {
        std::vector<double> cpu;
        double heaviest = 0;
        int level = 0;
    };
    std::map<std::string, Scene> scenes;
    for (const Level& l : raced) {
        for (const Frame& f : l.frames) scenes[f.scene].cpu.push_back(f.cpu);
        for (const auto& [name, st] : l.scenes)
            if (Scene& sc = scenes[name]; st.cpu > sc.heaviest) {
                sc.heaviest = st.cpu;
                sc.level = l.number;
            }
    }
    std::printf("%14s %7s %10s %14s %6s %7s\n", "scene", "frames", "median CPU", "heaviest CPU", "level", "ratio");
    for (const auto& [name, sc] : scenes)
        std::printf("%14s %7zu %10.2f %14.2f %6d %6.2fx\n", name.c_str(), sc.cpu.size(), median(sc.cpu), sc.heaviest,
                    sc.level, sc.heaviest / plain_cpu);
}

// The same race again, the heaviest stretch split by pass (and its middle frame drawn).
void split(const Level& l, const fs::path& dir, const Setting& set) {
    rt::Game game;
    bench::PassTable table;
    const std::size_t first = l.heaviest_at, last = l.heaviest_at + span, middle = first + span / 2;
    race(game, dir, l.number, set, [&](rt::GlRenderer&, std::size_t i) {
        rt::Graphics& gfx = *game.service<rt::Graphics>();
        if (i == first && set.split) gfx.set_pass_timing(game, true, false);
        if (i == middle && !set.shots.empty())
            gfx.screenshots.push_back({static_cast<long>(game.frame()) + 1,
                                       set.shots + "/level_" + std::to_string(l.number) + ".png"});
        // And the middle of each other scene's heaviest stretch: level_N_repair_offer.png...
        for (const auto& [name, st] : l.scenes)
            if (name != "road" && st.cpu > 0 && i == st.at + span / 2 && !set.shots.empty()) {
                std::string file = set.shots + "/level_" + std::to_string(l.number) + "_" + name + ".png";
                std::replace(file.begin() + static_cast<std::ptrdiff_t>(set.shots.size()), file.end(), ' ', '_');
                gfx.screenshots.push_back({static_cast<long>(game.frame()) + 1, file});
            }
        game.step_frame();
        if (i >= first && i < last && set.split) table.add(gfx.renderer());
        if (i + 1 == last) gfx.set_pass_timing(game, false, false);
    });
    if (!set.split) return;
    std::printf("\nlevel %d, frames %zu to %zu (%s), split by pass (mean per frame):\n", l.number, first, last - 1,
                l.frames[middle].scene);
    table.print(0.2);
}

// "N", "A-B" or a comma-separated list of either; empty when unreadable.
std::vector<int> parse_levels(const std::string& s) {
    std::vector<int> out;
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t comma = std::min(s.find(',', at), s.size());
        const std::string item = s.substr(at, comma - at);
        int a = 0, b = 0;
        if (std::sscanf(item.c_str(), "%d-%d", &a, &b) == 2 && a >= 1 && b >= a) {
            for (int n = a; n <= b; ++n) out.push_back(n);
        } else if (std::sscanf(item.c_str(), "%d", &a) == 1 && a >= 1) {
            if (s.find_first_of(",-") == std::string::npos)
                for (int n = 1; n <= a; ++n) out.push_back(n);
            else
                out.push_back(a);
        } else {
            return {};
        }
        at = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels = {1, 2, 3};
    Setting set;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--held") set.input.held = true;
        else if (a == "--split") set.split = true;
        else if (a == "--shots" && i + 1 < argc) set.shots = argv[++i];
        else if (a == "--world-scale" && i + 1 < argc) set.input.world_scale = argv[++i];
        else levels = parse_levels(a);
        if (levels.empty()) {
            std::fprintf(stderr, "usage: %s [LEVELS] [--held] [--split] [--shots DIR] [--world-scale S]\n", argv[0]);
            return 2;
        }
    }
    if (!set.shots.empty()) fs::create_directories(set.shots);
    std::printf("shipped levels %d to %d (%zu raced%s), 1280x720, load at the start %s\n", levels.front(), levels.back(),
                levels.size(), set.input.held ? ", fire and nitro held" : "", bench::load().c_str());
    const fs::path dir = fs::temp_directory_path() / ("bench_levels_" + std::to_string(::getpid()));
    std::vector<Level> raced;
    for (int n : levels) {
        raced.push_back(timed(n, dir, set));
        fs::remove_all(dir);
        const Level& l = raced.back();
        if (!l.ok) {
            std::fprintf(stderr, "bench: level %d did not race\n", n);
            return 1;
        }
        // A long run shows its progress: each level's heaviest stretch as soon as it is raced.
        std::fprintf(stderr, "level %d: %zu frames, heaviest stretch %.2f ms CPU at frame %zu (%s)\n", n,
                     l.frames.size(), l.heaviest, l.heaviest_at + span / 2, l.frames[l.heaviest_at + span / 2].scene);
    }
    std::vector<double> all_cpu, all_wall;
    for (const Level& l : raced)
        for (const Frame& f : l.frames) {
            if (std::string_view(f.scene) != "road") continue;  // a cheap offer would lower it
            all_cpu.push_back(f.cpu);
            all_wall.push_back(f.wall);
        }
    const double plain_cpu = median(all_cpu), plain_wall = median(all_wall);
    std::printf("plain road (median of %zu frames): CPU %.2f ms, wall %.2f ms\n", all_cpu.size(), plain_cpu, plain_wall);
    std::printf("%6s %7s %10s %10s %14s %8s %7s %9s %7s  %s\n", "level", "frames", "median CPU", "p99 CPU",
                "heaviest CPU", "at x", "frame", "particles", "ratio", "on screen");
    double worst = 0;
    int worst_level = 0;
    for (const Level& l : raced) {
        std::vector<double> cpu;
        for (const Frame& f : l.frames) cpu.push_back(f.cpu);
        std::sort(cpu.begin(), cpu.end());
        const Frame& mid = l.frames[l.heaviest_at + span / 2];
        if (l.heaviest / plain_cpu > worst) {
            worst = l.heaviest / plain_cpu;
            worst_level = l.number;
        }
        std::printf("%6d %7zu %10.2f %10.2f %14.2f %8.0f %7zu %9d %6.2fx  %s\n", l.number, l.frames.size(),
                    bench::pct(cpu, 0.5), bench::pct(cpu, 0.99), l.heaviest, mid.x, l.heaviest_at + span / 2,
                    mid.particles, l.heaviest / plain_cpu, mid.scene);
    }
    std::printf("heaviest stretch of any level / plain road: %.2fx (level %d)\n", worst, worst_level);
    scene_table(raced, plain_cpu);
    std::printf("load at the end %s\n", bench::load().c_str());
    if (set.split || !set.shots.empty())
        for (const Level& l : raced) {
            split(l, dir, set);
            fs::remove_all(dir);
        }
    return 0;
}
