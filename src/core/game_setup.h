// The game on a fresh Game: its classes, its rooms and the first room of the run.
#pragma once

#include "app/options.h"

namespace rt {
class Game;
}

// Room numbers the game changes to.
inline constexpr int rm_race_2 = 0;
inline constexpr int rm_main_menu = 1;
inline constexpr int rm_level_selector = 2;
inline constexpr int rm_game = 3;
inline constexpr int rm_comics = 4;
inline constexpr int rm_save_editing = 6;
inline constexpr int rm_menu_debuger = 7;
inline constexpr int test_assembly_room = 8;
inline constexpr int rm_start = 9;

// Registers the core's classes and every room. Returns the first room (rm_start).
int setup_game(rt::Game& game, const app::Options& options);
// Only the classes and rooms, for unit tests that build their own Game.
void register_core(rt::Game& game);
