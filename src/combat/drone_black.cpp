/*
 * Turns the base drone into a thrower of tar balls. The flight still runs through the base
 * on_step, with this class supplying the hover point and the aim. The gun is separate: on_draw
 * counts down to a throw once per unpaused frame, and gun_delay and gun_counter_delay here measure
 * that period instead of bursts. on_draw also replaces the base drawing, with the plain sprite as
 * the fallback when no skeleton is bound.
 */
#include "combat/drone_black.h"

#include "combat/big_black_ball.h"
#include "core/game_globals.h"
#include "core/graphics_helpers.h"
#include "runtime/anim/skeletons.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/race_lookup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double throw_reach = 1300;
constexpr double ball_depth = -2000;

}  // namespace

void drone_black::declare_fields(rt::Fields<drone_black>& f) { f.add("throws", &drone_black::throws); }

void drone_black::on_create() {
    // Must run first: it sets the speed, the delay and the counter that the lines below replace.
    drone::on_create();
    rt::Game& G = game();
    const double cf = globals_of(G).coef_framerate;
    scale = 1.2;
    image_xscale = image_yscale = scale;
    drone_speed_x = 80 * cf;
    smooth_x = 0.011;
    gun_delay = 70 / cf;
    // Starts full, so the first throw waits a whole period instead of coming at creation.
    gun_counter_delay = gun_delay;
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>())
        if (const int id = skeleton_named(G, "spr_big_drone"); id >= 0) {
            sk->bind(*this, id);
            sk->animation_set(*this, "idle");
        }
}

rt::PhysPoint drone_black::calculate_point_move_beyond() const {
    rt::Game& G = game();
    rt::Instance* t = race::by_id(G, rt::Value(id_move_beyond));
    if (!t) return {x, y};
    rt::PhysicsWorld* w = rt::physics_world(G);
    // Unlike the small drone, this one follows a truck whose body is inactive, and even one with
    // no body.
    const rt::PhysPoint p = w && w->has_body(*t) ? w->position(*t) : rt::PhysPoint{t->x, t->y};
    return hover_above(p.x, p.y);
}

// Leaves gun_enable at 0, so the base class's bursts do not start.
void drone_black::aim_at(rt::Instance& truck) { turn_to(truck, 90); }

// The throw comes on the call after the counter reaches 0: with a delay of 70, every 71st. Out of
// reach the animation still plays and the period restarts, but no ball is made.
void drone_black::count_throw() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (gun_counter_delay > 0) {
        gun_counter_delay -= 1;
        return;
    }
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>()) {
        sk->animation_set(*this, "action", 0);
        sk->animation_set(*this, "idle", 1);
    }
    if (std::hypot(x - g.car_pos_x, y - g.car_pos_y) < throw_reach) {
        G.create<big_black_ball>(x, y, ball_depth);
        throws += 1;
    }
    gun_counter_delay = gun_delay;
}

void drone_black::on_animation_end() {
    rt::SkeletonSystem* sk = game().service<rt::SkeletonSystem>();
    // Ends of the looping idle are ignored; after a throw, track 0 goes back to idle.
    if (sk && sk->animation_get(*this) == "action") {
        sk->animation_set(*this, "idle", 0);
        sk->animation_set(*this, "", 1);
    }
}

void drone_black::on_draw() {
    rt::Game& G = game();
    // The throws run in the drawn frames, from creation on, asleep or awake.
    if (globals_of(G).now_paused < 0.5) count_throw();
    rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>();
    if (!sk || sk->skeleton_of(*this) < 0) {
        draw_body();
        return;
    }
    rt::PhysicsWorld* w = rt::physics_world(G);
    const double vx = w && w->has_body(*this) ? w->velocity(*this).x : 0;
    const double rot = w && w->has_body(*this) ? w->rotation(*this) : 0;
    if (sk->bone_state_map(*this, "turbine", mapData)) {
        // The turbine tilts against the flight, the way its thrust pushes.
        const double f = std::clamp(-vx / 60, -1.0, 1.0);
        // At rest the angle is 270 plus the body's rotation. A speed of 30 to the right gives f =
        // -0.5 and 215; from 60 on it stays at 160.
        mapData["angle"] = 270 + 110 * f + rot;
        sk->bone_state_set_map(*this, "turbine", mapData);
    }
    image_angle = draw_angle;
    sk->draw(*this);
}

void drone_black::on_destroy() {
    drone::on_destroy();
    mapData.clear();
}
