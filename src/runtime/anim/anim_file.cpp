/*
 * Turns a root folder and a relative name into parsed JSON, and picks typed values with defaults
 * out of the result. A read goes through a name check, a size-limited file read and a parse, in
 * that order. Failing any step logs an error and gives an empty optional, so callers need only
 * test the result.
 */
#include "runtime/anim/anim_file.h"

#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/data/paths.h"
#include "runtime/data/safe_file.h"
#include "runtime/kernel/game.h"
#include "runtime/kernel/log.h"

namespace rt {

std::optional<std::string> join_bundle_path(std::string_view root, std::string_view name) {
    auto rel = safe_relative(name);
    if (!rel) return std::nullopt;
    std::string out(root);
    // A root already ending in "/" gets no second one, and an empty root yields the bare relative
    // name instead of an absolute path.
    if (!out.empty() && out.back() != '/') out += '/';
    return out + *rel;
}

std::string bundle_root(const Game& game, const std::string& explicit_root) {
    if (!explicit_root.empty()) return explicit_root;
    if (const Files* f = game.service<Files>()) return f->paths().bundle.string();
    return ".";
}

std::string parent_folder(std::string_view name) {
    const auto slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

std::optional<Value> read_json_file(std::string_view root, std::string_view name,
                                    std::string_view what, Log& log) {
    // The failures below share this key, which leaves out the root: once a name has been reported,
    // its failure under another root stays silent.
    const std::string key = std::string(what) + ":" + std::string(name);
    auto path = join_bundle_path(root, name);
    if (!path) {
        log.once(key, Log::Level::error,
                 std::string(what) + " \"" + std::string(name) + "\": refused, not a bundle name");
        return std::nullopt;
    }
    std::string why;
    const std::optional<std::string> text = read_file(*path, max_data_file_bytes, &why);
    if (!text) {
        log.once(key, Log::Level::error,
                 std::string(what) + " \"" + std::string(name) + "\": cannot open " + *path + " (" + why + ")");
        return std::nullopt;
    }
    JsonResult r = json_read(*text);
    if (!r) {
        log.once(key, Log::Level::error,
                 std::string(what) + " \"" + std::string(name) + "\": " + r.error);
        return std::nullopt;
    }
    return std::move(*r.value);
}

double num_or(const Value& map, std::string_view key, double fallback) {
    const Value& v = map.get(key);
    // A value of the wrong type falls back just as a missing one does; nothing is converted.
    return v.is_number() ? v.num() : fallback;
}

std::string text_or(const Value& map, std::string_view key, std::string_view fallback) {
    const Value& v = map.get(key);
    return v.is_text() ? v.text() : std::string(fallback);
}

}  // namespace rt
