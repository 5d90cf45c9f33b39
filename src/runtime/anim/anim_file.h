// Reading the animation facilities' data files from the bundle (or data/ in tests). Names are
// relative to a root; a name that would leave the root is refused.
#pragma once

#include "runtime/data/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Game;
class Log;

// root + "/" + name, or nothing when the name is absolute, empty or climbs out with "..".
std::optional<std::string> join_bundle_path(std::string_view root, std::string_view name);

// The root to read from: the one set, else the bundle of the game's Files service, else ".".
std::string bundle_root(const Game& game, const std::string& explicit_root);

// The folder part of a relative name ("a/b/c.json" -> "a/b", "c.json" -> "").
std::string parent_folder(std::string_view name);

// Reads and parses a JSON file under root. On failure logs once (keyed by `what` and the
// name) with what went wrong and returns nothing.
std::optional<Value> read_json_file(std::string_view root, std::string_view name,
                                    std::string_view what, Log& log);

// Plain numbers and texts out of parsed data, with defaults.
double num_or(const Value& map, std::string_view key, double fallback);
std::string text_or(const Value& map, std::string_view key, std::string_view fallback = "");

}  // namespace rt
