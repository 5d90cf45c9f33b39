/*
 * Turns a level number into a decoded map by building the file name, reading and joining the
 * lines, parsing the JSON and running check_level. Each failure on the way is logged and ends in
 * an empty map, so callers have one result to test for. A refused problem discards the whole
 * level, while milder ones are logged as warnings and the map is returned as it was read.
 */
#include "track/level_pattern.h"

#include "track/level_entries.h"

#include "core/balance_record.h"

#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/game.h"

#include <cmath>
#include <filesystem>
#include <optional>

namespace {

// More than this many problems in one file are summed up in one line.
constexpr std::size_t problems_logged = 8;
// Far beyond any level; keeps a wild number from becoming a file name.
constexpr int max_levels = 100000;

}  // namespace

pattern_decode patterns_decode_text(std::string_view text) {
    // Line breaks mean nothing in a level file; a byte-order mark in front is an editor's.
    std::string joined;
    joined.reserve(text.size());
    // Dropping the breaks also rejoins a token that was split over two lines. It comes before the
    // byte-order mark test, which looks at the very first bytes.
    for (char c : text)
        if (c != '\n' && c != '\r') joined += c;
    if (joined.rfind("\xEF\xBB\xBF", 0) == 0) joined.erase(0, 3);
    pattern_decode out;
    // Returns with no error set, so a blank text counts as an empty level and is not a failure.
    if (joined.find_first_not_of(" \t") == std::string::npos) return out;  // "{}"
    rt::JsonResult r = rt::json_read(joined);
    if (!r) {
        out.error = "not JSON: " + r.error;
        return out;
    }
    if (!r.value->is_map()) {
        out.error = "the text is JSON but not an object";
        return out;
    }
    out.map = std::move(*r.value);
    return out;
}

rt::Value patterns_load_map(const rt::Files& files, rt::Log& log, double level) {
    // Written as a negation so that NaN fails along with negative numbers. Infinity equals its own
    // floor but exceeds the maximum, so the conversion to int below gets a whole number within
    // range.
    if (!(level >= 0) || level != std::floor(level) || level > max_levels) {
        log.error("level " + rt::Value::number_text(level) + " is not a level number");
        return rt::Value::map();
    }
    const std::string name = level_file_name(static_cast<int>(level));
    if (!files.bundle_exists(name)) {
        // Reached only to word the message. The error_code forms are used so that a file system
        // failure does not throw while an error is being reported.
        const std::optional<std::filesystem::path> path = files.bundle_path(name);
        std::error_code ec;
        const char* what = !path || !std::filesystem::exists(*path, ec) ? "missing"
                           : std::filesystem::is_directory(*path, ec)    ? "a folder, not a level file"
                                                                         : "not a plain file";
        log.error(name + ": " + what + "; the level has no data");
        return rt::Value::map();
    }
    std::string text;
    for (const std::string& line : files.bundle_lines(name)) text += line;
    pattern_decode d = patterns_decode_text(text);
    if (!d.error.empty()) {
        log.error(name + ": " + d.error);
        return rt::Value::map();
    }
    // Leaves before check_level, which would otherwise complain about the missing finish and roads
    // of an empty level.
    if (d.map.size() == 0) return d.map;
    const std::vector<level_problem> problems = check_level(d.map);
    // A refused level is not raced: its numbers would hang the road or break the physics.
    std::size_t refused = 0;
    // The order inside the condition matters: refused is raised for each refusing problem and
    // compared afterwards, so all are counted but just the first eight are logged. With twelve,
    // eight are shown and the summary says 12.
    for (const level_problem& p : problems)
        if (p.refused && ++refused <= problems_logged) log.error(p.describe(name));
    if (refused > 0) {
        log.error(name + ": the level is refused (" + std::to_string(refused) + " problems)");
        return rt::Value::map();
    }
    // Reached when nothing was refused, so these are all mild. With 20 problems, eight are written
    // out and the last line says 12 more.
    for (std::size_t i = 0; i < problems.size() && i < problems_logged; ++i)
        log.warning(problems[i].describe(name));
    if (problems.size() > problems_logged)
        log.warning(name + ": " + std::to_string(problems.size() - problems_logged) + " more problems");
    return d.map;
}

rt::Value patterns_load_map(rt::Game& game, double level) {
    // Without a file service the result is the same empty map as for an unreadable level.
    const rt::Files* files = game.service<rt::Files>();
    if (!files) {
        game.log().once("no_files_levels", rt::Log::Level::error, "no file service: levels cannot be read");
        return rt::Value::map();
    }
    return patterns_load_map(*files, game.log(), level);
}
