// The shared game fixture: a game per test with a temporary folder of its own, and a check
// that fails the test when its game wrote a field or a global that cannot take the write.
#pragma once

#include "support/temp_dir.h"
#include "runtime/audio/audio.h"
#include "runtime/device/services.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A game that checks, when it goes, that it logged no object-model error beyond the ones
// the test said it expects. Such an error is a write the game drops or keeps where no code
// reads it: a misspelt field, a read-only global.
class TestGame : public rt::Game {
public:
    TestGame() = default;
    ~TestGame() { check_model_errors(); }
    // The test provokes `n` of them on purpose.
    void expect_model_errors(int n) { expected_ = n; }
    void check_model_errors() {
        if (checked_) return;
        checked_ = true;
        const auto& errors = log().model_errors();
        if (static_cast<int>(errors.size()) == expected_) return;
        std::string all;
        for (const std::string& e : errors) all += "\n  " + e;
        ADD_FAILURE() << "the game logged " << errors.size() << " object-model errors, expected "
                      << expected_ << ":" << all;
    }

private:
    int expected_ = 0;
    bool checked_ = false;
};

// Headless local services over the built bundle, saving into `save`.
inline void attach_bundle_services(rt::Game& game, const std::filesystem::path& save, bool desktop = false) {
    rt::ServicesDef s;
    s.paths = {std::filesystem::path(GAME_BUNDLE_DIR), save};
    s.device.headless = true;
    s.device.desktop = desktop;
    rt::attach_services(game, s);
}

// The recording renderer over the bundle's sprites, with a 1280 x 720 application surface.
inline void attach_bundle_renderer(rt::Game& game) {
    auto r = std::make_unique<rt::RecordingRenderer>(&game.log());
    r->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
    r->set_application_surface_size(1280, 720);
    rt::attach_graphics(game, std::move(r));
}

// The bundle's sounds on the game clock, without a device.
inline rt::Audio& attach_silent_audio(rt::Game& game) {
    rt::AudioDef adef;
    adef.bundle_dir = GAME_BUNDLE_DIR;
    adef.open_device = false;
    return game.attach(std::make_unique<rt::Audio>(game, adef));
}

// Touches and keys a test queues; the game's input gets them at the start of the next step,
// the way the touch pool sees a finger.
class ScriptedInput {
public:
    rt::Input* input = nullptr;

    // Scripted input in place of a device.
    void attach_input(rt::Game& game) {
        game_ = &game;
        input = &game.attach(std::make_unique<rt::Input>(rt::InputDef{false}));
    }
    void queue(rt::InputEvent::Kind k, double x, double y, int key = 0, int device = 0) {
        rt::InputEvent e;
        e.kind = k;
        e.device = device;
        e.x = x;
        e.y = y;
        e.key = key;
        pending_.push_back(e);
    }
    // Hands the queued events to the input at the start of the next frame and runs `frames`.
    void step(int frames = 1) {
        rt::InputScript s;
        for (rt::InputEvent e : pending_) {
            e.frame = game_->current_frame();
            s.events.push_back(e);
        }
        pending_.clear();
        input->set_script(std::move(s));
        for (int i = 0; i < frames; ++i) game_->step_frame();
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

private:
    rt::Game* game_ = nullptr;
    std::vector<rt::InputEvent> pending_;
};

// A file of the source tree, as text.
inline std::string source_text(const std::string& rel) {
    return read_bytes(std::filesystem::path(GAME_SOURCE_DIR) / rel);
}

// A test with a checked game and a folder of its own; the game's log lines are kept.
class GameTest : public ::testing::Test {
protected:
    TempDir dir{"game_test"};
    TestGame game;
    LogLines log;
    GameTest() { log.attach(game.log()); }
    // Local services over the built bundle, saving into the test's folder.
    void attach_services(bool desktop = false) { attach_bundle_services(game, dir / "save", desktop); }
};

}  // namespace testing_support
