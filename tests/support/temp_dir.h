// A fresh folder per test, removed afterwards; and a log sink that keeps the lines.
#pragma once

#include "runtime/kernel/log.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// A new folder in the system's temporary folder, named after `tag` and two random numbers, so
// tests running at once in other checkouts or processes never share one.
inline std::filesystem::path new_temp_folder(const std::string& tag) {
    std::random_device rd;
    const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                    (tag + "_" + std::to_string(rd()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p;
}

class TempDir {
public:
    explicit TempDir(const std::string& tag = "game_test") : path_(new_temp_folder(tag)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Removes `p` when the test program exits, so per-process folders do not pile up in the
// system's temporary folder run after run.
inline void remove_at_exit(const std::filesystem::path& p) {
    struct Registry {
        std::vector<std::filesystem::path> paths;
        ~Registry() {
            for (const auto& q : paths) {
                std::error_code ec;
                std::filesystem::remove_all(q, ec);
            }
        }
    };
    static Registry registry;
    registry.paths.push_back(p);
}

// A new folder for the running test, removed when the test program exits.
inline std::filesystem::path fresh_folder(const std::string& tag) {
    std::filesystem::path p = new_temp_folder(tag);
    remove_at_exit(p);
    return p;
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

inline std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct LogLines {
    std::vector<std::string> lines;
    void attach(rt::Log& log) {
        log.set_sink([this](rt::Log::Level level, std::string_view line) {
            const char* tag = level == rt::Log::Level::error ? "error: " : level == rt::Log::Level::warning ? "warning: " : "";
            lines.push_back(tag + std::string(line));
        });
    }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace testing_support
