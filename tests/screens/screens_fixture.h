// A game with the real bundle, a save folder of its own, the recording renderer, scripted
// touches and sound on the game clock, in an empty room of its own where a test puts the
// screens it needs; stepped frame by frame.
#pragma once

#include "core/fixture.h"
#include "core/game_globals.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "core/tween_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

namespace screens_test {

inline constexpr int test_room = 60;

struct ScreenGame {
    core_test::CoreGame core;
    rt::Input* input = nullptr;
    rt::Audio* audio = nullptr;
    std::vector<rt::InputEvent> pending;

    explicit ScreenGame(const core_test::GameDef& def = {}, const std::string& save_tag = "save",
                        double fps = 30)
        : core(GAME_BUNDLE_DIR, core_test::temp_dir(save_tag), def) {
        rt::Game& G = core.g();
        auto r = std::make_unique<rt::RecordingRenderer>(&G.log());
        r->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        r->set_application_surface_size(1280, 720);
        rt::attach_graphics(G, std::move(r));
        input = &G.attach(std::make_unique<rt::Input>(rt::InputDef{false}));
        rt::AudioDef adef;
        adef.bundle_dir = GAME_BUNDLE_DIR;
        adef.open_device = false;
        audio = &G.attach(std::make_unique<rt::Audio>(G, adef));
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
    void step(int frames = 1) {
        rt::InputScript s;
        for (rt::InputEvent e : pending) {
            e.frame = g().current_frame();
            s.events.push_back(e);
        }
        pending.clear();
        input->set_script(std::move(s));
        for (int i = 0; i < frames; ++i) g().step_frame();
    }
    template <class F>
    int step_until(F cond, int max_frames = 1000) {
        for (int i = 0; i < max_frames; ++i) {
            if (cond()) return i;
            step();
        }
        return cond() ? max_frames : -1;
    }
    void queue(rt::InputEvent::Kind k, double x, double y, int key = 0) {
        rt::InputEvent e;
        e.kind = k;
        e.x = x;
        e.y = y;
        e.key = key;
        pending.push_back(e);
    }
    // A tap: down this frame, up the next.
    void tap(double x, double y) {
        queue(rt::InputEvent::Kind::down, x, y);
        step();
        queue(rt::InputEvent::Kind::up, x, y);
        step();
    }
    void key_tap(int key) {
        queue(rt::InputEvent::Kind::key, 0, 0, key);
        step();
        queue(rt::InputEvent::Kind::keyup, 0, 0, key);
        step();
    }
    bool logged(std::string_view part) const { return core.logged(part); }
    // The save map as the file holds it now.
    rt::Value saved_on_disk() {
        core_test::CoreGame other(GAME_BUNDLE_DIR, core.save);
        load_setting(other.g());
        return globals_of(other.g()).gameProgress;
    }
};

}  // namespace screens_test
