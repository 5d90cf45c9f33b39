// Files: the game's file access, as a service of the Game (`game.service<rt::Files>()`).
// Included data is read from the bundle; the save area holds the save map, record files,
// markers and logs. Names are the game's own ("levels\lvl_3_for_KV.txt"); a name that would
// leave its folder is refused and logged once.
#pragma once

#include "runtime/data/paths.h"
#include "runtime/data/safe_file.h"
#include "runtime/data/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;

class Files {
public:
    Files(Paths paths, Log& log);

    const Paths& paths() const { return paths_; }

    // --- the bundle (read only) ---------------------------------------------------------
    std::optional<std::filesystem::path> bundle_path(std::string_view name) const;
    bool bundle_exists(std::string_view name) const;
    // The whole text, "" when the file is missing.
    std::string bundle_text(std::string_view name) const;
    // Line by line, each line with its own line end as read ("\n", "\r\n" or none at the end).
    std::vector<std::string> bundle_lines(std::string_view name) const;
    std::optional<std::string> bundle_bytes(std::string_view name) const;

    // --- the save area ------------------------------------------------------------------
    std::optional<std::filesystem::path> save_path(std::string_view name) const;
    bool save_exists(std::string_view name) const;
    std::string save_text(std::string_view name) const;  // "" when missing
    // A plain text file, written whole (temporary file and rename, no backup).
    bool save_write_text(std::string_view name, std::string_view text);
    // One line appended (a line end is added); for logs such as analytics.
    bool save_append_line(std::string_view name, std::string_view line);

    // The protected map files ("game.data", "discovered_rooms.map"): atomic, backup kept.
    bool save_map(std::string_view name, const Value& map);
    // The map read back with recovery (see safe_file.h); an empty map when there is none.
    MapLoad load_map(std::string_view name);

    // Tests stop writes part-way with this.
    void set_crash_hook(CrashHook hook) { crash_ = std::move(hook); }

private:
    std::optional<std::filesystem::path> resolve(const std::filesystem::path& root,
                                                 std::string_view name, const char* area) const;
    Paths paths_;
    Log& log_;
    CrashHook crash_;
};

}  // namespace rt
