// A gun mount that holds the place of the truck's gun until the guns themselves exist: it
// rides on its weld joint, keeps the parameters the truck hands it and shows the fitted gun's
// art, its barrel at rest.
#pragma once

#include "runtime/kernel/game.h"
#include "vehicle/gun_art.h"

// The base of the gun family; the guns give it its behaviour. The HUD and the fire button look
// for it, so the mount counts as the truck's gun meanwhile (the race clock shows with it).
class gun_parent : public rt::Instance {
    RT_OBJECT(gun_parent, rt::Instance)
};

class gun_stand_in : public gun_parent {
    RT_OBJECT(gun_stand_in, gun_parent)
public:
    gun_picture picture;
    int kind = 0;
    // What the truck hands a gun (its joint, level, scale and the gun table's row); unset
    // until then.
    rt::Value gun_type, joint, level_gun, global_gun_scale;
    rt::Value damage_precent, max_ammo, current_ammo, burst_shoots, burst_shoot_n, time_reloading,
        max_bullets, all_bullets, critical_damage_precent, standard_damage_precent,
        impact_plus_radius_precent, count_rockets, shooting_number_targets;

    static void declare_fields(rt::Fields<gun_stand_in>& f);

    void on_create() override;
    // Fired once the truck has handed over the scale and the level: composes the art.
    void on_user_event(int n) override;
    void on_draw() override;
    void on_destroy() override { picture.free(game()); }
    void on_room_end() override { picture.free(game()); }
};
