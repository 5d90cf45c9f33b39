// electro_gun: while the fire button is held, a few rolls each frame decide how many of the
// nearest targets ahead it strikes; each strike is a lightning bolt from the muzzle and costs
// energy.
#pragma once

#include "combat/gun_parent.h"

#include <array>
#include <vector>

class electro_gun : public gun_parent {
    RT_OBJECT(electro_gun, gun_parent)
public:
    double shooting_number_targets = 2;
    double shooting = 0;
    double image_index_draw_ball = 0;
    double strikes = 0;  // bolts sent so far, for tests and the dump
    std::vector<std::array<double, 2>> lightning_draw_list;
    std::array<double, 3> lightning_color{1, 1, 1};
    int spark_system = -1, spark_type = -1;

    static void declare_fields(rt::Fields<electro_gun>& f);

    void on_create() override;
    void on_user_event(int n) override;
    void on_step() override;
    void on_draw() override;
    void on_draw_end() override;
    void on_destroy() override;
    void on_room_end() override;

    void shoot() override {}
    void set_max_ammo() override { current_ammo = max_ammo; }
    // At most `count` targets in range ahead of the gun, nearest first.
    std::vector<rt::Instance*> find_nearest_obj_to_shoot(int count);
    void select_enemy_and_shoot_electric();
    // The strike range in px.
    double range() const;

private:
    double ball_len_ = 0, ball_dir_ = 0, muzzle_len_ = 0, muzzle_dir_ = 0;
    void free_particles();
};

// The bolt colour of a saved gun level.
std::array<double, 3> lightning_colour_of_level(int level);
