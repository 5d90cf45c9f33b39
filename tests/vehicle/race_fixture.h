// A game with the recording renderer, a race-sized physics world and the race controls'
// classes, with small stand-ins for the race room's other objects, stepped frame by frame.
#pragma once

#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/back_wall.h"
#include "vehicle/registration.h"
#include "combat/registration.h"

#include "quiet_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace race_test {

// A body that moves by the velocity the test gives it.
class test_body : public rt::Instance {
    RT_OBJECT(test_body, rt::Instance)
public:
    void on_create() override {
        // Without a physics world the instance is still made, only with no fixture, so a game
        // built with with_physics = false can create one too.
        if (rt::PhysicsWorld* w = rt::physics_world(game())) {
            rt::FixtureDef d = rt::FixtureDef::box(20, 20);
            d.density = 1;
            w->bind_fixture(*this, d);
        }
    }
};

// The constructor does the whole setup and enters the room, so a test can create its instances
// straight away. The log sink holds a pointer to this object, so it must stay where it was built:
// no copy, no move.
struct RaceGame {
    testing_support::TestGame game;
    rt::RecordingRenderer* renderer = nullptr;
    std::vector<std::string> log;

    // Stays null unless the game was built with with_audio = true.
    rt::Audio* audio = nullptr;

    explicit RaceGame(bool with_physics = true, bool with_audio = false) {
        game.log().set_sink([this](rt::Log::Level, std::string_view l) { log.emplace_back(l); });
        auto r = std::make_unique<rt::RecordingRenderer>(&game.log());
        r->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        // Taken before the move below; from then on the game owns the renderer and this pointer
        // only looks at it.
        renderer = r.get();
        game.attach<rt::Renderer>(std::move(r));
        register_vehicle(game);
        register_combat(game);
        rt::ClassRegistry& c = game.classes();
        c.add<::back_wall>();
        c.add<quiet_generation>();
        c.add<quiet_shelter>();
        c.add<quiet_decor>();
        c.add<test_body>();
        game.set_room_speed(30);
        game_globals& g = glob();
        g.coef_framerate = 1;
        g.view_width = g.cam0_width = 1280;
        g.view_height = g.cam0_height = 720;
        g.cam0_right = 1280;
        g.cam0_bottom = 720;
        if (with_physics) {
            rt::WorldDef w;
            // No gravity, so it adds nothing to the velocity a test sets.
            w.gravity_y = 0;
            rt::physics_world_create(game, w);
        }
        if (with_audio) {
            game.clock().set_simulated(true);
            rt::AudioDef def;
            def.bundle_dir = GAME_BUNDLE_DIR;
            def.open_device = false;
            audio = &game.attach(std::make_unique<rt::Audio>(game, def));
            g.gameProgress["effect_on"] = 1;
            g.gameProgress["effect_gain"] = 1;
        }
        rt::RoomDef room;
        room.number = rm_race_2;
        room.name = "rm_race_2";
        game.add_room(std::move(room));
        // Comes last because the classes, globals, world and room set up above have to be in place
        // when the room is entered.
        game.start(rm_race_2);
    }
    game_globals& glob() { return globals_of(game); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game.step_frame();
    }
    // Both values must change together: at 60 fps the coefficient is 30 / 60 = 0.5, at 30 fps it
    // is 1 as in the constructor. fps must not be 0.
    void set_fps(double fps) {
        game.set_room_speed(fps);
        glob().coef_framerate = 30 / fps;
    }
};

}  // namespace race_test
