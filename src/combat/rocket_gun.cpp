/*
 * Launches salvos of rockets and marks the target it would choose next. Timer 0 keeps
 * instance_to_shoot up to date, but that serves the crosshair; each rocket makes its own choice in
 * flight through find_nearest_obj_to_shoot. The gun owns the particle system and smoke type that
 * the rockets draw with, made in user event 0 and released on rebuild, destruction or room end.
 */
#include "combat/rocket_gun.h"

#include "combat/gun_targets.h"
#include "combat/rocket_bullet.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "runtime/anim/particles.h"
#include "core/particle_catalogue.h"
#include "runtime/gfx/renderer.h"

#include <cmath>
#include <queue>

void rocket_gun::declare_fields(rt::Fields<rocket_gun>& f) {
    f.add("count_rockets", &rocket_gun::count_rockets);
    f.add("impact_plus_radius_precent", &rocket_gun::impact_plus_radius_precent);
    f.add("critical_damage_precent", &rocket_gun::critical_damage_precent);
    f.add("standard_damage_precent", &rocket_gun::standard_damage_precent);
    f.add("instance_to_shoot", &rocket_gun::instance_to_shoot);
    f.add("crosshair_progress", &rocket_gun::crosshair_progress);
}

void rocket_gun::on_create() {
    Super::on_create();
    gun_type = 1;
    global_gun_scale = 0.5;
    // Starts the target search, which then rearms its own timer.
    set_timer(0, 1);
}

void rocket_gun::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    picture.build(G, 1, std::clamp(static_cast<int>(level_gun), 0, 5), global_gun_scale);
    // Measured from the gun's origin, not from a pivot: about 134 art pixels, 67 at scale 0.5.
    muzzle_len_ = std::hypot(78.0, -109.0) * global_gun_scale;
    muzzle_dir_ = point_direction(0, 0, 78, -109);
    // The event can come again, so the old system and type go before new ones are made.
    free_particles();
    rt::ParticleWorld& pw = particles_of(G);
    roket_part_system = pw.system_create(-16000);
    pt_rocket_smoke = pw.type_create();
    if (rt::ParticleType* t = pw.type(pt_rocket_smoke)) {
        t->set_sprite(sprite_named(G, "spr_rocket_smoke"), true, false);
        t->set_size(0.3, 0.5, 0, 0);
        t->set_orientation(0, 360, 5, 0, false);
        t->set_colour1(0x000000);
        t->set_alpha3(0.8, 0.8, 0);
        const double cf = globals_of(G).coef_framerate;
        // Lifetimes count steps: 15 to 30 at coefficient 1, twice that at 0.5.
        t->set_life(15 / cf, 30 / cf);
    }
}

// Can be called repeatedly, because the handles return to -1. Rockets test the system handle the
// same way before they make smoke.
void rocket_gun::free_particles() {
    rt::ParticleWorld* pw = game().service<rt::ParticleWorld>();
    if (!pw) return;
    if (roket_part_system >= 0) pw->system_destroy(roket_part_system);
    if (pt_rocket_smoke >= 0) pw->type_destroy(pt_rocket_smoke);
    roket_part_system = pt_rocket_smoke = -1;
}

void rocket_gun::on_destroy() {
    free_particles();
    Super::on_destroy();
}

void rocket_gun::on_room_end() {
    free_particles();
    Super::on_room_end();
}

void rocket_gun::on_step() {
    Super::on_step();
    global_angle = image_angle;
    // The offset turns with the gun, so it is renewed each step for both the launch point and the
    // flash.
    muzzle_x = lengthdir_x(muzzle_len_, muzzle_dir_ + global_angle);
    muzzle_y = lengthdir_y(muzzle_len_, muzzle_dir_ + global_angle);
}

void rocket_gun::on_timer(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    rt::Instance* t = race::by_id(G, rt::Value(instance_to_shoot));
    // A target is kept until it is gone or falls behind the truck, so the crosshair does not hop
    // to each better one.
    if (!t || t->x < globals_of(G).car_pos_x) {
        const rt::PhysPoint p = phy_position();
        rt::Instance* best = find_nearest_obj_to_shoot(p.x, p.y);
        instance_to_shoot = best ? static_cast<double>(best->id()) : -1;
    }
    set_timer(0, 5);
}

