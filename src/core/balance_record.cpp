/*
 * Supplies the tuning numbers for upgrades, guns and prices, and works out prices from them.
 * make_car_upgrade_config fills the tables and the part price factors, while the level, obstacle,
 * drone and robot rules keep the defaults from the struct. to_value exports the whole record under
 * field names for data-driven readers, and the price functions read the struct directly. The level
 * file helpers stand apart and use none of these numbers.
 */
#include "core/balance_record.h"

#include <cmath>

// The order must match the numbers in the machine_gun rows. The first row, 0.3, 5, 5, 10, 50, 0.2,
// reads as damage_precent 0.3, max_ammo 5, burst_shoots 5, time_reloading 10 and max_bullets 50;
// the 0.2 has no name.
const std::vector<std::string>& machine_gun_columns() {
    static const std::vector<std::string> c = {"damage_precent", "max_ammo",    "burst_shoots",
                                               "time_reloading", "max_bullets", ""};
    return c;
}
// The order must match the rocket_gun rows: the first one ends in 4, 2, which is four launches of
// two rockets. Its 0.1 for the radius gives rocket_gun::area_radius 300 * 1.1 = 330.
const std::vector<std::string>& rocket_gun_columns() {
    static const std::vector<std::string> c = {"critical_damage_precent", "standard_damage_precent",
                                               "impact_plus_radius_precent", "max_ammo",
                                               "count_rockets"};
    return c;
}
const std::vector<std::string>& electro_gun_columns() {
    // The energy is in seconds; the truck turns it into "max_ammo" frames.
    static const std::vector<std::string> c = {"energy", "shooting_number_targets"};
    return c;
}

car_upgrade_config make_car_upgrade_config() {
    car_upgrade_config c;
    // The engine, wheels and nitro tables need 18 rows each, as they share the upgrade state index
    // 0..17.
    c.engine_levels = {{0.35, 33}, {0.35, 43}, {0.48, 47}, {0.51, 51}, {0.53, 53}, {0.56, 53},
                       {0.57, 55}, {0.59, 55}, {0.59, 60}, {0.64, 64}, {0.64, 68}, {0.7, 68},
                       {0.78, 70}, {0.79, 72}, {0.81, 74}, {0.82, 76}, {0.83, 78}, {0.85, 80}};
    c.wheels_levels = {{0.04, 0.1},   {0.048, 0.11}, {0.056, 0.12}, {0.064, 0.13}, {0.072, 0.14},
                       {0.08, 0.15},  {0.1, 0.16},   {0.108, 0.17}, {0.116, 0.18}, {0.124, 0.19},
                       {0.132, 0.2},  {0.14, 0.21},  {0.16, 0.22},  {0.168, 0.23}, {0.176, 0.24},
                       {0.184, 0.25}, {0.192, 0.26}, {0.2, 0.27}};
    // Row 6's speed cap dips below row 5's; that is the tuned value.
    c.nitro_levels = {{4, 6, 2.42, 50},       {4.5, 6, 2.43, 55},     {5, 6.5, 2.44, 57},
                      {5.5, 6.5, 2.45, 60},   {5.5, 7, 2.46, 60},     {6, 7, 2.47, 65},
                      {7, 7.5, 2.48, 57},     {7.5, 7.5, 2.49, 59},   {8, 8, 2.5, 61},
                      {8.5, 8, 2.51, 63},     {8.5, 8.5, 2.52, 65},   {9, 8.5, 2.53, 67},
                      {10, 10, 2.54, 69},     {10.5, 11, 2.55, 71},   {11, 12, 2.56, 73},
                      {11.5, 12, 2.57, 75},   {11.5, 12, 2.58, 77},   {12, 12, 3, 79}};
    // Twenty rows for body states 0..19. The damage-taken factor falls from 0.08 to 0.02 while the
    // damage-dealt factor rises from 0.7 to 5, so a higher state is better in both.
    c.body_defence_levels = {{0.08, 0.7},   {0.048, 0.92}, {0.047, 1.14}, {0.045, 1.36},
                             {0.044, 1.58}, {0.042, 1.8},  {0.041, 2.2},  {0.039, 2.24},
                             {0.038, 2.7},  {0.036, 3},    {0.035, 3.3},  {0.033, 3.6},
                             {0.032, 3.9},  {0.03, 4.2},   {0.029, 4.5},  {0.027, 4.6},
                             {0.026, 4.7},  {0.024, 4.8},  {0.022, 4.9},  {0.02, 5}};
    // The values are positional: price, intermediate, new_level. From 550, an intermediate step
    // multiplies to 792 and a new level to 2310.
    c.engine_price_coefs = {550, 1.44, 4.2};
    c.gun_price_coefs = {1200, 1.39, 4.2};
    c.nitro_price_coefs = {630, 1.44, 4.2};
    c.wheels_price_coefs = {590, 1.44, 4.2};
    c.body_price_coefs = {1600, 1.16, 5.5};
    // Each gun table has six rows for levels 0..5. Row widths differ between guns and nothing here
    // checks them against the column lists, so change both together.
    c.guns.machine_gun = {{0.3, 5, 5, 10, 50, 0.2},   {0.35, 5, 5, 8, 60, 0.33},
                          {0.35, 6, 6, 7, 70, 0.5},   {0.4, 8, 8, 6, 80, 0.66},
                          {0.45, 10, 10, 5, 100, 0.83}, {0.45, 12, 12, 4, 130, 1}};
    c.guns.rocket_gun = {{0.7, 0.75, 0.1, 4, 2},  {0.7, 0.75, 0.15, 6, 2}, {0.75, 0.8, 0.2, 7, 2},
                         {0.8, 0.8, 0.2, 8, 3},   {0.85, 0.85, 0.25, 9, 4}, {0.9, 0.9, 0.3, 10, 5}};
    c.guns.electro_gun = {{5, 1}, {7, 2}, {9, 2}, {10, 2}, {10, 3}, {12, 3}};
    return c;
}

