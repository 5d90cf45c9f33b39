/*
 * Resolves one bullet against one truck panel. A random point in the panel's box becomes the place
 * of the spark and of the bullet hole, while the box centre takes the ripple or the push. The
 * global shield value splits the path: a shielded hit returns early, and the rest go on to damage
 * and the physics push.
 */
#include "combat/truck_shot.h"

#include "core/game_globals.h"
#include "core/particle_catalogue.h"
#include "runtime/anim/particles.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/instance_box.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_parts.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_hooks.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"

bool shoot_truck_part(rt::Game& G, car_parts& part, const truck_shot& shot) {
    game_globals& g = globals_of(G);
    const room_box b = instance_box(G, part);
    // The box edges are cut to whole numbers first, so 10.7 becomes 10. Drawing x and y in
    // separate statements keeps the order of the random draws fixed.
    const double hx = static_cast<double>(G.random().integer(static_cast<long long>(b.left), static_cast<long long>(b.right)));
    const double hy = static_cast<double>(G.random().integer(static_cast<long long>(b.top), static_cast<long long>(b.bottom)));
    const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    const bool shielded = g.sheild_activate > 0.5;
    if (shielded) G.each<sheild_car>([&](sheild_car& s) { s.add_impulse(cx, cy); });
    // A negative handle means there is no particle system. The spark's place is relative to the
    // car: x 500 with the car at 420 gives 80.
    if (const double sys = truck_state_of(G).truck_moving_particle_system_top_depth; sys >= 0)
        particles_of(G).create_particles(static_cast<int>(sys), hx - g.car_pos_x, hy - g.car_pos_y,
                                         particles_catalogue(G).pt_boom_bullet_lite, 1);
    race::play_effect(G, "snd_bullet_hit");
    if (shielded) return true;
    if (shot.loosen_tar_balls)
        if (const auto& let_go = race_hooks_of(G).joint_delete)
            race::each_of(G, "big_black_ball", [&](rt::Instance& ball) {
                // Each ball gets its own draw: only the top 0.5 of a span of 5 passes, about one
                // in ten for an even spread.
                if (G.random().real(-4, 1) > 0.5) let_go(ball);
            });
    set_damage_car(G, shot.damage);
    g.alpha_vinyetka_to = 1;
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(part)) w->apply_impulse(part, cx, cy, 100, 0);
    if (truckRace_* truck = G.first<truckRace_>()) truck->draw_sprite_on_armor(hx, hy);
    race::play_effect(G, "snd_bullet_hit");
    return false;
}
