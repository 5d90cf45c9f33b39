// The shared game fixture: a game per test with a temporary folder of its own, and a check
// that fails the test when its game wrote a field or a global that cannot take the write.
#pragma once

#include "support/temp_dir.h"
#include "runtime/device/services.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
