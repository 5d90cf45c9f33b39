// The race globals the truck publishes beside the game core's: its rotation, the front-wheel
// flag, the floating damage numbers, the HUD's panel lists, the developer lines and the
// particle systems that follow it. One record per Game, bound by name.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace rt {
class Game;
}
class car_parts;

// [animation position, amount, x offset, rise, centring shift, hold]
using damage_number = std::array<double, 6>;

struct truck_state {
    double car_phy_rotation = 0;
    double show_end_screen = 0;
    double car_without_front_wheel = 0;
    std::vector<damage_number> car_destroy_precent_list;
    // Indicator region -> the breakable panels shown by it.
    std::map<int, std::vector<rt::Ref<car_parts>>> map_info_car_parts_indicator;
    std::vector<std::string> debug_list_draw;
    double truck_moving_particle_system = -1, truck_moving_particle_system_top_depth = -1;
    double car_smoke_particle_system = -1, front_car_smoke_particle_system = -1;
    double pe_part_car_fire = -1;

    void bind(rt::Game& game);
};

truck_state& truck_state_of(rt::Game& game);
