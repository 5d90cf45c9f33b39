// The balance record: per-step tables of the truck's parts, gun tables, price rules and the
// coin rules for what the player destroys. Built once per run; nothing changes it afterwards.
#pragma once

#include "runtime/data/value.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

struct price_coefs {
    double price = 0;         // the first step's price
    double intermediate = 1;  // factor per intermediate step
    double new_level = 1;     // factor per new level
};

struct car_upgrade_config {
    // By body state index (0..19): [damage-taken factor, damage-dealt factor].
    std::vector<std::array<double, 2>> body_defence_levels;
    // By upgrade state index (0..17).
    std::vector<std::array<double, 2>> wheels_levels;  // [tyre friction factor, second value]
    std::vector<std::array<double, 4>> nitro_levels;   // [start s, tank s, push, speed cap]
    std::vector<std::array<double, 2>> engine_levels;  // [acceleration base, full motor speed]

    price_coefs engine_price_coefs, gun_price_coefs, nitro_price_coefs, wheels_price_coefs,
        body_price_coefs;

    struct {
        double start_price = 800, increment = 150;
    } levels_price;
    struct {
        double start_price = 60, increment_level_obstacle = 1.26, increment_level_track = 1.12;
    } obstacle_prices;
    struct {
        double start_price = 120, increment_level_track = 1.15;
    } drone_prices;
    struct {
        double start_price = 50, increment_level_track = 1.14;
    } robot_prices;
    struct {
        double obstacle_gun = 0.2;
    } damage;

    // By gun level (0..5). Columns as named in gun_columns().
    struct {
        std::vector<std::vector<double>> machine_gun, rocket_gun, electro_gun;
    } guns;

    // The record as the game's data sees it (fields by name, tables as lists of rows).
    rt::Value to_value() const;
};

// Column names of the gun tables, in order ("" for a column without a name).
const std::vector<std::string>& machine_gun_columns();
const std::vector<std::string>& rocket_gun_columns();
const std::vector<std::string>& electro_gun_columns();

car_upgrade_config make_car_upgrade_config();

// 201 level prizes: entry k belongs to level k + 1.
std::vector<double> make_list_levels_cost(const car_upgrade_config& cfg);

// "levels\lvl_<n>_for_KV.txt"
std::string level_file_name(int n);
// Level files are numbered from 1 without gaps: the count up to the first missing one.
int count_level_files(const std::function<bool(const std::string& name)>& exists);

// Coins for what the player destroys on level `level` (`level_selected`).
double obstacle_price(const car_upgrade_config& cfg, double level, double grade);
double drone_price(const car_upgrade_config& cfg, double level);
double robot_price(const car_upgrade_config& cfg, double level);

// Rows as lists of numbers, for the globals that share the tables.
template <std::size_t N>
rt::Value rows_to_value(const std::vector<std::array<double, N>>& rows) {
    rt::ValueList out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.emplace_back(rt::ValueList(r.begin(), r.end()));
    return rt::Value(std::move(out));
}
rt::Value rows_to_value(const std::vector<std::vector<double>>& rows);
