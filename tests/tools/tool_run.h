// Runs the build-time tools from tests: their path and a process runner that captures output.
#pragma once

#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tooltest {

// build/bin/NAME, next to the game's executable.
std::filesystem::path tool_path(const std::string& name);

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// No shell: the arguments are passed as they are.
RunResult run(const std::vector<std::string>& args);

// Scratch folders and whole files, as every test program has them.
using ScratchDir = testing_support::TempDir;
using testing_support::read_bytes;
using testing_support::write_bytes;

}  // namespace tooltest
