// Helpers for tests that run the real program headless and read what it writes.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
}

inline std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace e2e
