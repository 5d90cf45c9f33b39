// The break-apart table: for a whole sprite, the piece sprites it flies apart into, each with its
// offset from the whole sprite's origin (sprite pixels) and its angle in degrees. Cut from the
// breakable drawings into "break_apart.json" and read from the bundle once per game.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Game;
}

struct prop_part {
    std::string sprite;
    double x = 0, y = 0, angle = 0;
};

using prop_parts_table = std::map<std::string, std::vector<prop_part>, std::less<>>;

// For tests and tools: the table read from a text. Any fault leaves the whole table empty and
// notes what is wrong in `problem` (the file's name, then the fault).
prop_parts_table prop_parts_from_text(const std::string& text, std::string* problem);

// The pieces a whole sprite breaks into, last row last; null when the sprite has no entry.
const std::vector<prop_part>* get_prop_parts(rt::Game& game, std::string_view sprite);