// Ranks targets by kind first and distance second, then returns the best one no rocket has
// claimed. With a range of 1000, a drone 400 away scores 0.6 + 1 = 1.6 and loses to a static
// obstacle 900 away at 0.1 + 2 = 2.1. Being behind the truck costs 0.5. The result is null when
// all candidates are claimed.
rt::Instance* rocket_gun::find_nearest_obj_to_shoot(double px, double py) {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    const double max = std::abs(g.car_pos_x - g.cam0_right) - 100;
    // The range is a divisor below, so zero has to leave here.
    if (max <= 0) return nullptr;
    struct entry {
        double priority;
        rt::InstanceId id;
        bool operator<(const entry& o) const { return priority < o.priority; }
    };
    std::priority_queue<entry> queue;
    scan_targets(
        G,
        [&](rt::Instance& i, int kind) {
            const rt::PhysPoint p = phy_pos(G, i);
            const double d = std::hypot(p.x - px, p.y - py);
            if (d > max) return true;
            double pr = 1 - d / max;
            if (is_drone_kind(kind)) pr += 1;
            else if (kind == kind_robot) {
                if (i.get("state").text() == "hit_car") return true;
                pr += 1;
            } else if (kind == kind_helicopter || kind == kind_helicopter_lasers) pr += 2;
            else if (kind == kind_obstacle && i.get("is_static").truthy()) pr += 2;
            if (g.car_pos_x > i.x) pr -= 0.5;
            queue.push({pr, i.id()});
            // Unlike the machine gun's search this one visits everything, since a later target may
            // rank higher.
            return true;
        },
        true);
    while (!queue.empty()) {
        const rt::InstanceId id = queue.top().id;
        queue.pop();
        rt::Instance* i = G.find(id);
        if (!i || !i->alive()) continue;
        bool taken = false;
        // A claim is the target_id of a live rocket, so nothing has to be released when the rocket
        // is gone.
        G.each<rocket_bullet>([&](rocket_bullet& r) { taken = taken || r.target_id == static_cast<double>(id); });
        if (!taken) return i;
    }
    return nullptr;
}

// The whole salvo costs one unit of ammo, whatever count_rockets is.
void rocket_gun::shoot() {
    current_ammo -= 1;
    for (int i = 0; i < static_cast<int>(count_rockets); ++i) select_enemy_and_shoot();
    shoot_effects = 1;
}

void rocket_gun::select_enemy_and_shoot() {
    rt::Game& G = game();
    const double mx = x + muzzle_x, my = y + muzzle_y;
    auto* r = G.create<rocket_bullet>(mx, my, depth + 1);
    refresh_hud();
    // A provisional point ahead and above, which gives the rocket an arc if its first step finds
    // no free target.
    r->init_rocket_dir_and_speed_move(mx + 800, my - 300);
}

void rocket_gun::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || !picture.built()) return;
    if (shoot_effects > 0.5) {
        const double rr = G.random().real(-0.5, 0.2);
        rt::SpriteDraw d;
        d.sprite = sprite_named(G, "spr_machine_gun_flash_muzzle");
        d.x = x + muzzle_x;
        d.y = y + muzzle_y;
        d.xscale = d.yscale = global_gun_scale + rr - 0.2;
        d.angle = global_angle + 25;
        d.alpha = 0.6 + rr;
        r->draw_sprite(d);
        // Cleared after one draw, so each salvo flashes once. The gun is drawn afterwards and
        // covers the flash.
        shoot_effects = 0;
    }
    picture.draw(*r, x, y, global_angle, global_angle);
}

void rocket_gun::on_draw_end() {
    rt::Game& G = game();
    rt::Instance* t = race::by_id(G, rt::Value(instance_to_shoot));
    if (!t || current_ammo <= 0) return;
    bool taken = false;
    G.each<rocket_bullet>([&](rocket_bullet& b) { taken = taken || b.target_id == instance_to_shoot; });
    // Once a rocket claims the target it draws its own crosshair, so this one lets go and the
    // timer looks for another.
    if (taken) {
        crosshair_progress = 0;
        instance_to_shoot = -1;
        return;
    }
    crosshair_progress = std::min(crosshair_progress + 0.25, 1.0);
    draw_rocket_crosshair(G, *t, 0, 1.8, rt::c_white, crosshair_progress);
}
