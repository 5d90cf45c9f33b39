// Helpers for tests that run the real program headless and read what it writes.
#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace e2e {

struct RunResult {
    int status;
    std::string err;
};

inline RunResult run_game(const std::string& args, const fs::path& dir) {
    const fs::path err = dir / "stderr.txt";
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + GAME_EXE +
                      " " + args + " 2>" + err.string() + " >/dev/null";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, testing_support::read_bytes(err)};
}

inline std::string slurp(const fs::path& p) { return testing_support::read_bytes(p); }

}  // namespace e2e
