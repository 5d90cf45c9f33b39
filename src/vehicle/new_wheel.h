// new_wheel: one wheel of the truck on a suspension joint to the hull. It picks its tyre and
// rim from the wheels upgrade, tells the truck when it touches ground, shows its spin, and
// the front one drops off while health is below 0.2 and comes back above it.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"

#include <array>

class truckRace_;

class new_wheel : public rt::Instance {
    RT_OBJECT(new_wheel, rt::Instance)
public:
    int wheel_sprite = -1, wheel_disk = -1;
    double wheel_sprite_exists = 0;
    double wheel_rad = 1;
    double scale = 0.54;
    double tyre = 1;
    double is_back = 0, is_front = 0, is_middle = 0;
    rt::JointId joint = rt::no_joint;
    std::array<double, 2> pos_shift_create_joint{0, 0};
    double x_shift_draw = 0, y_shift_draw = 0;
    double rotation_angle = 0;
    double prew_phy_rotation = 0;
    double touching = 0, touching_spring_board = 0;
    double last_touching_spring_board = 10000;
    double default_linear_damping = 0.48;

    static void declare_fields(rt::Fields<new_wheel>& f);

    bool attached() const { return joint != rt::no_joint; }
    // The wheel's look and fixture from the save map; run by the assembly right after creation.
    void build();

    void on_begin_step() override;
    void on_end_step() override;
    void on_draw() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

private:
    truckRace_* truck() const;
    void reattach(truckRace_& t);
    rt::FixtureId fixture_ = rt::no_fixture;
};

// Tyre number 1..4 and rim level 1..5 for the save map's wheels and the car number.
std::array<int, 2> wheel_art(int wheels_level, int intermediate, int car);
