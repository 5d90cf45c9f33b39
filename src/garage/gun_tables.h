// The gun art tables: for each gun kind and level 0..5 the rows that make up the whole gun,
// each a picture with its offset from the gun's mount point in gun art pixels and the layer it
// is composed into. Generated from the gun drawings (art/guns) into "gun_tables.json" and read
// from the bundle once per game. Every function returns a fresh copy; a level outside 0..5
// (or a kind outside 0..2) gets an empty one.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace rt {
class Game;
}

// Machine gun layers: -1 bottom, 0 turning barrel, 1 top, 2 turning top. Electro-gun: 0 centre,
// 1 top. The rocket launcher is one picture: its rows all carry layer 0.
struct gun_art_row {
    std::string sprite;
    double x = 0, y = 0;
    int layer = 0;
};

inline constexpr int gun_levels = 6;
using gun_art_table = std::array<std::vector<gun_art_row>, gun_levels>;

// For tests and tools: reads the tables of the three kinds (0 machine gun, 1 rocket launcher,
// 2 electro-gun) from a text, faults to `problems`. A kind that does not read cleanly is empty.
std::array<gun_art_table, 3> gun_tables_from_text(const std::string& text, std::vector<std::string>* problems);

std::vector<gun_art_row> machine_gun_positions_details(rt::Game& game, int level);
std::vector<gun_art_row> rocket_gun_positions_details(rt::Game& game, int level);
std::vector<gun_art_row> electro_gun_positions_details(rt::Game& game, int level);
// The rows of a gun kind 0..2 at a level.
std::vector<gun_art_row> gun_positions_details(rt::Game& game, int kind, int level);
