// Helpers for tests that run the real program headless and read what it writes.
#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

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

// The lines of a log that report a write the object model could not take.
inline std::string model_errors(const std::string& log) {
    std::string out, line;
    std::istringstream in(log);
    while (std::getline(in, line))
        if (line.find("declares no field") != std::string::npos || line.find("is read-only: the write") != std::string::npos)
            out += line + "\n";
    return out;
}

}  // namespace e2e
