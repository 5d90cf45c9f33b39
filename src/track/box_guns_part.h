// box_guns_part: one of the four pieces of a gun tower, pinned to its base by a swivel
// joint. The base makes and destroys them; a piece also goes once the truck is far past it.
#pragma once

#include "core/physics_helpers.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/joint_def.h"

#include <array>

class box_guns_part : public rt::Instance {
    RT_OBJECT(box_guns_part, rt::Instance)
public:
    main_fixture fix{rt::no_fixture, 0.2, 0};
    rt::JointId joint = rt::no_joint;
    double is_main_gun = 0, is_additional_gun = 0;
    std::array<double, 2> part_gun_pos{0, 0};
    double delay_shoot = 15;

    static void declare_fields(rt::Fields<box_guns_part>& f);

    // The muzzle of its sprite; the obstacle calls it last in the piece's set-up.
    void init_gun();

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
};

// The muzzle offset of a tower-piece sprite, unscaled from its origin; (0, 0) when unknown.
std::array<double, 2> tower_muzzle(std::string_view sprite);
