// A bare game with the recording renderer and scripted input, for the touch pool, the buttons
// and the drawing helpers: touches are queued and applied at the start of the next step.
#pragma once

#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "core/mt_obj.h"
#include "core/mt_pool.h"
#include "core/sound_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/image.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace touch_test {

// A touchable box that writes down every touch event it gets.
class probe : public mtObj {
    // Events are appended in the order they arrive, so a test can compare the whole sequence at
    // once.
    RT_OBJECT(probe, mtObj)
public:
    std::vector<std::string> events;
    bool guarded = false;  // applies the multi-touch guard
    void on_touch_pressed() override {
        // A refused press leaves no entry, which is how a test sees that the guard worked.
        if (guarded && mt_guard_refuses()) return;
        events.push_back("pressed");
    }
    void on_touch_released_over() override { events.push_back("released_over"); }
    void on_touch_global_press() override { events.push_back("global_press"); }
    // The plain release also reports whether the touch was still over the box, separately from the
    // released_over event.
    void on_touch_released() override { events.push_back(mt_over ? "released(over)" : "released"); }
    void on_key_press(int key) override { events.push_back("key " + std::to_string(key)); }
    void on_key_release(int key) override { events.push_back("keyup " + std::to_string(key)); }
};

// Owns the game and queues its input. The raw pointers below refer to objects handed over to the
// game, so they are valid no longer than it is.
struct TouchGame : testing_support::ScriptedInput {
    testing_support::TestGame game;
    rt::RecordingRenderer* rec = nullptr;
    rt::Graphics* gfx = nullptr;
    mtPool* pool = nullptr;
    int box = -1;  // 100 x 100, opaque, origin at the top left

    explicit TouchGame(double fps = 30) {
        // Simulated time keeps results independent of how fast the machine runs.
        game.clock().set_simulated(true);
        auto r = std::make_unique<rt::RecordingRenderer>(&game.log());
        // The pointer has to be taken here, because the unique_ptr is moved into the graphics two
        // steps later.
        rec = r.get();
        rec->set_application_surface_size(1280, 720);
        gfx = &rt::attach_graphics(game, std::move(r));
        gfx->view() = rt::View{0, 0, 1280, 720};
        attach_input(game);
        testing_support::attach_silent_audio(game);
        globals_of(game).gameProgress["effect_on"] = 1;
        globals_of(game).gameProgress["effect_gain"] = 1;
        globals_of(game).view_width = 1280;
        globals_of(game).view_height = 720;
        for (int n : {50, 51}) {
            rt::RoomDef room;
            // Two rooms of the same size let a test leave the first and arrive somewhere; rooms
            // are registered before the game starts in 50.
            room.number = n;
            room.name = "rm_touch_" + std::to_string(n);
            room.width = 1280;
            room.height = 720;
            game.add_room(std::move(room));
        }
        game.set_room_speed(fps);
        // Per-frame amounts are based on 30 fps: the factor is 1 at 30 and 0.5 at 60. fps must not
        // be zero.
        globals_of(game).coef_framerate = 30 / fps;
        game.start(50);
        pool = game.create<mtPool>();
        rt::Image img(100, 100);
        // Filling every byte with 255 makes all pixels opaque, so no part of the box is
        // transparent.
        std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t{255});
        rt::SpriteImageDef def;
        def.name = "spr_test_box";
        box = gfx->sprites().add_image(img, def);
    }

    // Button clicks started so far (their records stay while they sound).
    int clicks() {
        int n = 0;
        for (const playing_sound& p : sm(game).list_all_sounds[sound_effects]) n += p.name == "snd_button_click";
        return n;
    }

    template <class T = probe>
    T* make(double x, double y, double depth = 0, bool gui = true) {
        // Sprite and GUI flag are set after creation, so a type's creation code runs without them.
        T* p = game.create<T>(x, y, depth);
        p->sprite_index = box;
        p->mt_gui = gui;
        return p;
    }

    // Takes the device before the position, while the base class takes it last; the call below
    // reorders the arguments.
    void queue(rt::InputEvent::Kind k, int dev, double x, double y, int key = 0) {
        ScriptedInput::queue(k, x, y, key, dev);
    }
    // Returning the fixture allows chains such as down, move and up, queued in that order.
    TouchGame& down(int dev, double x, double y) { queue(rt::InputEvent::Kind::down, dev, x, y); return *this; }
    TouchGame& move(int dev, double x, double y) { queue(rt::InputEvent::Kind::move, dev, x, y); return *this; }
    TouchGame& up(int dev, double x, double y) { queue(rt::InputEvent::Kind::up, dev, x, y); return *this; }
    // Keys have no position, so device and coordinates are passed as zero.
    TouchGame& key(int k) { queue(rt::InputEvent::Kind::key, 0, 0, 0, k); return *this; }
    TouchGame& keyup(int k) { queue(rt::InputEvent::Kind::keyup, 0, 0, 0, k); return *this; }
};

// Builds strings from literals so the list can be compared directly with a probe's events.
inline std::vector<std::string> ev(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace touch_test
