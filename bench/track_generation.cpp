// The cost of generating and building the road of a 40,000-pixel level (race-room set-up,
// the generation window walking the whole level, every segment's mesh and slabs) against
// loading and parsing that level's file, measured in the same run.
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "track/level_pattern.h"
#include "track/race_new_road.h"
#include "track/track_generation.h"

#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/device/services.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rolling hills every 128 px, cut into 2560-px segments, from the garage to x 40,000.
std::string long_level() {
    rt::ValueList roads;
    const double x0 = -2048, x1 = 40000, step = 128, seg = 2560;
    for (double sx = x0; sx < x1; sx += seg) {
        rt::ValueList pts;
        for (double x = sx; x <= std::min(sx + seg, x1) + 1e-9; x += step)
            pts.emplace_back(rt::ValueList{x, std::round(440 - 80 * std::sin(x / 700) - 40 * std::sin(x / 230))});
        roads.emplace_back(rt::ValueList{sx, rt::Value(pts), 1, 10});
    }
    rt::ValueMap level;
    level.set("track_timer", 200);
    level.set("roads", rt::Value(roads));
    level.set("finish", rt::Value(rt::ValueList{rt::Value(rt::ValueList{39000, 400, 50})}));
    return rt::json_write(rt::Value(level));
}

template <class F>
std::vector<double> time_runs(int n, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

double pct(const std::vector<double>& v, double p) { return v[static_cast<std::size_t>(p * (v.size() - 1))]; }

// One race room on the level, stepped until every segment is built; the segments' count and
// the milliseconds from the room's creation code to the last segment built (the game's own
// set-up before it is not counted).
std::size_t generate_all(const fs::path& bundle, const fs::path& save, double& ms) {
    rt::Game game;
    game.log().set_sink([](rt::Log::Level, std::string_view) {});
    game.clock().set_simulated(true);
    rt::ServicesDef s;
    s.paths = {bundle, save};
    s.device.headless = true;
    rt::attach_services(game, s);
    auto r = std::make_unique<rt::RecordingRenderer>(&game.log());
    r->sprites().load_manifest((fs::path(GAME_BUNDLE_DIR) / "sprites").string());
    game.attach<rt::Renderer>(std::move(r));
    register_game(game);
    globals_of(game).level_selected = 1;
    const auto t0 = std::chrono::steady_clock::now();
    road_room_init(game);
    globals_of(game).cam0_x = 1e9;  // the window runs ahead a step every frame
    for (int i = 0; i < 10; ++i) game.step_frame();
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::size_t built = 0;
    game.each<race_new_road>([&](race_new_road& road) { built += road.vertex >= 0; });
    return built;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "bench_track_generation";
    fs::remove_all(dir);
    fs::create_directories(dir / "bundle" / "levels");
    fs::create_directories(dir / "save");
    const std::string text = long_level();
    std::ofstream(dir / "bundle" / "levels" / "lvl_1_for_KV.txt", std::ios::binary) << text;

    rt::Log log;
    log.set_sink([](rt::Log::Level, std::string_view) {});
    rt::Files files(rt::Paths{dir / "bundle", dir / "save"}, log);
    const int n = 30;
    std::size_t keys = 0;
    const auto load = time_runs(n, [&] { keys += patterns_load_map(files, log, 1).size(); });
    std::size_t segments = 0;
    std::vector<double> generate;
    for (int i = 0; i < n; ++i) {
        double ms = 0;
        segments = generate_all(dir / "bundle", dir / "save", ms);
        generate.push_back(ms);
    }
    std::sort(generate.begin(), generate.end());

    std::printf("level: %zu bytes, %zu road segments built (%zu keys read)\n", text.size(), segments, keys / n);
    std::printf("load and parse the file     median %.3f ms  p99 %.3f ms\n", pct(load, 0.5), pct(load, 0.99));
    std::printf("generate and build the road median %.3f ms  p99 %.3f ms\n", pct(generate, 0.5), pct(generate, 0.99));
    std::printf("ratio generate / load: %.1f (median)\n", pct(generate, 0.5) / pct(load, 0.5));
    fs::remove_all(dir);
    return 0;
}
