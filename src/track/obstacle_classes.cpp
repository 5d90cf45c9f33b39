/*
 * Fixed data about obstacles, looked up by sprite name, with no state that changes after it is
 * built. One table groups sprites that share a class; a class lookup scans it, and the list of
 * sprite names is flattened from it, so a sprite added to a row shows up in both. The tower pieces
 * sit in a separate map keyed by base sprite, so a new tower base needs an entry in each. Every
 * container is built on the first call that needs it and then kept.
 */
#include "track/obstacle_classes.h"

#include <map>
#include <string>

namespace {

constexpr const char* barrier = "snd_barrier_break";
constexpr const char* container = "snd_container_break";
constexpr const char* wall = "snd_wall_break";

using E = obstacle_explosion;

// The views point at string literals, which live as long as the program, so rows and copies of
// them never dangle.
struct row {
    std::vector<std::string_view> sprites;
    obstacle_class c;
};

// Rows that stop after the sound keep static_obstacle_type at its default of -1. The tower bases
// set it, and the number is not always the one in the name: spr_tower_base_4 has 0, while bases 1
// to 3 have 1 to 3.
const std::vector<row>& table() {
    static const std::vector<row> rows = {
        {{"spr_barrier_1_lvl_1", "spr_barrier_1_lvl_2", "spr_barrier_1_lvl_3", "spr_barrier_1_lvl_4",
          "spr_barrier_1_lvl_7", "spr_barrier_1_lvl_9"},
         {1, 0.9, false, E::none, barrier}},
        {{"spr_barrier_1_lvl_5"}, {1, 0.9, false, E::gas, container}},
        {{"spr_barrier_1_lvl_6", "spr_barrier_1_lvl_8", "spr_barrier_2_lvl_3"}, {2, 0.65, false, E::none, barrier}},
        {{"spr_barrier_2_lvl_1", "spr_barrier_2_lvl_2", "spr_aexample_gas_barrel_3"}, {2, 0.65, false, E::none, container}},
        {{"spr_barrier_3_lvl_1", "spr_aexample_horizontal_metall_box_3", "spr_aexample_horizontal_stone_box_4",
          "spr_aexample_horizontal_wooden_box_2", "spr_aexample_iron_barrel_1", "spr_aexample_iron_barrel_2",
          "spr_aexample_iron_box", "spr_aexample_metal_barrel_2", "spr_aexample_plastic_box"},
         {3, 0.6, false, E::none, container}},
        {{"spr_aexample_makeshift_barrier_2"}, {4, 0.5, false, E::none, barrier}},
        {{"aexample_makeshift_barrier_1", "spr_aexample_metal_barrel_3"}, {4, 0.5, false, E::none, container}},
        {{"spr_aexample_stone_wall", "spr_aexample_stone_wall_2", "spr_aexample_stone_wall_3"},
         {4, 0.5, false, E::none, wall}},
        {{"spr_barrier_3_lvl_2"}, {5, 0.4, true, E::none, wall}},
        {{"spr_tower_base_4"}, {5, 0.4, true, E::tower, wall, 0}},
        {{"spr_tower_base_1"}, {5, 0.4, true, E::tower, wall, 1}},
        {{"spr_tower_base_2"}, {5, 0.4, true, E::tower, wall, 2}},
        {{"spr_tower_base_3"}, {5, 0.4, true, E::tower, wall, 3}},
        {{"spr_aexample_gas_barrel_1", "spr_aexample_gas_barrel_2"}, {1, 0.99, false, E::gas, container}},
        {{"spr_barrier_full_1"}, {1, 1, false, E::tower, nullptr}},
    };
    return rows;
}

}  // namespace

// Scans rows from the top and returns a copy of the first match, so a sprite listed twice would
// take its earlier row. The match is exact and case-sensitive: "spr_barrier_1_lvl_5" gives grade
// 1, 0.9 and a gas explosion.
obstacle_class obstacle_class_of(std::string_view sprite) {
    for (const row& r : table())
        for (std::string_view s : r.sprites)
            if (s == sprite) return r.c;
    return {};
}

const std::vector<std::string_view>& obstacle_sprites() {
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> out;
        for (const row& r : table()) out.insert(out.end(), r.sprites.begin(), r.sprites.end());
        return out;
    }();
    return all;
}

// std::less<> lets find take the string_view directly, without building a std::string for each
// lookup.
const std::vector<tower_piece>& tower_pieces(std::string_view base) {
    static const std::map<std::string, std::vector<tower_piece>, std::less<>> towers = {
        {"spr_tower_base_1",
         {{"spr_tower_base_1_piece", 7, -116, -1, false, false},
          {"spr_barrier_full_2", -30, -170, -2, true, false},
          {"spr_extra_weapon_1", 66, 28, -1, false, true},
          {"spr_extra_weapon_2", -37, -18, -1, false, true}}},
        {"spr_tower_base_2",
         {{"spr_tower_base_2_piece", -7, -125, -1, false, false},
          {"spr_main_weapon_1", 20, -176, -2, true, false},
          {"spr_extra_weapon_2_detail_1", 20, -55, -1, false, true},
          {"spr_extra_weapon_1_detail_1", -71, -24, -1, false, true}}},
        {"spr_tower_base_3",
         {{"spr_tower_base_3_piece", 51, -13, -1, false, false},
          {"spr_tower_weapon_full", 5, -155, -2, true, false},
          {"spr_extra_weapon_1_detail_1787", -64, -36, 0, false, true},
          {"spr_extra_weapon_2_detail_1789", 9, 4, -1, false, true}}},
        {"spr_tower_base_4",
         {{"spr_tower_base_4_piece", 12, -135, -1, false, false},
          {"spr_tower_weapon", -14, -209, -2, true, false},
          {"spr_extra_weapon_1_detail_1820", 50, -62, -1, false, true},
          {"spr_extra_weapon_2_detail_1822", 51, -2, -1, false, true}}},
    };
    // Static because the function returns a reference: a local empty vector would be gone once the
    // call ended.
    static const std::vector<tower_piece> none;
    auto it = towers.find(base);
    return it == towers.end() ? none : it->second;
}
