// rocket_gun: the launcher. Each tap of the fire button spends one launch and fires
// `count_rockets` guided rockets; while launches are left it marks its next target with a
// shrinking crosshair.
#pragma once

#include "combat/gun_parent.h"

class rocket_gun : public gun_parent {
    RT_OBJECT(rocket_gun, gun_parent)
public:
    double count_rockets = 1;
    double impact_plus_radius_precent = 0.1;
    double critical_damage_precent = 0.7, standard_damage_precent = 0.75;  // kept, not used
    double muzzle_x = 0, muzzle_y = 0;  // muzzle_position
    double instance_to_shoot = -1;
    double crosshair_progress = 0;
    double shoot_effects = 0;
    int roket_part_system = -1;
    int pt_rocket_smoke = -1;

    static void declare_fields(rt::Fields<rocket_gun>& f);

    void on_create() override;
    void on_user_event(int n) override;
    void on_step() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_draw_end() override;
    void on_destroy() override;
    void on_room_end() override;

    void shoot() override;
    void set_max_ammo() override { current_ammo = max_ammo; }
    void select_enemy_and_shoot();
    // The best free target by priority as seen from a point; null when none.
    rt::Instance* find_nearest_obj_to_shoot(double px, double py);
    // The explosion area's radius.
    double area_radius() const { return 300 * (1 + impact_plus_radius_precent); }

private:
    double muzzle_len_ = 0, muzzle_dir_ = 0;
    void free_particles();
};
