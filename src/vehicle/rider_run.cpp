/*
 * Drives the thrown-out driver through a short chain of animations and, at its end, opens the
 * wreck's end screen. Timer 0 starts "action_0"; on_animation_end then leads to "action_0_1" and
 * on to "walk", the step at which speed_walk stops being zero. on_step pushes that speed into the
 * physics body and counts down the wait. The walk's countdown, timer 1 and on_destroy all end in
 * create_end_screen, whose flag makes repeated calls harmless.
 */
#include "vehicle/rider_run.h"

#include "core/game_globals.h"
#include "runtime/anim/skeletons.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/race_lookup.h"
#include "vehicle/truck_tuning.h"

#include <cmath>

namespace {
constexpr const char* skeleton_name = "rider_run";
}

void rider_run::declare_fields(rt::Fields<rider_run>& f) {
    f.add("scale", &rider_run::scale);
    f.add("speed_walk", &rider_run::speed_walk);
    f.add("time_wait", &rider_run::time_wait);
    f.add("end_screen_created", &rider_run::end_screen_created);
    f.add("animation", &rider_run::animation);
}

void rider_run::on_create() {
    rt::Game& G = game();
    scale = 0.27;
    image_xscale = image_yscale = scale;
    time_wait = 2 * G.room_speed();
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        const truck_tuning& tu = truck_tuning_of(G);
        rt::FixtureDef d = rt::FixtureDef::box(tu.rider_half_width, tu.rider_half_height);
        d.density = tu.rider_density;
        d.friction = tu.rider_friction;
        d.group = 1;  // he stands on the road and the fallen panels
        w->bind_fixture(*this, d);
        // Keeps him upright: contacts can push him but not tip him over.
        w->set_fixed_rotation(*this, true);
    }
    // The 5 s fallback of the end screen, and the first animation one frame from now.
    set_timer(1, 5 * G.room_speed());
    set_timer(0, 1);
}

void rider_run::on_timer(int n) {
    if (n == 0) start_animation("action_0");
    if (n == 1 && !race::exists(game(), "end_game_background")) create_end_screen();
}

// With a skeleton, frames_left_ is -1 and the end of the animation has to come from outside
// on_step. Without one, on_step counts frames_left_ down and calls on_animation_end itself.
void rider_run::start_animation(const std::string& name) {
    animation = name;
    image_index = 0;
    if (name == "walk") image_speed = 1;
    if (auto* sk = game().service<rt::SkeletonSystem>()) {
        const int id = sk->load(skeleton_name, "skeletons/rider_run.json");
        if (id >= 0) {
            sk->bind(*this, id);
            sk->animation_set(*this, name);
            frames_left_ = -1;
            return;
        }
    }
    // No skeleton: the picking-up animations last a second each.
    frames_left_ = name == "walk" ? -1 : game().room_speed();
}

void rider_run::on_animation_end() {
    if (animation == "action_0") {
        start_animation("action_0_1");
    } else if (animation == "action_0_1") {
        // The negative absolute value leaves him mirrored whatever the sign was before.
        image_xscale = -std::fabs(image_xscale);
        speed_walk = -2.7 * globals_of(game()).coef_framerate;
        start_animation("walk");
    }
}

void rider_run::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) {
        rt::PhysPoint v = w->velocity(*this);
        // An actual speed more than 1.2 away from the wanted one means something holds him, so he
        // gets an upward push. Blocked at 0 while wanting 2.7, he is off by 2.7 and is lifted.
        if (std::fabs(std::fabs(v.x) - std::fabs(speed_walk)) > 1.2) v.y -= 2 * g.coef_framerate;
        w->set_velocity(*this, speed_walk, v.y);
    }
    if (animation == "action_0") {
        // Eases the size towards 0.4: at a coefficient of 1, 0.27 becomes 0.322, then 0.3532.
        // copysign below keeps the way he faces.
        scale += (0.4 - scale) * 0.4 * g.coef_framerate;
        image_yscale = scale;
        image_xscale = std::copysign(scale, image_xscale);
    }
    if (frames_left_ > 0 && --frames_left_ <= 0) on_animation_end();
    if (animation == "walk") {
        // Counts steps, not seconds: at a room speed of 60 the wait is 120 steps of walking.
        time_wait -= 1;
        if (time_wait <= 0) create_end_screen();
    }
    if (x + 100 < g.cam0_x) destroy();
}

void rider_run::create_end_screen() {
    if (end_screen_created > 0.5) return;
    end_screen_created = 1;
    rt::Game& G = game();
    if (race::exists(G, "end_game_background")) return;
    G.each<car_>([](car_& c) { c.alpha_end_screen = 0.4; });
    game_globals& g = globals_of(G);
    rt::Instance* end = G.create_by_name("end_game_background", g.view_width / 2, g.view_height / 2, -15000);
    if (end) end->set("fail_reason", "broken");
}

void rider_run::on_destroy() { create_end_screen(); }

void rider_run::on_draw() {
    if (auto* sk = game().service<rt::SkeletonSystem>(); sk && sk->skeleton_of(*this) >= 0) sk->draw(*this);
}
