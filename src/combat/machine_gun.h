// machine_gun: the self-aiming gun. While the fire button is held it fires a round every few
// frames at the nearest target ahead; a round hits at once. The magazine refills round by
// round from the reserve whenever the gun rests.
#pragma once

#include "combat/combat_effects.h"
#include "combat/gun_parent.h"

#include <vector>

class machine_gun : public gun_parent {
    RT_OBJECT(machine_gun, gun_parent)
public:
    double burst_shoot_n = 20;  // rounds in the magazine
    double all_bullets = 150;   // the reserve
    double max_bullets = 150;
    double time_reloading = 5;  // frames between two rounds moved into the magazine
    double reloading_counter = 0;
    double reload_sound_played = 1;
    double damage_precent = 0.2;  // share of an obstacle's full health per round
    double delay_shoot = 1;
    double delay_counter = 0;
    double burst_start = 0, burst_shoots = 20;
    double gun_angle = 0, angle_to_enemy = 0;
    double draw_x_gun = 0, draw_y_gun = 0;
    double muzzle_x = 0, muzzle_y = 0;  // gun_muzzle_xy_p
    std::vector<bullet_trace> lines_list;

    static void declare_fields(rt::Fields<machine_gun>& f);

    void on_create() override;
    void on_user_event(int n) override;
    void on_step() override;
    void on_draw() override;
    void on_draw_end() override;

    void shoot() override;
    void set_max_ammo() override { all_bullets = max_bullets; }
    // The nearest target ahead of the truck, or null.
    rt::Instance* find_nearest_obj_to_shoot();

private:
    double muzzle_len_ = 0, muzzle_dir_ = 0;  // from the pivot, at the gun's scale
    void fire_round();
    void hit(rt::Instance& target, int kind);
};
