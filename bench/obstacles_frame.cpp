// A level-1 race frame with 40 obstacles and 200 live debris pieces on screen, against the
// same frame without them, measured in the same run (60 frames per second, offscreen OpenGL,
// the real game's set-up). The truck is held still so both runs show the same stretch of road.
//   build/bench/bench_obstacles_frame [FRAMES]
#include "race_bench.h"

#include "core/game_globals.h"
#include "app/game_setup.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "track/break_apart_table.h"
#include "track/climbPart.h"
#include "track/obstacle.h"
#include "track/obstacle_classes.h"
#include "track/road_queries.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int obstacle_count = 40;
constexpr int debris_count = 200;

// Keeps the load on screen: obstacles along the road in view, debris pieces falling over it.
struct load {
    std::vector<rt::Ref<obstacle>> obstacles;
    std::vector<prop_part> rows;
    void top_up(rt::Game& game) {
        const game_globals& g = globals_of(game);
        const double left = g.cam0_x + 100, width = std::max(200.0, g.cam0_width - 200);
        std::erase_if(obstacles, [](const rt::Ref<obstacle>& o) { return !o.exists(); });
        const auto& sprites = obstacle_sprites();
        while (static_cast<int>(obstacles.size()) < obstacle_count) {
            const int i = static_cast<int>(obstacles.size());
            const double x = left + width * (i + 0.5) / obstacle_count;
            auto* o = game.create<obstacle>(x, find_path_road_y(game, x) - 120 - 60 * (i % 3), -10);
            // Loose ones only: a static base would stop the truck's road.
            std::string_view s = sprites[static_cast<std::size_t>(i) % 9];
            o->set_sprite(s);
            o->image_xscale = o->image_yscale = 0.4;
            o->user_event(0);
            o->user_event(1);
            o->current_box_health = o->start_box_health = 1e9;  // it stays, however hard it is hit
            obstacles.emplace_back(o);
        }
        int live = static_cast<int>(game.count<climbPart>());
        if (live < debris_count) {
            rows.clear();
            for (int i = live; i < debris_count; ++i)
                rows.push_back({"spr_barrier_1_lvl_1_part_1", width * ((i * 37) % 100) / 100.0, -40.0 * (i % 7), 0});
            break_def d;
            d.parts = &rows;
            d.x = left;
            d.y = g.cam0_y + 120;
            d.xscale = d.yscale = 0.4;
            break_apart(game, d);
        }
        game.each<climbPart>([](climbPart& c) { c.start = std::max(c.start, 600.0); });
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    const fs::path dir = fs::temp_directory_path() / ("bench_obstacles_frame_" + std::to_string(::getpid()));
    rt::Game game;
    if (!bench::start_level1_race(game, dir)) return 1;
    truckRace_* truck = game.first<truckRace_>();
    rt::PhysicsWorld* world = rt::physics_world(game);
    if (!truck || truck->started < 0.5 || !world) {
        std::fprintf(stderr, "bench: the race did not start\n");
        return 1;
    }
    // The level's own obstacles go; the truck stands on a quiet stretch.
    game.each<obstacle>([](obstacle& o) {
        o.erase = 1;
        o.destroy();
    });
    auto hold = [&] { world->set_velocity(*truck, 0, world->velocity(*truck).y); };
    for (int i = 0; i < 120; ++i) {
        hold();
        game.step_frame();
    }
    load extra;
    std::size_t most_obstacles = 0, most_debris = 0;
    bench::LoadRounds r;
    r.settle_frames = 30;  // the load comes in and its pieces settle
    r.every_frame = hold;
    r.keep_on = [&] { extra.top_up(game); };
    r.after_loaded = [&] {
        most_obstacles = std::max(most_obstacles, game.count<obstacle>());
        most_debris = std::max(most_debris, game.count<climbPart>());
    };
    r.take_off = [&] {
        game.each<obstacle>([](obstacle& o) {
            o.erase = 1;
            o.destroy();
        });
        game.each<climbPart>([](climbPart& c) {
            c.erase = 1;
            c.destroy();
        });
    };
    const bench::RoundTimes t = bench::time_rounds(game, frames, r);
    std::printf("level 1 race frame at %.0f fps, %zu frames each; up to %zu obstacles, %zu debris on screen\n",
                game.room_speed(), t.with.size(), most_obstacles, most_debris);
    bench::print_rounds(t, "without", "with");
    fs::remove_all(dir);
    return 0;
}
