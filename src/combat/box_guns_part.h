// box_guns_part: one of the four pieces of a gun tower, pinned to its base by a swivel
// joint. Every piece turns its muzzle side to a truck coming from the left; the guns among
// them fire at its panels at random intervals. The base makes and destroys them; a piece also
// goes once the truck is far past it.
#pragma once

#include "combat/combat_effects.h"
#include "core/physics_helpers.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/joint_def.h"

#include <array>
#include <string>
#include <vector>

class box_guns_part : public rt::Instance {
    RT_OBJECT(box_guns_part, rt::Instance)
public:
    main_fixture fix{rt::no_fixture, 0.2, 0};
    rt::JointId joint = rt::no_joint;
    double is_main_gun = 0, is_additional_gun = 0;
    std::array<double, 2> part_gun_pos{0, 0};
    double delay_shoot = 15;
    double shots = 0;  // shots fired, for tests and the dump
    std::vector<bullet_trace> lines_list;

    static void declare_fields(rt::Fields<box_guns_part>& f);

    // The muzzle of its sprite, and for a gun its firing timer; the obstacle calls it last in
    // the piece's set-up.
    void init_gun();
    bool fires() const { return is_main_gun > 0.5 || is_additional_gun > 0.5; }
    // Whether the truck (`car_pos_x`, `car_pos_y`) is where this piece shoots.
    bool truck_in_window() const;
    // The physics rotation the piece turns toward this step.
    double aim_rotation() const;
    // Where its shots leave: the position plus the muzzle, scaled and turned with the piece.
    rt::PhysPoint muzzle_point() const;
    void select_part_and_shot();

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_room_end() override;
};

// The muzzle offset of a tower-piece sprite, unscaled from its origin; (0, 0) when unknown.
std::array<double, 2> tower_muzzle(std::string_view sprite);

// The muzzle table's rows in their order (the developer room's muzzle editor prints them so).
struct tower_muzzle_row {
    std::string sprite;
    double x, y;
};
const std::vector<tower_muzzle_row>& tower_muzzle_rows();
