/*
 * Cleans up file names that come from data and finds the bundle and save folders. Names are
 * checked as text alone, without touching the disk, while the folders are looked up through the
 * file system and SDL. An error ends the search at once; a warning lets it go on.
 */
#include "runtime/data/paths.h"

#include <SDL.h>

#include <system_error>
#include <vector>

namespace rt {

namespace fs = std::filesystem;

// Splits at both kinds of slash and joins the parts again with '/', dropping empty and "." parts:
// "a\.//b.txt" becomes "a/b.txt". Any ".." is refused, even one that would stay inside, as in
// "a/../b".
std::optional<std::string> safe_relative(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.front() == '/' || name.front() == '\\') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // "C:..."
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end, so the last part is closed as if a separator followed it.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const bool sep = i == name.size() || name[i] == '/' || name[i] == '\\';
        if (i < name.size() && static_cast<unsigned char>(name[i]) < 0x20) return std::nullopt;
        if (!sep) continue;
        std::string_view part = name.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (std::string_view p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

PathsResult resolve_paths(const PathsDef& def) {
    PathsResult r;
    std::error_code ec;

    if (!def.data_dir.empty()) {
        r.paths.bundle = fs::absolute(def.data_dir, ec);
        if (ec || !fs::is_directory(r.paths.bundle, ec)) {
            r.error = "the data folder " + def.data_dir + " does not exist";
            return r;
        }
    } else {
        fs::path base;
        if (char* b = SDL_GetBasePath()) {
            base = b;
            SDL_free(b);
        } else {
            base = fs::current_path(ec);
        }
        r.paths.bundle = base / "bundle";
        if (!fs::is_directory(r.paths.bundle, ec))
            r.warning = "no bundle folder at " + r.paths.bundle.string() +
                        "; included data will read as missing";
    }

    if (!def.save_dir.empty()) {
        r.paths.save = fs::absolute(def.save_dir, ec);
        // Its error is not looked at here; the directory test that follows decides, and it also
        // accepts a folder that was there before.
        fs::create_directories(r.paths.save, ec);
        if (!fs::is_directory(r.paths.save, ec)) {
            r.error = "cannot use the save folder " + def.save_dir;
            return r;
        }
    } else {
        char* p = SDL_GetPrefPath("", def.app_name.c_str());  // creates the folder
        if (!p) {
            r.error = std::string("cannot find a folder for saved games: ") + SDL_GetError();
            return r;
        }
        r.paths.save = p;
        SDL_free(p);
    }
    return r;
}

}  // namespace rt
