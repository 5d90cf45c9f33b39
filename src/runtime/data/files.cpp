/*
 * Maps the game's file names onto two root folders, the bundle and the save area, and reads or
 * writes there. Every name passes through resolve() before the disk is touched, and a refused name
 * then behaves like a missing file or a failed write. Reads and writes report failure through
 * their results and the log, with a file that is merely missing kept out of the log by the text
 * readers.
 */
#include "runtime/data/files.h"

#include "runtime/kernel/log.h"

#include <cstdio>

namespace rt {

namespace fs = std::filesystem;

Files::Files(Paths paths, Log& log) : paths_(std::move(paths)), log_(log) {}

// The log key holds the name but not the area, so a name refused in both folders is logged once.
std::optional<fs::path> Files::resolve(const fs::path& root, std::string_view name,
                                       const char* area) const {
    std::optional<std::string> rel = safe_relative(name);
    if (!rel) {
        log_.once(std::string("badname:") + std::string(name), Log::Level::error,
                  std::string("refused the file name \"") + std::string(name) + "\" (it would leave the " +
                      area + " folder)");
        return std::nullopt;
    }
    return root / *rel;
}

std::optional<fs::path> Files::bundle_path(std::string_view name) const {
    return resolve(paths_.bundle, name, "bundle");
}

bool Files::bundle_exists(std::string_view name) const {
    auto p = bundle_path(name);
    // With an error_code the check does not throw; a file that cannot be examined counts as
    // absent.
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Files::bundle_bytes(std::string_view name) const {
    auto p = bundle_path(name);
    if (!p) return std::nullopt;
    std::string why;
    std::optional<std::string> bytes = read_file(*p, max_data_file_bytes, &why);
    // "missing" is the exact text read_file gives for an absent file, which callers may expect, so
    // only other reasons are logged. Changing that word on one side alone would break this test.
    if (!bytes && why != "missing")
        log_.once("unread:" + std::string(name), Log::Level::error, std::string(name) + ": " + why);
    return bytes;
}

std::string Files::bundle_text(std::string_view name) const { return bundle_bytes(name).value_or(""); }

// Splits after each "\n", so joining the lines gives the text back: "a\r\nb" becomes "a\r\n" and
// "b". A text ending in a line end has no extra empty line, and a missing file gives no lines.
std::vector<std::string> Files::bundle_lines(std::string_view name) const {
    std::vector<std::string> lines;
    const std::string text = bundle_text(name);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::optional<fs::path> Files::save_path(std::string_view name) const {
    return resolve(paths_.save, name, "save");
}

bool Files::save_exists(std::string_view name) const {
    auto p = save_path(name);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::string Files::save_text(std::string_view name) const {
    auto p = save_path(name);
    if (!p) return {};
    std::string why;
    std::optional<std::string> text = read_file(*p, max_data_file_bytes, &why);
    if (!text && why != "missing")
        log_.once("unread:" + std::string(name), Log::Level::error, std::string(name) + ": " + why);
    return text.value_or("");
}

bool Files::save_write_text(std::string_view name, std::string_view text) {
    auto p = save_path(name);
    if (!p) return false;
    std::error_code ec;
    // The name may hold subfolders that do not exist yet. An error here is not checked, since the
    // write below reports whether the file could be made.
    fs::create_directories(p->parent_path(), ec);
    SafeWriteDef def;
    def.target = *p;
    def.bytes = text;
    def.keep_backup = false;
    def.crash = crash_;
    const WriteResult w = safe_write(def);
    if (!w.ok) log_.error("cannot write " + std::string(name) + ": " + w.error);
    return w.ok;
}

// Unlike save_write_text, this adds to the file in place and does not create missing folders.
bool Files::save_append_line(std::string_view name, std::string_view line) {
    auto p = save_path(name);
    if (!p) return false;
    std::FILE* f = std::fopen(p->c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
        // fclose comes first in the expression so that it runs even after a failed write. Its
        // result matters too: buffered data may only reach the disk, and fail, at that point.
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) log_.once("append:" + std::string(name), Log::Level::error, "cannot append to " + p->string());
    return ok;
}

bool Files::save_map(std::string_view name, const Value& map) {
    auto p = save_path(name);
    if (!p) return false;
    const WriteResult w = write_map_file(*p, map, crash_);
    // Each of the three outcomes is logged on its own, because a save can succeed and still have
    // something to report. Only w.ok decides the return value.
    if (!w.moved_temp.empty()) log_.warning("saving " + std::string(name) + ": " + w.moved_temp);
    if (!w.ok) log_.error("cannot save " + std::string(name) + ": " + w.error);
    // Logged once a name, as the same backup trouble would likely return with every save.
    if (!w.backup_error.empty())
        log_.once("backup:" + std::string(name), Log::Level::error,
                  "cannot keep a backup of " + std::string(name) + " (" + w.backup_error +
                      "); saving without one");
    return w.ok;
}

MapLoad Files::load_map(std::string_view name) {
    auto p = save_path(name);
    // A refused name gives the same result as a save that does not exist, an empty map, so callers
    // need no separate case.
    if (!p) return MapLoad{Value::map(), MapSource::missing, {}};
    return read_map_file(*p, log_);
}

}  // namespace rt
