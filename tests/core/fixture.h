// A fresh game with the core's classes and rooms, real local services over a temporary bundle
// and save area, stepped frame by frame.
#pragma once

#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "core/game_globals.h"
#include "core/save_map.h"
#include "app/game_setup.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/device/services.h"
#include "runtime/kernel/game.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace core_test {

namespace fs = std::filesystem;

inline fs::path temp_dir(const std::string& tag) { return testing_support::fresh_folder("core_" + tag); }

inline void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct GameDef {
    build_profile profile = build_profile::desktop;
    std::string language = "en";
    int assets_copy_frames = 10;
    std::optional<int> forced_fetch;  // remote configuration reply; nothing: from the file
    bool remote_answers = true;
    rt::AdDef ads;  // scripted = true: a test pushes the service's replies
};

// One game over its own folders. The save folder may be reused by a second game (a new run).
struct CoreGame {
    fs::path bundle, save;
    std::unique_ptr<testing_support::TestGame> game;
    std::vector<std::string> log;

    explicit CoreGame(fs::path bundle_dir, fs::path save_dir, const GameDef& def = {})
        : bundle(std::move(bundle_dir)), save(std::move(save_dir)) {
        game = std::make_unique<testing_support::TestGame>();
        game->log().set_sink([this](rt::Log::Level, std::string_view line) { log.emplace_back(line); });
        game->clock().set_simulated(true);
        rt::ServicesDef s;
        s.paths = {bundle, save};
        s.device.os = def.profile == build_profile::android ? rt::OsType::android
                      : def.profile == build_profile::ios   ? rt::OsType::ios
                                                            : rt::OsType::other;
        s.device.desktop = def.profile == build_profile::desktop;
        s.device.headless = true;
        s.device.language = def.language;
        s.assets_copy_frames = def.assets_copy_frames;
        s.remote.forced_fetch = def.forced_fetch;
        s.remote.answer = def.remote_answers;
        s.ads = def.ads;
        rt::attach_services(*game, s);
        globals_of(*game).profile = def.profile;
        register_game(*game);
    }

    rt::Game& g() { return *game; }
    game_globals& glob() { return globals_of(*game); }
    void start(int room = rm_start) { game->start(room); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->step_frame();
    }
    // Steps until the condition holds; the frame number it held at, or -1.
    template <class F>
    long step_until(F cond, int max_frames = 2000) {
        for (int i = 0; i < max_frames; ++i) {
            if (cond()) return static_cast<long>(game->frame());
            game->step_frame();
        }
        return cond() ? static_cast<long>(game->frame()) : -1;
    }
    bool logged(std::string_view part) const {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Starts the run straight in the race room on `level`, with `keys` saved on disk first.
    void start_in_race(double level, const rt::ValueMap& keys = {}) {
        glob().room_override = 0;
        glob().level_override = level;
        if (!keys.empty()) {
            rt::Value m = rt::Value::map();
            for (const auto& [k, v] : keys) m[k] = v;
            rt::Files(rt::Paths{bundle, save}, g().log()).save_map("game.data", m);
        }
        start();
        step_until([&] { return g().room() == 0; }, 50);
    }
    // The save map as the file holds it now, read by a second game over the same folders.
    rt::Value saved_on_disk() const {
        CoreGame other(bundle, save);
        load_setting(other.g());
        return globals_of(other.g()).gameProgress;
    }
    // The events in analytics.jsonl, in order.
    std::vector<rt::Value> events() const {
        std::vector<rt::Value> out;
        std::ifstream f(save / "analytics.jsonl");
        for (std::string line; std::getline(f, line);)
            if (auto j = rt::json_read(line)) out.push_back(*j.value);
        return out;
    }
    std::vector<std::string> event_texts() const {
        std::vector<std::string> out;
        for (const rt::Value& e : events()) {
            std::string s = e.get("event").text();
            if (!e.get("params").is_none()) s.append(" ").append(rt::json_write(e.get("params")));
            out.push_back(s);
        }
        return out;
    }
};

// A bundle holding the real balance files and levels of the source tree (the race room goes
// back to the menu on a level it cannot find).
inline fs::path real_bundle(const std::string& tag = "bundle") {
    fs::path b = temp_dir(tag);
    for (const char* f : {"price_details.csv", "car_destroy_config.json"})
        fs::copy_file(fs::path(GAME_SOURCE_DIR) / "data" / f, b / f);
    fs::copy(fs::path(GAME_SOURCE_DIR) / "data" / "levels", b / "levels");
    return b;
}

}  // namespace core_test
