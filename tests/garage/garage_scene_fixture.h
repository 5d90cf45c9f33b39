// The whole game over the built bundle, sent by the start room into the garage of a level as
// `--room 0 --level N` sends it, with the recording renderer, scripted touches and sound on the
// game clock; stepped frame by frame.
#pragma once

#include "core/fixture.h"
#include "core/game_globals.h"
#include "garage/frame_upgrade.h"
#include "garage/main_draw_garage.h"
#include "runtime/data/files.h"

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

struct GarageGame : testing_support::ScriptedInput {
    core_test::CoreGame core;
    rt::Audio* audio = nullptr;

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
        testing_support::attach_bundle_renderer(G);
        attach_input(G);
        audio = &testing_support::attach_silent_audio(G);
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
    // The upper and lower halves of a panel's touch box, as drawn.
    void tap_upper(frame_upgrade& p) { tap(p.draw_x, p.draw_y - 60); }
    void tap_lower(frame_upgrade& p) { tap(p.draw_x, p.draw_y + 70); }
    bool playing(const std::string& sound) { return audio->is_playing(audio->find(sound)); }
    bool logged(std::string_view part) const { return core.logged(part); }
    rt::Value saved_on_disk() const { return core.saved_on_disk(); }
};

}  // namespace garage_test
