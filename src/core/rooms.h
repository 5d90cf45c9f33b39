// Room numbers the game changes to; the rooms themselves are set up by the program.
#pragma once

inline constexpr int rm_race_2 = 0;
inline constexpr int rm_main_menu = 1;
inline constexpr int rm_level_selector = 2;
inline constexpr int rm_game = 3;
inline constexpr int rm_comics = 4;
inline constexpr int rm_save_editing = 6;
inline constexpr int rm_menu_debuger = 7;
inline constexpr int test_assembly_room = 8;
inline constexpr int rm_start = 9;
// Only `--room` reaches it: the end-to-end tests of touch input.
inline constexpr int rm_touch_test = 99;
