// A game with the real bundle, a save folder of its own, the recording renderer, scripted
// touches and sound on the game clock, in an empty room of its own where a test puts the
// screens it needs; stepped frame by frame.
#pragma once

#include "core/fixture.h"
#include "core/game_globals.h"
#include "core/mt_pool.h"
#include "core/tween_manager.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

namespace screens_test {

inline constexpr int test_room = 60;

struct ScreenGame : testing_support::ScriptedInput {
    core_test::CoreGame core;
    rt::Audio* audio = nullptr;

    explicit ScreenGame(const core_test::GameDef& def = {}, const std::string& save_tag = "save",
                        double fps = 30)
        : core(GAME_BUNDLE_DIR, core_test::temp_dir(save_tag), def) {
        rt::Game& G = core.g();
        testing_support::attach_bundle_renderer(G);
        attach_input(G);
        audio = &testing_support::attach_silent_audio(G);
        rt::RoomDef room;
        room.number = test_room;
        room.name = "rm_screens_test";
        room.width = 1280;
        room.height = 720;
        G.add_room(std::move(room));
        load_setting(G);
        game_globals& g = glob();
        g.view_width = 1280;
        g.view_height = 720;
        g.cam0_width = 1280;
        g.cam0_height = 720;
        g.cam0_right = 1280;
        g.cam0_bottom = 720;
        G.set_room_speed(fps);
        g.coef_framerate = 30 / fps;
        G.start(test_room);
        G.create<mtPool>();
        G.create<tween_manager>();
    }
    rt::Game& g() { return core.g(); }
    game_globals& glob() { return globals_of(core.g()); }
    rt::Value& save() { return glob().gameProgress; }
    template <class F>
    int step_until(F cond, int max_frames = 1000) {
        for (int i = 0; i < max_frames; ++i) {
            if (cond()) return i;
            step();
        }
        return cond() ? max_frames : -1;
    }
    bool logged(std::string_view part) const { return core.logged(part); }
    rt::Value saved_on_disk() const { return core.saved_on_disk(); }
};

}  // namespace screens_test
