// Helpers for tests that run the real program headless and read what it writes.
#pragma once

#include "support/temp_dir.h"
#include "runtime/gfx/image.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace e2e {

struct RunResult {
    int status;
    std::string err;
};

// env: extra VAR=value words for the game's environment (a private XDG_DATA_HOME gives a run
// the player's own save folder without --save).
inline RunResult run_game(const std::string& args, const fs::path& dir, const std::string& env = "") {
    const fs::path err = dir / "stderr.txt";
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + env + " " + GAME_EXE +
                      " " + args + " 2>" + err.string() + " >/dev/null";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, testing_support::read_bytes(err)};
}

inline std::string slurp(const fs::path& p) { return testing_support::read_bytes(p); }

// The lines of a log that report a write the object model could not take.
inline std::string model_errors(const std::string& log) {
    std::string out, line;
    std::istringstream in(log);
    while (std::getline(in, line))
        if (line.find("declares no field") != std::string::npos || line.find("is read-only: the write") != std::string::npos)
            out += line + "\n";
    return out;
}

// The log lines of sprites drawn as the checker placeholder.
inline std::string placeholder_lines(const std::string& log) {
    std::string out, line;
    std::istringstream in(log);
    while (std::getline(in, line))
        if (line.find("drawing a placeholder") != std::string::npos) out += line + "\n";
    return out;
}

// The log lines of draws that found their texture page not loaded for the room.
inline std::string missing_page_lines(const std::string& log) {
    std::string out, line;
    std::istringstream in(log);
    while (std::getline(in, line))
        if (line.find("itself: its group") != std::string::npos) out += line + "\n";
    return out;
}

// The texture groups with a page in video memory at a dump, and the bytes they take.
inline std::vector<std::string> loaded_groups(const rt::Value& dump) {
    std::vector<std::string> out;
    if (const rt::ValueList* pages = dump.get("textures").get("loaded_pages").list_ptr())
        for (const rt::Value& p : *pages) {
            const std::string g = p.get("group").text();
            if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
        }
    return out;
}

// Pixels of a screenshot in the placeholder's magenta, which no art of ours uses; -1 when the
// picture cannot be read.
inline int checker_pixels(const fs::path& png) {
    rt::Image img;
    if (!rt::load_png(png.string(), img).empty() || img.empty()) return -1;
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            n += p[0] >= 248 && p[1] <= 8 && p[2] >= 248;
        }
    return n;
}

// A bundle in `dir` of the game's own files but for the levels named (level 1 unless told),
// which are the fixture level of tests/e2e/levels/ named; its folder, for --data.
inline fs::path fixture_bundle(const fs::path& dir, const std::string& fixture,
                               std::initializer_list<int> levels = {1}) {
    const fs::path bundle = dir / "bundle";
    fs::create_directories(bundle / "levels");
    for (const auto& e : fs::directory_iterator(GAME_BUNDLE_DIR))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), bundle / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(GAME_BUNDLE_DIR) / "levels"))
        fs::create_symlink(e.path(), bundle / "levels" / e.path().filename());
    for (int n : levels) {
        const fs::path level = bundle / "levels" / ("lvl_" + std::to_string(n) + "_for_KV.txt");
        fs::remove(level);
        fs::copy_file(fs::path(GAME_SOURCE_DIR) / "tests/e2e/levels" / fixture, level);
    }
    return bundle;
}

// A save in which the player has heard the bonus boxes' first explanations, so that a race
// of level 1 runs without stopping for them; the game fills in every other key.
inline void save_first_help_seen(const fs::path& save_dir) {
    rt::Log log;
    rt::Files files({fs::path(GAME_BUNDLE_DIR), save_dir}, log);
    rt::Value save = files.load_map("game.data").value;
    if (!save.is_map()) save = rt::Value::map();
    save["player_viewed_first_help"] = 1;
    ASSERT_TRUE(files.save_map("game.data", save));
}

// Runs of the game on one save folder, headless at 1280 x 720, scripted by an input file;
// `start` says where each run begins. A failed test, or GAME_E2E_KEEP set, keeps the folder
// with its screenshots and logs to look at.
struct Session : ::testing::Test {
    fs::path dir;
    std::string start = "--room 0 --level 1";
    void SetUp() override {
        dir = testing_support::new_temp_folder("game_e2e_session");
        fs::create_directories(dir / "save");
    }
    void TearDown() override {
        if (HasFailure() || std::getenv("GAME_E2E_KEEP")) std::cerr << "kept " << dir << "\n";
        else fs::remove_all(dir);
    }
    // The dumps of the frames asked for; NAME_FRAME.png for each screenshot frame.
    std::vector<rt::Value> run(const std::string& name, const std::string& taps, int frames,
                               const std::vector<int>& dumps, const std::vector<int>& shots = {},
                               const std::string& extra = "") {
        const fs::path input = dir / (name + ".txt");
        testing_support::write_bytes(input, taps);
        std::string args = "--headless --size 1280x720 " + start + " --save " + (dir / "save").string() +
                           " --input " + input.string() + " --frames " + std::to_string(frames) + " --log " +
                           (dir / (name + ".log")).string() + " " + extra;
        for (int f : dumps) args += " --dump " + std::to_string(f) + ":" + (dir / (name + "_" + std::to_string(f) + ".json")).string();
        for (int f : shots)
            args += " --screenshot " + std::to_string(f) + ":" + (dir / (name + "_" + std::to_string(f) + ".png")).string();
        const RunResult r = run_game(args, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(model_errors(slurp(dir / (name + ".log"))), "");
        std::vector<rt::Value> out;
        for (int f : dumps) {
            auto doc = rt::json_read(slurp(dir / (name + "_" + std::to_string(f) + ".json")));
            EXPECT_TRUE(doc) << name << " frame " << f;
            out.push_back(doc ? *doc.value : rt::Value());
        }
        return out;
    }
    rt::Image shot(const std::string& name, int frame) {
        rt::Image img;
        EXPECT_EQ(rt::load_png((dir / (name + "_" + std::to_string(frame) + ".png")).string(), img), "");
        return img;
    }
    std::string log(const std::string& name) { return slurp(dir / (name + ".log")); }
};

}  // namespace e2e
