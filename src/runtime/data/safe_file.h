// Saving without ever losing the last good save.
//
// A write of "game.data" goes:
//   1. the new bytes into "game.data.tmp", fsync, close;
//   2. when the current "game.data" is a good file, a copy of it into "game.data.bak.tmp",
//      fsync, close, renamed over "game.data.bak" (the previous good copy);
//   3. "game.data.tmp" renamed over "game.data";
//   4. fsync of the folder, so the renames themselves are on disk.
// At every moment "game.data" is a whole old or whole new file, and "game.data.bak" a whole
// good one. A read takes "game.data"; a file that fails its check is renamed aside
// ("game.data.corrupt-1", never deleted) and the newer of the backup and a whole temporary
// file is used instead and written back as "game.data".
#pragma once

#include "runtime/data/value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;

// The steps of a write, for tests that stop the writer part-way as a crash would.
enum class WriteStep {
    open_temp, write_temp, sync_temp, close_temp,
    open_backup, write_backup, sync_backup, close_backup, rename_backup,
    rename_temp, sync_folder,
};
inline constexpr int write_step_count = 11;
const char* write_step_name(WriteStep s);

// Called before each step; returning true stops the write there (a write step stopped this
// way puts only the first half of its bytes down first, as a crash in the middle would).
using CrashHook = std::function<bool(WriteStep)>;

struct SafeWriteDef {
    std::filesystem::path target;
    std::string_view bytes;
    // Tells a good current file from a damaged one: only a good one becomes the backup.
    std::function<bool(std::string_view)> is_good;
    bool keep_backup = true;
    CrashHook crash;
    // Off only in tests that simulate thousands of crashes: the steps still run, the disk
    // is just not asked to flush.
    bool sync = true;
};

struct WriteResult {
    bool ok = false;
    bool crashed = false;  // stopped by the crash hook
    std::string error;     // what failed, with the OS's reason
    // The backup could not be made; the new file was written all the same (a stale or
    // missing backup costs nothing until the next damage, a lost save costs the run).
    std::string backup_error;
    // Something not ours stood where the temporary file goes (a folder, a file we may not
    // write): it was moved aside, never deleted, and the save went on. Says what and where.
    std::string moved_temp;
};

WriteResult safe_write(const SafeWriteDef& def);

// Held for the whole of every safe write: a stop that cannot wait for the frame loop takes
// it first, so the process never ends in the middle of a save.
std::mutex& save_write_lock();

// Outside files above this are refused unread: the largest file the game reads (a sound or
// a texture page) is about a megabyte.
inline constexpr std::uintmax_t max_outside_file_bytes = 32u << 20;
// Text data (levels, tables, manifests, texts, input files) is smaller: the largest is a
// quarter of a megabyte.
inline constexpr std::uintmax_t max_data_file_bytes = 4u << 20;

// Whole-file read; nothing when the file is missing, unreadable, not a plain file or larger
// than `max_bytes` (`why`, when given, then says which).
std::optional<std::string> read_file(const std::filesystem::path& p,
                                     std::uintmax_t max_bytes = max_outside_file_bytes,
                                     std::string* why = nullptr);

// Map files above this size are refused unread (the save map is a few KB).
inline constexpr std::uintmax_t max_map_file_bytes = 64u << 20;

// Renames a damaged file to "<name>.corrupt-<n>" with the first free n; returns the new path
// (empty when the rename failed).
std::filesystem::path move_aside(const std::filesystem::path& p);

// --- map files --------------------------------------------------------------------------

enum class MapSource { primary, backup, temp, missing, lost };
const char* map_source_name(MapSource s);

struct MapLoad {
    Value value;  // the map read; an empty map when nothing could be read
    MapSource source = MapSource::missing;
    std::vector<std::filesystem::path> moved_aside;
};

WriteResult write_map_file(const std::filesystem::path& target, const Value& v,
                           const CrashHook& crash = {}, bool sync = true);
// Reads with the recovery above and logs what happened (a damaged file is an error line
// with its name and fault; a recovery says which copy was used).
MapLoad read_map_file(const std::filesystem::path& target, Log& log);

}  // namespace rt
