// The heaviest frames of the truck's guns against the same race frame without firing, in one
// run: the level-1 race of the real game (offscreen OpenGL, 60 frames per second), started
// from the garage, with three targets that survive every hit held ahead of the truck. The
// electro-gun at level 5 strikes all three on every firing frame; the rocket launcher at level
// 5 keeps a salvo of five rockets in flight. Firing and resting frames alternate in blocks, so
// both see the same stretch of road.
//   build/bench/bench_gun_frame [FRAMES]
#include "app/game_setup.h"
#include "app/graphics_setup.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "combat/electro_gun.h"
#include "combat/rocket_bullet.h"
#include "combat/rocket_gun.h"
#include "core/game_globals.h"
#include "runtime/kernel/game.h"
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

// A target that takes every hit and stays: the helicopter as the guns see it.
class helicopter_boss : public rt::Instance {
    RT_OBJECT(helicopter_boss, rt::Instance)
};

double pct(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double timed(rt::Game& game) {
    const auto t0 = std::chrono::steady_clock::now();
    game.step_frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Race {
    fs::path dir;
    rt::Game game;
    bool ok = false;

    explicit Race(int gun) {
        dir = fs::temp_directory_path() / ("bench_gun_frame_" + std::to_string(::getpid()) + "_" + std::to_string(gun));
        fs::create_directories(dir / "save");
        std::ofstream(dir / "input.txt") << "30 down 0 180 705\n32 up 0 180 705\n";
        const std::vector<std::string> args = {"--headless", "--room", "0", "--level", "1", "--size", "1280x720",
                                               "--data", GAME_BUNDLE_DIR, "--save", (dir / "save").string(),
                                               "--input", (dir / "input.txt").string()};
        app::ParseResult parsed = app::parse_options(args);
        if (!parsed.error.empty()) return;
        game.log().set_sink([](rt::Log::Level, std::string_view) {});
        game.clock().set_simulated(true);
        game.random().fix_seed(1);
        if (!app::attach_platform(game, parsed.options) || !app::attach_graphics(game, parsed.options)) return;
        game.start(setup_game(game, parsed.options));
        rt::Value& save = globals_of(game).gameProgress;
        save["gun"]["number"] = gun;
        save["gun"]["level"] = 5;
        for (int i = 0; i < 2000; ++i) {
            game.step_frame();
            const truckRace_* t = game.first<truckRace_>();
            if (game.room() == rm_race_2 && t && t->started > 0.5 && game.frame() > 120) break;
        }
        const truckRace_* t = game.first<truckRace_>();
        ok = t && t->started > 0.5 && game.first<gun_parent>();
    }
    ~Race() { fs::remove_all(dir); }
    // Three targets 500, 700 and 900 px ahead of the truck and above it, every frame.
    void hold_targets(std::vector<rt::Instance*>& targets) {
        const game_globals& g = globals_of(game);
        if (targets.empty())
            for (int i = 0; i < 3; ++i) targets.push_back(game.create_by_name("helicopter_boss"));
        for (std::size_t i = 0; i < targets.size(); ++i) {
            targets[i]->x = g.car_pos_x + 500 + 200 * static_cast<double>(i);
            targets[i]->y = g.car_pos_y - 250;
        }
    }
};

void report(const char* what, const std::vector<double>& firing, const std::vector<double>& resting) {
    std::printf("%s: firing median %.3f ms, p99 %.3f ms; resting median %.3f ms, p99 %.3f ms; ratio median %.2fx, p99 %.2fx\n",
                what, pct(firing, 0.5), pct(firing, 0.99), pct(resting, 0.5), pct(resting, 0.99),
                pct(firing, 0.5) / pct(resting, 0.5), pct(firing, 0.99) / pct(resting, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 400;
    const int block = 20;
    std::printf("level 1 race at 60 fps, %d frames firing and %d resting each, in blocks of %d\n", frames, frames, block);
    {
        Race r(2);
        if (!r.ok) return std::fprintf(stderr, "bench: the race did not start\n"), 1;
        if (!r.game.classes().find("helicopter_boss")) r.game.classes().add<helicopter_boss>();
        auto* gun = r.game.first<electro_gun>();
        std::vector<rt::Instance*> targets;
        std::vector<double> firing, resting;
        gun->shooting_number_targets = 40;  // every frame strikes its most targets
        while (static_cast<int>(firing.size()) < frames) {
            for (int i = 0; i < block; ++i) {
                r.hold_targets(targets);
                gun->current_ammo = gun->max_ammo;
                gun->select_enemy_and_shoot_electric();
                firing.push_back(timed(r.game));
            }
            for (int i = 0; i < block; ++i) {
                r.hold_targets(targets);
                resting.push_back(timed(r.game));
            }
        }
        report("electro-gun level 5, three bolts a frame", firing, resting);
    }
    {
        Race r(1);
        if (!r.ok) return std::fprintf(stderr, "bench: the race did not start\n"), 1;
        if (!r.game.classes().find("helicopter_boss")) r.game.classes().add<helicopter_boss>();
        auto* gun = r.game.first<rocket_gun>();
        std::vector<rt::Instance*> targets;
        std::vector<double> firing, resting;
        while (static_cast<int>(firing.size()) < frames) {
            int n = 0;
            while (n < block) {
                r.hold_targets(targets);
                if (r.game.count<rocket_bullet>() == 0) {
                    gun->current_ammo = gun->max_ammo;
                    gun->shoot();
                }
                firing.push_back(timed(r.game));
                ++n;
            }
            // Until the last rocket is gone, then as many frames without.
            while (r.game.count<rocket_bullet>() > 0) {
                r.hold_targets(targets);
                r.game.step_frame();
            }
            for (int i = 0; i < block; ++i) {
                r.hold_targets(targets);
                resting.push_back(timed(r.game));
            }
        }
        report("rocket launcher level 5, a salvo of five in flight", firing, resting);
    }
    return 0;
}
