// car_parts: one body panel of the truck, held to the hull by a locked hinge. A breakable
// panel swings loose as its own health falls and breaks off at 0; the picture comes from the
// truck's parts atlas, where its armour plates and hit decals are baked in.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"

#include <array>
#include <string>
#include <vector>

class car_parts : public rt::Instance {
    RT_OBJECT(car_parts, rt::Instance)
public:
    std::string part_sprite;  // the panel's sprite name
    double scale = 0.54;
    double x_shift_start = 0, y_shift_start = 0;
    std::array<double, 2> pos_shift_create_joint{0, 0};
    double iteration_creation = 0;
    double destructibility_factor_relative_to_other_parts = 0;
    double is_destroing_part = 0;
    double part_indicator_name = -1;  // -1: not on the HUD
    std::string name_part;
    struct plate {
        std::string sprite;
        double x = 0, y = 0;
    };
    std::vector<plate> list_draw_update, list_joints_armor;
    rt::JointId joint = rt::no_joint;  // none once broken off or let go
    double health_detail = 1;
    double previous_value = 1;
    double max_add_angle = 0;
    double collision_group = -1;
    double is_end_destroyed = 0;
    double surface_texture = -4;  // none
    double texture_x = 0, texture_y = 0, texture_width = 0, texture_height = 0;
    double texture_offset_x = 0, texture_offset_y = 0;

    static void declare_fields(rt::Fields<car_parts>& f);

    bool attached() const { return joint != rt::no_joint; }
    // Breaks the joint and makes the panel a loose body (a break, or the wreck with `at_end`).
    void let_go(bool at_end);
    // Puts a fallen panel back on the hull at its anchor as the hull now lies.
    void rejoin(rt::Instance& hull);

    void on_step() override;
    void on_user_event(int n) override;
    void on_draw() override;

private:
    void rebuild_fixture();
    rt::FixtureId fixture_ = rt::no_fixture;
    bool physics_off_ = false;
};

// An armour plate as a body of its own, for a plate that would break loose from its panel. The
// plates are drawn on their panels and nothing makes one of these; it keeps the settings such a
// body takes (no fixture of its own, outside every collision, nearly weightless).
class car_armor_part : public rt::Instance {
    RT_OBJECT(car_armor_part, rt::Instance)
public:
    static constexpr int collision_group = -1;
    static constexpr double density = 0.0000002;
};
