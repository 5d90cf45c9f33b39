// Shared helpers of the animation tests: a scratch folder for data files and a log that keeps
// its lines.
#pragma once

#include "runtime/kernel/log.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace anim_test {

// A fresh folder per test under the system's temp folder, removed afterwards.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("anim_test_" + name + "_" +
                                                          std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string root() const { return path_.string(); }
    void write(const std::string& name, const std::string& text) const {
        auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// Collects log lines instead of printing them.
struct LogCapture {
    std::vector<std::string> lines;
    explicit LogCapture(rt::Log& log) {
        log.set_sink([this](rt::Log::Level, std::string_view l) { lines.emplace_back(l); });
    }
    int count_containing(const std::string& s) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace anim_test
