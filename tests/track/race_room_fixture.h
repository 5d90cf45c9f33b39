// The race room of the whole game on a small level, with the recording renderer, for the
// controller's overlays, tutorial and comments and the pickups that live in it.
#pragma once

#include "core/fixture.h"
#include "track/track_generation.h"

#include "runtime/anim/skeletons.h"
#include "runtime/data/files.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace race_room_test {

inline const char* const flat_level = R"({
"track_timer": 90,
"roads": [[-2048, [[-2048, 440], [6000, 440]], 1, 10]],
"finish": [[5000, 400, 50]]
})";

// The real bundle's tables, curves and sequences beside the test's own levels.
inline std::filesystem::path race_bundle() {
    namespace fs = std::filesystem;
    fs::path b = core_test::real_bundle("race_room");
    const fs::path built(GAME_BUNDLE_DIR);
    for (const char* f : {"car_tables.json", "gun_tables.json", "truck_tuning.json", "break_apart.json"})
        if (fs::exists(built / f)) fs::copy_file(built / f, b / f, fs::copy_options::overwrite_existing);
    for (const char* d : {"curves", "sequences", "skeletons"})
        if (fs::exists(built / d)) fs::copy(built / d, b / d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return b;
}

struct RaceRoomGame {
    std::filesystem::path bundle = race_bundle();
    std::unique_ptr<core_test::CoreGame> cg;
    rt::RecordingRenderer* renderer = nullptr;
    bool with_skeletons = false;  // skeletal figures animate and draw through the renderer

    void level(int n, const std::string& text) {
        core_test::write_file(bundle / "levels" / ("lvl_" + std::to_string(n) + "_for_KV.txt"), text);
    }
    // Starts the run straight in the race room on level n, with save keys set first.
    void enter(double n, rt::ValueMap save = {}, bool restart = false) {
        cg = std::make_unique<core_test::CoreGame>(bundle, core_test::temp_dir("save"));
        auto r = std::make_unique<rt::RecordingRenderer>(&cg->g().log());
        renderer = r.get();
        rt::attach_graphics(cg->g(), std::move(r)).load_bundle(cg->g(), GAME_BUNDLE_DIR);
        if (with_skeletons) cg->g().attach(std::make_unique<rt::SkeletonSystem>(cg->g())).set_renderer(renderer);
        rt::InputDef idef;
        idef.poll_sdl = false;
        cg->g().attach(std::make_unique<rt::Input>(idef));
        cg->start_in_race(n, save);
        if (restart) {
            // The race starts as on a restart: Start is pressed for the player.
            cg->glob().now_restart_race = 1;
            cg->g().restart_room();
            cg->step_until([&] { return globals_of(cg->g()).now_in_garage == 0; }, 60);
        }
    }
    rt::Game& G() { return cg->g(); }
    game_globals& glob() { return cg->glob(); }
    track_generation* gen() { return G().first<track_generation>(); }
    void step(int n = 1) { cg->step(n); }
    // Draw commands of one frame.
    std::vector<rt::DrawCommand> frame() {
        step();
        return renderer->last_frame();
    }
    // A finger down and up at a GUI point, through the touch pool, over `frames` frames.
    void tap(double x, double y, int hold_frames = 2) {
        rt::Input* in = G().service<rt::Input>();
        ASSERT_NE(in, nullptr);
        rt::InputScript s;
        rt::InputEvent d;
        d.kind = rt::InputEvent::Kind::down;
        d.device = 0;
        d.x = x;
        d.y = y;
        d.frame = G().current_frame();
        rt::InputEvent u = d;
        u.kind = rt::InputEvent::Kind::up;
        u.frame = d.frame + hold_frames;
        s.events = {d, u};
        in->set_script(std::move(s));
    }
};

inline int count_sprite(const std::vector<rt::DrawCommand>& cmds, std::string_view name) {
    int n = 0;
    for (const rt::DrawCommand& c : cmds) n += c.name == name;
    return n;
}

}  // namespace race_room_test
