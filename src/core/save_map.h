// The save map `gameProgress`: every key with its default, the values forced at every load,
// the first-start language choice, and "game.data" written whole after every change.
#pragma once

#include "runtime/data/value.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Game;
}

inline constexpr const char* save_file_name = "game.data";

// What completing a save map needs from outside.
struct save_defaults_env {
    std::string device_language;                    // two letters, as the OS gives it
    const std::vector<std::string>* locals = nullptr;  // the selectable languages
    // Called when the device language is not selectable (English is chosen instead).
    std::function<void(const std::string& code)> local_not_supported;
    // Called once for each value of the map that was out of its range or of the wrong type
    // and has been replaced (by the nearest valid value or the default).
    std::function<void(const std::string& what)> bad_value;
};

// Sets the key only when the map has no value for it.
void init_setting(rt::Value& map, std::string_view key, const rt::Value& def,
                  const save_defaults_env& env);
// Values of the wrong type or out of range replaced, then every default in order, then the
// values forced at every load. Does not save.
void apply_save_defaults(rt::Value& map, const save_defaults_env& env);
// The keys of the save map, in the order their defaults are applied.
const std::vector<std::string>& save_map_keys();

// Writes the whole save map to "game.data"; false (and a log line) when it could not.
bool save_setting(rt::Game& game);
// Completes the save map with its defaults and saves.
void default_setting(rt::Game& game);
// Reads "game.data" (a damaged file gives way to the previous good copy), completes it and
// logs it.
void load_setting(rt::Game& game);
