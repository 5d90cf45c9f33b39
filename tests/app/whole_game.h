// The whole game with the recording renderer, started in the race room of level 1 (the
// garage, truck built): every class registered, every global bound.
#pragma once

#include "app/game_setup.h"
#include "core/game_globals.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/recording_renderer.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

class WholeGame : public testing_support::GameTest {
protected:
    rt::RecordingRenderer* recorder = nullptr;

    void start_race_room() {
        game.clock().set_simulated(true);
        attach_services(true);
        auto rr = std::make_unique<rt::RecordingRenderer>(&game.log());
        rr->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        recorder = rr.get();
        rt::Renderer* r = &game.attach<rt::Renderer>(std::move(rr));
        game.attach(std::make_unique<rt::ParticleWorld>(game)).set_renderer(r);
        app::Options opt;
        const int first = setup_game(game, opt);
        globals_of(game).room_override = 0;
        globals_of(game).level_override = 1;
        game.start(first);
        for (int i = 0; i < 400 && game.room() != 0; ++i) game.step_frame();
        ASSERT_EQ(game.room(), 0);
        game.step_frame();
    }
};
