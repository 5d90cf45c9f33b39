// The price table as the garage uses it. The panels index rows 0 to 19 directly, so a table
// that is short or has a cell that is not a number is refused whole: nothing is sold (rather
// than at a price of -1 coins) and the Start press keeps the default hit points.
#pragma once

#include "runtime/data/value.h"

#include <optional>
#include <string_view>

namespace rt {
class Game;
}

// The table has every row 0..19 with a sound number in each column the game reads.
bool price_table_usable(const rt::Value& table);
// The game's table is usable; the first refusal is logged once.
bool prices_usable(rt::Game& game);
// The cell of column `column` in row `row`, or none while the table is refused or the row or
// cell is missing.
std::optional<double> price_cell(rt::Game& game, int row, std::string_view column);