// This overload serves the gun tables, whose row width is known only at run time; the fixed-width
// tables use the template in the header. Each row becomes a list of its own, and no rows give an
// empty list.
rt::Value rows_to_value(const std::vector<std::vector<double>>& rows) {
    rt::ValueList out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.emplace_back(rt::ValueList(r.begin(), r.end()));
    return rt::Value(std::move(out));
}

namespace {

rt::Value coefs_value(const price_coefs& p) {
    return rt::Value(rt::ValueMap{
        {"price", p.price}, {"intermediate", p.intermediate}, {"new_level", p.new_level}});
}

}  // namespace

// The keys are written out by hand, so a new field of the struct stays invisible to readers of
// this value until it is added here as well.
rt::Value car_upgrade_config::to_value() const {
    rt::ValueMap m;
    m.set("body_defence_levels", rows_to_value(body_defence_levels));
    m.set("wheels_levels", rows_to_value(wheels_levels));
    m.set("nitro_levels", rows_to_value(nitro_levels));
    m.set("engine_levels", rows_to_value(engine_levels));
    m.set("engine_price_coefs", coefs_value(engine_price_coefs));
    m.set("gun_price_coefs", coefs_value(gun_price_coefs));
    m.set("nitro_price_coefs", coefs_value(nitro_price_coefs));
    m.set("wheels_price_coefs", coefs_value(wheels_price_coefs));
    m.set("body_price_coefs", coefs_value(body_price_coefs));
    m.set("levels_price", rt::ValueMap{{"start_price", levels_price.start_price},
                                       {"increment", levels_price.increment}});
    m.set("obstacle_prices",
          rt::ValueMap{{"start_price", obstacle_prices.start_price},
                       {"increment_level_obstacle", obstacle_prices.increment_level_obstacle},
                       {"increment_level_track", obstacle_prices.increment_level_track}});
    m.set("drone_prices", rt::ValueMap{{"start_price", drone_prices.start_price},
                                       {"increment_level_track", drone_prices.increment_level_track}});
    m.set("robot_prices", rt::ValueMap{{"start_price", robot_prices.start_price},
                                       {"increment_level_track", robot_prices.increment_level_track}});
    m.set("damage", rt::ValueMap{{"obstacle_gun", damage.obstacle_gun}});
    m.set("guns", rt::ValueMap{{"machine_gun", rows_to_value(guns.machine_gun)},
                               {"rocket_gun", rows_to_value(guns.rocket_gun)},
                               {"electro_gun", rows_to_value(guns.electro_gun)}});
    return rt::Value(std::move(m));
}

// The step itself grows by the increment after each entry, so the prizes rise quadratically: 800,
// then +150 = 950, +300 = 1250, +450 = 1700. Entry k equals 800 + 150 * k * (k + 1) / 2, which
// makes the last one, k = 200, 3015800.
std::vector<double> make_list_levels_cost(const car_upgrade_config& cfg) {
    std::vector<double> out;
    out.reserve(201);
    double cost = cfg.levels_price.start_price;
    double step = cfg.levels_price.increment;
    for (int k = 0; k <= 200; ++k) {
        out.push_back(cost);
        cost += step;
        step += cfg.levels_price.increment;
    }
    return out;
}

std::string level_file_name(int n) { return "levels\\lvl_" + std::to_string(n) + "_for_KV.txt"; }

int count_level_files(const std::function<bool(const std::string&)>& exists) {
    // The first gap ends the count: with files 1, 2 and 4 present the result is 2, and without
    // file 1 it is 0. Numbers above 299 are not looked for.
    for (int n = 1; n <= 299; ++n)
        if (!exists(level_file_name(n))) return n - 1;
    return 299;
}

// Level and grade both count from 1, where their factors are 1 and the price is the plain 60.
// Level 3, grade 2 gives 60 * 1.12^2 * 1.26, about 94.83; the result is not rounded here.
double obstacle_price(const car_upgrade_config& cfg, double level, double grade) {
    const auto& p = cfg.obstacle_prices;
    return p.start_price * std::pow(p.increment_level_track, level - 1) *
           std::pow(p.increment_level_obstacle, grade - 1);
}

// Level 1 pays the start price; level 3 gives 120 * 1.15^2 = 158.7, again unrounded.
double drone_price(const car_upgrade_config& cfg, double level) {
    return cfg.drone_prices.start_price * std::pow(cfg.drone_prices.increment_level_track, level - 1);
}

// Same rule as for drones with its own factor: level 2 gives 50 * 1.14 = 57.
double robot_price(const car_upgrade_config& cfg, double level) {
    return cfg.robot_prices.start_price * std::pow(cfg.robot_prices.increment_level_track, level - 1);
}
