// A level-1 race frame with every kind of set piece on screen at once (a bridge, planks, two
// springboards, a rock pile, a swinging see-saw, a cycling press, a barn, mud and a sensor),
// against the plain road, measured in the same run in alternating rounds (60 frames per second,
// offscreen OpenGL, the real game's set-up). The truck is held still on the same stretch.
//   build/bench/bench_set_pieces_frame [FRAMES]
#include "race_bench.h"

#include "core/game_globals.h"
#include "runtime/data/json.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "track/bridge_part.h"
#include "track/light_destroy_object.h"
#include "track/obstacle.h"
#include "track/press.h"
#include "track/road_queries.h"
#include "track/rotate_platform.h"
#include "track/sp_dirt.h"
#include "track/sp_sensor.h"
#include "track/springboard.h"
#include "track/static_barn.h"
#include "track/static_bridge_one_part.h"
#include "track/track_generation.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Makes one of each from level entries, in view of the camera.
std::size_t place_set_pieces(rt::Game& game) {
    track_generation* gen = game.first<track_generation>();
    if (!gen) return 0;
    const game_globals& g = globals_of(game);
    // Every x below is the view's left edge plus a fraction of its width, so the pieces land on
    // screen wherever the truck stands. With the edge at 1000 and a width of 1280, the bridge at
    // 0.05 starts at x 1064.
    const double l = g.cam0_x, w = g.cam0_width;
    auto road = [&](double x) { return find_path_road_y(game, x); };
    auto entry = [&](const std::string& kind, const std::string& text) {
        gen->generate_game_object(kind, *rt::json_read(text).value);
    };
    // Cuts the fraction off, so the entries carry whole numbers for these coordinates: 1064.8
    // becomes 1064.
    auto n = [](double v) { return std::to_string(static_cast<int>(v)); };
    const double bx = l + w * 0.05;
    entry("bridges", "[" + n(bx) + "," + n(road(bx) - 10) + ",2,20,[[2," + n(road(bx)) + "],[4," + n(road(bx)) + "]]]");
    entry("bridge_one_part", "[" + n(l + w * 0.3) + "," + n(road(l + w * 0.3) - 220) + ",20,0,1," + n(road(l + w * 0.3)) + "]");
    entry("springboard", "[" + n(l + w * 0.4) + "," + n(road(l + w * 0.4)) + ",0,20]");
    entry("springboard", "[" + n(l + w * 0.55) + "," + n(road(l + w * 0.55)) + ",1,20,0,0.8]");
    entry("springboard_rock", "[" + n(l + w * 0.7) + "," + n(road(l + w * 0.7) + 100) + ",0,0.6,[0,0],20]");
    entry("rotate_platform", "[" + n(l + w * 0.5) + "," + n(road(l + w * 0.5) - 300) + ",-10,10,5,20,25]");
    entry("press", "[" + n(l + w * 0.85) + "," + n(road(l + w * 0.85) - 500) + ",20,300,0.04,0]");
    entry("barn", "[" + n(l + w * 0.6) + "," + n(road(l + w * 0.6) - 700) + ",30]");
    entry("dirt", "[" + n(l + w * 0.2) + "," + n(road(l + w * 0.2)) + ",20,0,0]");
    entry("sensor", "[" + n(l + w * 0.9) + "," + n(road(l + w * 0.9) - 200) + ",0,100,100,\"upgrade_wheel_voice\"]");
    // Counts the instances alive in the whole game, not the entries placed above, so a piece made
    // of several parts counts once for each part, and pieces of these types that were already
    // there count too.
    return game.count<bridge_part>() + game.count<static_bridge_one_part>() + game.count<springboard>() +
           game.count<springboard_rock>() + game.count<rotate_platform>() + game.count<press>() + game.count<static_barn>() +
           game.count<sp_dirt>() + game.count<sp_sensor>();
}

// Sets erase by its name, so it works for each type with set and destroy, without needing a member
// of that name. The variable is set before destroy, as main does for the obstacles.
template <class T>
void remove_all_of(rt::Game& game) {
    game.each<T>([](T& i) {
        i.set("erase", 1);
        i.destroy();
    });
}

void clear_set_pieces(rt::Game& game) {
    remove_all_of<bridge_part>(game);
    remove_all_of<static_bridge_one_part>(game);
    remove_all_of<springboard>(game);
    remove_all_of<springboard_rock>(game);
    remove_all_of<rotate_platform>(game);
    // The heads are a type of their own, so removing the presses by type would not reach them. The
    // count in place_set_pieces leaves them out.
    remove_all_of<press_head>(game);
    remove_all_of<press>(game);
    remove_all_of<static_barn>(game);
    remove_all_of<sp_dirt>(game);
    game.each<sp_sensor>([](sp_sensor& s) { s.destroy(); });
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 60. time_rounds shares the frames
    // among its rounds with whole-number division: 600 over 6 rounds is 100 timed frames a round
    // for each side, while 605 still gives 100.
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    const fs::path dir = fs::temp_directory_path() / ("bench_set_pieces_frame_" + std::to_string(::getpid()));
    rt::Game game;
    if (!bench::start_level1_race(game, dir)) return 1;
    truckRace_* truck = game.first<truckRace_>();
    rt::PhysicsWorld* world = rt::physics_world(game);
    if (!truck || !world) return 1;
    game.each<obstacle>([](obstacle& o) {
        o.erase = 1;
        o.destroy();
    });
    // Stops only the sideways motion. The vertical speed is passed back unchanged, so the truck
    // can still fall and settle on the road. It has to run before each frame, because a step can
    // give the truck speed again.
    auto hold = [&] { world->set_velocity(*truck, 0, world->velocity(*truck).y); };
    // Untimed frames that let the truck come to rest before the first round, since
    // place_set_pieces reads the camera's position to lay out the pieces.
    for (int i = 0; i < 120; ++i) {
        hold();
        game.step_frame();
    }
    std::size_t pieces = 0;
    bench::LoadRounds r;
    r.every_frame = hold;
    // Runs once a round and keeps the highest count of the rounds. The untimed settling frames
    // that follow take in the building of the pieces, so it stays out of the measured times.
    r.put_on = [&] { pieces = std::max(pieces, place_set_pieces(game)); };  // built one frame after creation
    r.take_off = [&] { clear_set_pieces(game); };
    const bench::RoundTimes t = bench::time_rounds(game, frames, r);
    std::printf("level 1 race frame at %.0f fps, %zu frames each; %zu set pieces on screen\n", game.room_speed(),
                t.with.size(), pieces);
    bench::print_rounds(t, "plain road", "set pieces");
    fs::remove_all(dir);
    return 0;
}
