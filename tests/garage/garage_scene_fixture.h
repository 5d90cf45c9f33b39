// The whole game over the built bundle, sent by the start room into the garage of a level as
// `--room 0 --level N` sends it, with the recording renderer, scripted touches and sound on the
// game clock; stepped frame by frame.
#pragma once

#include "core/fixture.h"
#include "core/game_globals.h"
#include "core/save_map.h"
#include "garage/frame_upgrade.h"
#include "garage/main_draw_garage.h"
#include "runtime/audio/audio.h"
#include "runtime/data/files.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace garage_test {

struct GarageGame;

struct GarageSetup {
    std::function<void(rt::Value&)> save;          // edits the save on disk before the game reads it
    std::function<void(GarageGame&)> in_garage;    // runs in the garage's first frame
    core_test::GameDef def;
    std::filesystem::path save_dir;                // a second run reuses the first one's
    int level = 1;
};

struct GarageGame {
    core_test::CoreGame core;
    rt::Input* input = nullptr;
    rt::Audio* audio = nullptr;
    std::vector<rt::InputEvent> pending;

    explicit GarageGame(const GarageSetup& setup = {})
        : core(GAME_BUNDLE_DIR, setup.save_dir.empty() ? core_test::temp_dir("garage") : setup.save_dir, setup.def) {
        rt::Game& G = core.g();
        if (setup.save) {
            // The game's own map writer puts the test's save on disk.
            rt::Files* files = G.service<rt::Files>();
            rt::Value save = files->load_map(save_file_name).value;
            if (!save.is_map()) save = rt::Value::map();
            setup.save(save);
            files->save_map(save_file_name, save);
        }
        auto r = std::make_unique<rt::RecordingRenderer>(&G.log());
        r->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
        r->set_application_surface_size(1280, 720);
        rt::attach_graphics(G, std::move(r));
        input = &G.attach(std::make_unique<rt::Input>(rt::InputDef{false}));
        rt::AudioDef adef;
        adef.bundle_dir = GAME_BUNDLE_DIR;
        adef.open_device = false;
        audio = &G.attach(std::make_unique<rt::Audio>(G, adef));
        game_globals& g = glob();
        g.display_width = 1280;
        g.display_height = 720;
        g.room_override = rm_race_2;
        g.level_override = setup.level;
        core.start();
        core.step_until([this] { return garage() != nullptr; }, 900);
        if (setup.in_garage) setup.in_garage(*this);
        step(3);  // the panels have been drawn where a finger finds them
    }
    rt::Game& g() { return core.g(); }
    game_globals& glob() { return globals_of(core.g()); }
    rt::Value& save() { return glob().gameProgress; }
    main_draw_garage* garage() { return g().first<main_draw_garage>(); }
    frame_upgrade* panel(int slot) {
        frame_upgrade* found = nullptr;
        g().each<frame_upgrade>([&](frame_upgrade& p) {
            if (p.type_frame_number == slot) found = &p;
        });
        return found;
    }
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
    void queue(rt::InputEvent::Kind k, double x, double y, int device = 0) {
        rt::InputEvent e;
        e.kind = k;
        e.device = device;
        e.x = x;
        e.y = y;
        pending.push_back(e);
    }
    void tap(double x, double y) {
        queue(rt::InputEvent::Kind::down, x, y);
        step();
        queue(rt::InputEvent::Kind::up, x, y);
        step();
    }
    // The upper and lower halves of a panel's touch box, as drawn.
    void tap_upper(frame_upgrade& p) { tap(p.draw_x, p.draw_y - 60); }
    void tap_lower(frame_upgrade& p) { tap(p.draw_x, p.draw_y + 70); }
    bool playing(const std::string& sound) { return audio->is_playing(audio->find(sound)); }
    bool logged(std::string_view part) const { return core.logged(part); }
    // The save map as the file holds it now.
    rt::Value saved_on_disk() {
        core_test::CoreGame other(GAME_BUNDLE_DIR, core.save);
        load_setting(other.g());
        return globals_of(other.g()).gameProgress;
    }
};

}  // namespace garage_test
