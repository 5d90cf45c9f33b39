// The debug log `sd`: one line per call to the game's log. The desktop build puts a time
// stamp in front of plain lines; a pretty call writes the value as indented JSON.
#pragma once

#include "runtime/data/value.h"

#include <cstdint>
#include <string>

namespace rt {
class Game;
}

void sd(rt::Game& game, const rt::Value& value, bool pretty = false);

// "MM-DD hh:mm:ss.<microseconds since start>: "
std::string sd_stamp(int month, int day, int hour, int minute, int second, std::uint64_t micros);
