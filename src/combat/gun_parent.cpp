/*
 * Holds the shared part of the truck's guns: turning a balance row into named values, loading them
 * into a gun, and letting the gun drop off its weld joint. gun_parameter_map builds the map that
 * set_parameters writes field by field before user event 0 fires. The firing helpers read the
 * on-screen button and the keyboard but change nothing. on_step handles desktop keys only, so a
 * kind that overrides it loses them unless it calls this one.
 */
#include "combat/gun_parent.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/physics_helpers.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_shoot_btn.h"

#include <algorithm>

rt::ValueMap gun_parameter_map(rt::Game& game, int kind, int level) {
    game_globals& g = globals_of(game);
    const auto& tables = g.struct_car_upgrade_config.guns;
    // Any kind other than 0 or 1 reads the electro-gun table.
    const std::vector<std::vector<double>>& rows =
        kind == 0 ? tables.machine_gun : kind == 1 ? tables.rocket_gun : tables.electro_gun;
    // A level outside the table gives an empty map; set_parameters then stores just the joint and
    // the level and still fires its event.
    if (level < 0 || level >= static_cast<int>(rows.size())) return {};
    const std::vector<double>& R = rows[static_cast<std::size_t>(level)];
    auto col = [&](std::size_t i) { return i < R.size() ? R[i] : 0.0; };
    // Current and maximum values share a column, so a gun starts with full ammunition and a full
    // burst.
    if (kind == 0)
        return {{"damage_precent", col(0)}, {"max_ammo", col(1)}, {"current_ammo", col(1)},
                {"burst_shoots", col(2)}, {"burst_shoot_n", col(2)},
                {"time_reloading", col(3) / g.coef_framerate}, {"max_bullets", col(4)}, {"all_bullets", col(4)}};
    if (kind == 1)
        return {{"critical_damage_precent", col(0)}, {"standard_damage_precent", col(1)},
                {"impact_plus_radius_precent", col(2)}, {"max_ammo", col(3)}, {"current_ammo", col(3)},
                {"count_rockets", col(4)}};
    // The energy column is in seconds; the gun counts frames.
    const double fps = game.room_speed();
    // At a room speed of 60, a column value of 4 seconds becomes 240 frames of ammunition.
    return {{"max_ammo", col(0) * fps}, {"current_ammo", col(0) * fps}, {"shooting_number_targets", col(1)}};
}

void gun_parent::declare_fields(rt::Fields<gun_parent>& f) {
    f.add("joint", &gun_parent::joint);
    f.add("current_ammo", &gun_parent::current_ammo);
    f.add("max_ammo", &gun_parent::max_ammo);
    f.add("level_gun", &gun_parent::level_gun);
    f.add("is_reloading", &gun_parent::is_reloading);
    f.add("gun_type", &gun_parent::gun_type);
    f.add("global_gun_scale", &gun_parent::global_gun_scale);
    f.add("global_angle", &gun_parent::global_angle);
}

void gun_parent::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        rt::FixtureDef d = rt::FixtureDef::box(12, 8);
        d.density = 0.5;
        d.group = -1;
        w->bind_fixture(*this, d);
    }
}

void gun_parent::set_parameters(double weld_joint, int level, const rt::ValueMap& params) {
    joint = weld_joint;
    level_gun = level;
    // The values go in before the event, because the kind builds its art there and may need them.
    for (const auto& [key, v] : params) set(key, v);
    user_event(0);
}

void gun_parent::fall_off() {
    rt::PhysicsWorld* w = rt::physics_world(game());
    // The joint may already be gone from the world, so its existence is checked first. Setting
    // joint to -1 afterwards makes repeated calls harmless, as happens on every step while H is
    // held.
    if (w && joint > 0 && w->joint_exists(static_cast<rt::JointId>(joint))) w->delete_joint(static_cast<rt::JointId>(joint));
    joint = -1;
}

// The base versions just report the missing override and leave the ammunition as it is.
void gun_parent::set_max_ammo() { sd(game(), rt::Value("Not override! (set_max_ammo)")); }
void gun_parent::add_ammo(double) { sd(game(), rt::Value("Not override! (add_ammo)")); }
void gun_parent::shoot() { sd(game(), rt::Value("Not override! (shoot)")); }

bool gun_parent::now_paused() const { return globals_of(game()).now_paused > 0.5; }

rt::PhysPoint gun_parent::phy_position() const {
    rt::PhysicsWorld* w = rt::physics_world(game());
    return w && w->has_body(*this) ? w->position(*this) : rt::PhysPoint{x, y};
}

// With no button in the room, or with it locked, this is false.
bool gun_parent::button_held() const {
    const race_shoot_btn* b = game().first<race_shoot_btn>();
    return b && b->mt_over && b->lock_btn < 0.5;
}

bool gun_parent::fire_key_held() const {
    rt::Game& G = game();
    const rt::Input* in = G.service<rt::Input>();
    return globals_of(G).desktop() && in && in->key_down('D');
}

void gun_parent::refresh_hud() {
    if (auto* hud = game().first<car_destroying_indicator>()) hud->refresh_indicator();
}

void gun_parent::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const rt::Input* in = G.service<rt::Input>();
    if (!g.desktop() || !in) return;
    // Acts once per press, whereas H below acts for as long as it is held.
    if (in->key_pressed('B')) {
        current_ammo = max_ammo;
        if (rt::Instance* car = race::first_of(G, "car_")) car->set("current_value_boost", 1);
        refresh_hud();
    }
    // H held: the gun leaves the truck and follows the mouse.
    if (in->key_down('H')) {
        fall_off();
        move_phy_to_point(*this, in->device(0).room_x, in->device(0).room_y);
    }
}
