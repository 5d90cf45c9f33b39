// Level pattern files: "levels\lvl_<n>_for_KV.txt" in the bundle (named by level_file_name,
// counted by count_level_files of the core), one JSON object per level whose keys are entry
// kinds (level_entries.h).
#pragma once

#include "runtime/data/value.h"

#include <string>
#include <string_view>

namespace rt {
class Files;
class Game;
class Log;
}  // namespace rt

struct pattern_decode {
    rt::Value map = rt::Value::map();  // always a map; empty when the text gave none
    std::string error;                 // why the text gave no level (empty on success)
};
// A level's text: lines joined, an empty text reads as "{}"; a text that is not a JSON object
// gives an empty map and says why.
pattern_decode patterns_decode_text(std::string_view text);

// The decoded level file of a level; an empty map when it is missing, empty or not a JSON
// object (the last two are logged). Problems the strict check finds are logged as warnings
// (the race goes on with the defaults).
rt::Value patterns_load_map(rt::Game& game, double level);
rt::Value patterns_load_map(const rt::Files& files, rt::Log& log, double level);
