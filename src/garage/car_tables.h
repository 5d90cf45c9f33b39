// The car assembly tables: how each of the four car bodies is put together from its frame
// picture, its panels, armour plates, wheels, driver and gun mount. The tables are generated
// from the car drawings (art/cars) into "car_tables.json" and read from the bundle once per
// game. Every function returns a fresh copy; a car number outside 1..4 gets the empty value.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace rt {
class Game;
}
class car_parts;

struct car_point {
    double x = 0, y = 0;
    bool operator==(const car_point&) const = default;
};
struct body_row {
    std::string sprite;
    double x = 0, y = 0;
};
// Part region 0 back, 1 center, 2 front, 3 static; factor 0..1 (breaks at health 1 - factor).
struct region_row {
    std::string sprite;
    int region = 3;
    double factor = 1;
};
// Indicator region 1 front bumper, 3 hood, 4 trunk, 5 door.
struct indicator_row {
    std::string sprite;
    int region = 0;
};
// An armour plate on a panel; (x, y) from the car origin.
struct plate_row {
    std::string panel, plate;
    double x = 0, y = 0;
};
struct rolldown_row {
    double x = 0, y = 0;
    std::string name;
    int flag = 0;
};
struct shadow_pos {
    double x = 0, y = 0, xscale = 1, yscale = 1;
};

// Everything known about one car body.
struct car_table {
    std::string frame;
    std::vector<body_row> body;
    std::vector<region_row> regions;
    std::vector<indicator_row> indicators;
    std::array<std::vector<plate_row>, 5> plates;  // by body level 1..5
    std::vector<car_point> wheels;                  // back, front (, middle)
    car_point driver;
    std::array<car_point, 3> guns;                  // by gun kind
    shadow_pos shadow;
    car_point size{1, 1};
    car_point garage;
    std::vector<rolldown_row> rolldown;
    std::array<std::vector<car_point>, 2> hull;     // cabin, body
    std::array<car_point, 3> smoke;
    car_point exhaust, sparks;
};

// The four frame pictures, by car number 1..4.
extern const std::array<const char*, 4> car_frame_sprites;

// The tables as loaded (car 1..4), or null for another number. Loads the bundle's file on
// first use; a bad file is logged and its bad cars read as empty.
const car_table* car_table_of(rt::Game& game, int car);
// For tests and tools: reads the tables from a text, faults to `problems`.
std::array<car_table, 4> car_tables_from_text(const std::string& text, std::vector<std::string>* problems);
// Replaces the game's tables (tests).
void set_car_tables(rt::Game& game, std::array<car_table, 4> tables);

std::vector<body_row> body_car_with_lvl(rt::Game& game, int car);
std::vector<region_row> get_type_positions_car_details(rt::Game& game, int car);
std::vector<indicator_row> indicator_names_parts(rt::Game& game, int car);
// The plates of that body level and every lower one (each level's rows in table order), or
// of that level alone.
std::vector<plate_row> get_update_parts_with_lvl(rt::Game& game, int level, int car, bool only_this_level = false);
std::vector<car_point> get_wheel_positions(rt::Game& game, int car);
car_point get_racer_position_in_car(rt::Game& game, int car);
car_point gun_positions(rt::Game& game, int gun, int car);
shadow_pos get_shadow_pos(rt::Game& game, int car);
car_point spr_bbox_zoom_car_size(rt::Game& game, int car);
car_point position_car_in_garage(rt::Game& game, int car);
std::vector<rolldown_row> positions_rolldown_frames(rt::Game& game, int car);

// The truck's own per-car points; any number other than 2..4 takes car 1's.
const car_table& car_body_points(rt::Game& game, int car);

// The panel an enemy shot hits: the first attached panel of a region, regions in a shuffled
// order, while the truck has health; none while the pause menu is drawn or an end screen shows.
car_parts* select_random_car_part(rt::Game& game);
