// A game with the recording renderer (sprites from the bundle), a race-sized physics world and
// the track's classes, stepped frame by frame.
#pragma once

#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "track/registration.h"

#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

#include <memory>

namespace track_test {

struct TrackGame {
    testing_support::TestGame game;
    rt::RecordingRenderer* renderer = nullptr;
    std::unique_ptr<rt::Graphics> gfx;

    explicit TrackGame(bool with_physics = true) {
        game.log().set_sink([](rt::Log::Level, std::string_view) {});
        auto r = std::make_unique<rt::RecordingRenderer>(&game.log());
        r->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        renderer = r.get();
        game.attach<rt::Renderer>(std::move(r));
        register_track(game);
        game_globals& g = globals_of(game);
        g.cam0_x = 0;
        g.cam0_right = 1433;
        if (with_physics) rt::physics_world_create(game, {});
    }
    game_globals& glob() { return globals_of(game); }
    // Instances without a draw event of their own draw their sprite, as in the game.
    void draw_own_sprites() {
        gfx = std::make_unique<rt::Graphics>(*renderer);
        gfx->install(game);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game.step_frame();
    }
};

}  // namespace track_test
