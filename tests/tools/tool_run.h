// Runs the build-time tools from tests: their path, a process runner that captures output,
// and scratch folders.
#pragma once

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

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& p, const std::string& text);
std::string read_file(const std::filesystem::path& p);

}  // namespace tooltest
