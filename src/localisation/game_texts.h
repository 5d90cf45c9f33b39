// The text table of a running game: loaded from the bundle's texts/ at start-up and asked by
// every caption. Without a language the save key "local" decides, read at each call.
#pragma once

#include "localisation/text_table.h"

#include <string>
#include <string_view>

namespace rt {
class Game;
}

// The game's table; the first call loads it from the bundle (an empty table when there is
// no bundle: every key then reads "String name not finded!", as an unknown key does).
const TextTable& game_text_table(rt::Game& game);
// Puts a table in place of the bundle's (tests, tools).
void set_game_text_table(rt::Game& game, TextTable table);

std::string get_text(rt::Game& game, std::string_view key);
std::string get_text(rt::Game& game, std::string_view key, std::string_view lang);
