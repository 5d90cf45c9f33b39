// The particle catalogue: the game's shared particle types, defined once per run by
// `main_controller`, and the global systems and emitters other objects emit into.
// `drone_destroy_sys` is made by `start` and made anew at every room end.
#pragma once

namespace rt {
class Game;
class ParticleWorld;
}

struct particle_catalogue {
    // Types, in the order the catalogue defines them.
    int pt_money_baks = -1;
    int pt_drone_parts = -1;
    int pt_boom_with_sprite = -1;
    int pt_boom_bullet = -1;
    int pt_boom_bullet_lite = -1;
    int pt_boom_climp_part = -1;
    int pt_parts_sand_wheel = -1;
    int pt_plus_upgrade_particles = -1;
    int pt_up_arrow_upgrade_particles = -1;
    int pt_plus_upgrade_particles_no_GUI = -1;
    int pt_up_arrow_upgrade_particles_no_GUI = -1;
    int pt_garage_car_smoke = -1;
    int pt_gas_baloon_phssss = -1;
    int pt_part_engine_destroy_flare_small = -1;
    int pt_part_destroy_truck_engine_small = -1;
    int pt_gas_barrel_smoke = -1;
    int pt_part_engine_destroy_flare = -1;
    int pt_part_destroy_truck_engine = -1;
    int pt_part_car_fire = -1;
    int pt_part_car_fire_exaust = -1;
    int pt_helicopter_smoke = -1;
    int pt_sparks_under_car = -1;
    int pt_dirt = -1;
    int pt_dirt_nitro = -1;
    int pt_dirt_splatter = -1;
    int pt_laser_black_parts = -1;
    int laser_sparks = -1;

    // Systems and emitters (drone_destroy_sys is a game global of its own).
    int ammo_part_sys = -1;
    int obstacle_destroy_sys = -1;
    int part_upgrade_system = -1;
    int pe_boom_climp_part = -1;
    int pe_plus_upgrade_particles_no_GUI = -1;
    int pe_up_arrow_upgrade_particles_no_GUI = -1;
};
inline constexpr int particle_type_count = 27;

// The game's catalogue, its fields bound as globals by name.
particle_catalogue& particles_catalogue(rt::Game& game);
// The particle facility, attached (drawing through the game's renderer) when missing.
rt::ParticleWorld& particles_of(rt::Game& game);

// A fresh `drone_destroy_sys`: depth -12000, drawn by hand.
void make_drone_destroy_sys(rt::Game& game);
// The types, the three global systems and their emitters, at the frame rate in force.
void define_particle_catalogue(rt::Game& game);
// Room end: clears the race systems (once the catalogue exists) and remakes
// `drone_destroy_sys` with its burst emitter.
void particles_room_end(rt::Game& game, bool parts_created);
// Draws `drone_destroy_sys` now (the main controller's draw end).
void draw_drone_destroy_sys(rt::Game& game);
