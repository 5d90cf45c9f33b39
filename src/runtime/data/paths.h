// Where the game's files live: the bundle (included data, read only) and the save area.
// Both are resolved once at start-up. Every file name that comes from data goes through
// `safe_relative` first, so no name can reach outside those two folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A name as the game writes it ("levels\lvl_3_for_KV.txt", "race_sprites/garage/x.png")
// turned into a relative path with '/' separators. Nothing for names that are empty,
// absolute, carry a drive letter, climb with "..", or hold control characters.
std::optional<std::string> safe_relative(std::string_view name);

struct Paths {
    std::filesystem::path bundle;
    std::filesystem::path save;
};

struct PathsDef {
    std::string data_dir;  // --data; empty: "bundle" beside the executable
    std::string save_dir;  // --save; empty: the user's folder for this game (SDL)
    std::string app_name = "truck_game";  // folder name of the per-user save area
};

struct PathsResult {
    Paths paths;
    std::string error;    // one line; empty on success
    std::string warning;  // something to log that does not stop the game
    explicit operator bool() const { return error.empty(); }
};

// The save area is created when missing. A --data folder that does not exist is an error;
// a missing default bundle is only a warning (every included file then reads as missing).
PathsResult resolve_paths(const PathsDef& def);

}  // namespace rt
