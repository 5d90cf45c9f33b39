// gun_parent: the base of the truck's three guns. It holds what they share: the weld joint to
// the truck, the ammunition the fire button and the HUD read, the gun level, the target kinds
// in scan order and the loading of the balance values; each kind overrides the operations.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/fixture_def.h"
#include "vehicle/gun_art.h"

#include <array>
#include <string_view>

// The kinds of instance a gun may shoot, in scan order: the order decides between candidates
// of different kinds.
inline constexpr std::array<std::string_view, 9> gun_target_kinds{
    "helicopter_boss", "helicopter_boss_with_lasers", "bomb", "enemy_robot", "drone",
    "electric_drone", "drone_black", "obstacle", "box_bonus"};

// The gun parameter map: the balance row of a gun kind (0..2) at a level (0..5) under the
// names of the gun fields it sets.
rt::ValueMap gun_parameter_map(rt::Game& game, int kind, int level);

class gun_parent : public rt::Instance {
    RT_OBJECT(gun_parent, rt::Instance)
public:
    double joint = -1;
    double current_ammo = -1;
    double max_ammo = -1;
    double level_gun = -1;
    double is_reloading = 0;  // the fire button refuses while set; no gun sets it
    double gun_type = 0;
    double global_gun_scale = 1;
    double global_angle = 0;  // the drawn angle of the gun's body
    gun_picture picture;

    static void declare_fields(rt::Fields<gun_parent>& f);

    // Stores the joint and the level, sets every key of the map as the field of that name and
    // fires user event 0, in which the kind builds its art.
    void set_parameters(double weld_joint, int level, const rt::ValueMap& params);
    // Drops the gun off its joint.
    void fall_off();

    virtual void set_max_ammo();
    virtual void add_ammo(double amount);
    virtual void shoot();

    void on_create() override;
    void on_step() override;
    void on_destroy() override { picture.free(game()); }
    void on_room_end() override { picture.free(game()); }

protected:
    // The fire button is held by a finger that counts.
    bool button_held() const;
    // On the desktop, the D key held fires as the button does.
    bool fire_key_held() const;
    bool fire_held() const { return button_held() || fire_key_held(); }
    // Repaints the HUD's ammunition dial.
    void refresh_hud();
    bool now_paused() const;
    // The gun's physics position (its position without a body).
    rt::PhysPoint phy_position() const;
};
