// The two included balance files: the price and health table "price_details.csv" and the
// per-level damage table "car_destroy_config.json". Both are checked as they load; every
// fault is logged with the file's name and line, and the game goes on with what is sound.
#pragma once

#include "runtime/data/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Game;
}

inline constexpr const char* price_table_file = "price_details.csv";
inline constexpr const char* damage_table_file = "car_destroy_config.json";
inline constexpr int price_table_min_rows = 20;
// No price goes above this (the dearest step costs some 300000 coins).
inline constexpr double price_limit = 1e9;

// Records by upgrade state index, every cell a number (-1 for a cell that is not one).
// Faults go to `problems`, one line each.
rt::Value price_table_from_text(std::string_view text, std::vector<std::string>* problems);
// Level number text -> list whose element 0 is the level's factor v. Entries that are not
// that shape are left out and reported.
rt::Value damage_table_from_text(std::string_view text, std::vector<std::string>* problems);
// Levels 1..level_count without an entry, one problem line each.
std::vector<std::string> damage_table_missing_levels(const rt::Value& table, int level_count);

// The game's readers: from the bundle, with the faults logged.
rt::Value load_price_table(rt::Game& game);
rt::Value coef_cars_destroy_load(rt::Game& game);
