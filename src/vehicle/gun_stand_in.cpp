/*
 * Keeps a small physics body on the truck in the gun's place and draws the fitted gun on it. The
 * truck fills in the registered fields, then fires user event 0, which reads the gun kind from the
 * save and composes the picture. Until that event, and after the picture is freed, drawing does
 * nothing.
 */
#include "vehicle/gun_stand_in.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "garage/upgrade_model.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"

#include <algorithm>

void gun_stand_in::declare_fields(rt::Fields<gun_stand_in>& f) {
    using G = gun_stand_in;
    // These names are the keys by which the fields are reached from outside the class, so a rename
    // here has to be matched wherever the name is used.
    f.add("gun_type", &G::gun_type);
    f.add("joint", &G::joint);
    f.add("level_gun", &G::level_gun);
    f.add("global_gun_scale", &G::global_gun_scale);
    f.add("damage_precent", &G::damage_precent);
    f.add("max_ammo", &G::max_ammo);
    f.add("current_ammo", &G::current_ammo);
    f.add("burst_shoots", &G::burst_shoots);
    f.add("burst_shoot_n", &G::burst_shoot_n);
    f.add("time_reloading", &G::time_reloading);
    f.add("max_bullets", &G::max_bullets);
    f.add("all_bullets", &G::all_bullets);
    f.add("critical_damage_precent", &G::critical_damage_precent);
    f.add("standard_damage_precent", &G::standard_damage_precent);
    f.add("impact_plus_radius_precent", &G::impact_plus_radius_precent);
    f.add("count_rockets", &G::count_rockets);
    f.add("shooting_number_targets", &G::shooting_number_targets);
}

void gun_stand_in::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        rt::FixtureDef d = rt::FixtureDef::box(12, 8);
        d.density = 0.5;
        d.group = -1;
        w->bind_fixture(*this, d);
    }
}

void gun_stand_in::on_user_event(int n) {
    if (n != 0) return;
    // The truck has already logged and clamped a kind outside 0..2; the same clamp here.
    kind = std::clamp(save_int(globals_of(game()).gameProgress, "gun", "number"), 0, 2);
    gun_type = kind;  // the HUD shows the gauge of the gun it stands for
    // The level is limited to the rows the gun tables have, with 0 as the fallback when none was
    // handed over.
    const int level = std::clamp(static_cast<int>(level_gun.num(0)), 0, gun_levels - 1);
    // The fallback scale depends on the kind: 0.5 for kind 1, otherwise 1.
    const double scale = global_gun_scale.num(kind == 1 ? 0.5 : 1);
    picture.build(game(), kind, level, scale);
}

void gun_stand_in::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r || !picture.built()) return;
    // No aiming yet: the barrel rests along the gun's body.
    picture.draw(*r, x, y, image_angle, image_angle, image_alpha);
}
