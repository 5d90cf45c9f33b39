// Shared by the fuzz targets: a quiet log, shipped files as fixed context, and a scratch
// folder for loaders that read from disk.
#pragma once

#include "runtime/kernel/log.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// Lines are built (so their formatting runs) and dropped.
inline rt::Log& quiet_log() {
    static rt::Log log = [] {
        rt::Log l;
        l.set_sink([](rt::Log::Level, std::string_view) {});
        return l;
    }();
    return log;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void spit(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One folder per process, kept for the whole run.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("game_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace fuzz
