/*
 * Carries a rocket through two phases, told apart by whether its physics body is active. While the
 * body is off, the helicopter places it each step with ride; launch switches the body on with the
 * stored horizontal speed, and on_step then turns it as it moves. Contact with one of the listed
 * classes ends in destroy_rocket. draw_rocket raises drawed, so on_draw_end does not paint a
 * second time what the helicopter has already drawn in that frame.
 */
#include "combat/fly_roket.h"

#include "combat/bomb.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/sprite_particles.h"
#include "vehicle/race_lookup.h"

#include <cmath>
#include <string_view>

void fly_roket::declare_fields(rt::Fields<fly_roket>& f) {
    f.add("phy_speed_set", &fly_roket::phy_speed_set);
    f.add("drawed", &fly_roket::drawed);
}

void fly_roket::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_helicopter_rocket");
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        rt::FixtureDef d = rt::FixtureDef::box(34, 9);
        d.density = 0.5;
        d.linear_damping = 0;
        w->bind_fixture(*this, d);
        w->set_active(*this, false);
    }
    last_x = x;
    last_y = y;
}

// Without a physics world or a body the answer is true, so such a rocket is never treated as held
// at the hatch, and on_draw_end may still draw it.
bool fly_roket::launched() const {
    const rt::PhysicsWorld* w = rt::physics_world(game());
    return !w || !w->has_body(*this) || w->active(*this);
}

void fly_roket::ride(double hx, double hy, double rotation) {
    if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this)) {
        w->set_position(*this, hx, hy);
        w->set_rotation(*this, rotation);
    }
    x = last_x = hx;
    y = last_y = hy;
}

void fly_roket::launch() {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w || !w->has_body(*this)) return;
    w->set_active(*this, true);
    w->set_velocity(*this, phy_speed_set, 0);
}

void fly_roket::on_step() {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (w && w->has_body(*this) && w->active(*this)) {
        if (x != last_x || y != last_y) {
            // The nose turns after the path, the short way round.
            const double dir = std::atan2(-(y - last_y), x - last_x) * 180 / M_PI;
            // Each step closes a fifth of the gap. From 170 to -170 degrees std::remainder gives
            // 20, not -340, so the body turns by 4.
            const double rot = w->rotation(*this);
            w->set_rotation(*this, rot + 0.2 * std::remainder(dir - rot, 360.0));
        }
        drawed = 0;
    }
    last_x = x;
    last_y = y;
}

void fly_roket::draw_rocket() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    const rt::PhysicsWorld* w = rt::physics_world(game());
    const double a = w && w->has_body(*this) ? -w->rotation(*this) : image_angle;
    r->draw_sprite({sprite_index, 0, x, y, image_xscale, image_yscale, a});
    drawed = 1;
}

void fly_roket::on_draw_end() {
    if (drawed < 0.5 && launched()) draw_rocket();
    drawed = 0;
}

// A plain destroy, so leaving the room sets off no blast, particle or sound.
void fly_roket::on_room_end() { destroy(); }

bool fly_roket::handles_collision_with(const rt::Instance& other) const {
    static constexpr std::string_view kinds[] = {"GoalObj", "bridge_part", "race_new_road", "rotate_platform",
                                                 "sheild_car", "static_barn", "truckRace_"};
    for (std::string_view k : kinds)
        if (race::is_class(other, k)) return true;
    return false;
}

void fly_roket::on_collision(rt::Instance&, const rt::CollisionInfo&) { destroy_rocket(); }

void fly_roket::destroy_rocket() {
    // One rocket may touch several things at once; a call after the first finds it dead and
    // returns, so the blast happens once.
    if (!alive()) return;
    rt::Game& G = game();
    helicopter_blast(G, x, y);
    spawn_sprite_particle(G, x, y, explosion_skeleton, effect_depth, {.scale = 1.3, .speed = 2});
    sm(G).play("snd_air_explosion");
    destroy();
}
