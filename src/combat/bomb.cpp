/*
 * Gives the bomb a round physics body and a fuse on timer 0; when the fuse runs out, on_timer sets
 * off the blast and the explosion picture at the bomb's position, then destroys it. Leaving the
 * room destroys it with no blast. The blast is a free function that needs just a point, so it
 * works without a bomb.
 */
#include "combat/bomb.h"

#include "core/gfx_bridge.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/blast_wave.h"
#include "track/sprite_particles.h"
#include "vehicle/car.h"
#include "vehicle/car_damage.h"
#include "vehicle/race_lookup.h"

#include <cmath>
#include <string_view>

void helicopter_blast(rt::Game& game, double x, double y) {
    create_blast_wave(game, x, y, 750, true);
    if (const car_* car = game.first<car_>()) {
        const double d = std::hypot(car->x - x, car->y - y);
        // The loss falls in a straight line: 375 px away costs 0.1 * (1 - 0.5) = 0.05. The test on
        // d keeps the amount above zero.
        if (d < 750) set_damage_car(game, 0.1 * (1 - d / 750));
    }
}

void bomb::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_helicopter_bomb");
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        rt::FixtureDef d = rt::FixtureDef::circle(22);
        d.density = 1;
        d.friction = 0.6;
        d.restitution = 0.1;
        d.linear_damping = 0.1;
        w->bind_fixture(*this, d);
    }
    set_timer(0, 2 * G.room_speed());
}

void bomb::on_timer(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    helicopter_blast(G, x, y);
    spawn_sprite_particle(G, x, y, explosion_skeleton, effect_depth, {.scale = 1.6, .speed = 2});
    destroy();
}

void bomb::on_room_end() { destroy(); }

bool bomb::handles_collision_with(const rt::Instance& other) const {
    // It lands on what the truck drives on, so it goes off where it fell.
    static constexpr std::string_view ground[] = {"race_new_road", "bridge_part", "static_bridge_one_part",
                                                  "springboard", "rotate_platform", "static_barn"};
    for (std::string_view k : ground)
        if (race::is_class(other, k)) return true;
    return false;
}
