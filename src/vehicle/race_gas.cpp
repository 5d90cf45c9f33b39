/*
 * Turns a finger on the pedal into wheel motor speed and a slide up from the press point into
 * nitro. on_touch_pressed records where the finger came down, on_step asks held() whether the
 * pedal may drive, sets the motors and measures the slide, and on_end_step advances the animation
 * that on_step selects. Nitro itself is left to race_boost_btn, which gets active_nitro and
 * first_pressed from here and answers through the truck's acting. At the first learning stage the
 * pedal also stops and resumes the physics.
 */
#include "vehicle/race_gas.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "runtime/physics/physics.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_lookup.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_tuning.h"

#include <algorithm>
#include <cmath>

namespace {

// How far up the finger must slide (in swipe units of 4 px) before the nitro starts.
constexpr double nitro_swipe = 18;

}  // namespace

void race_gas::declare_fields(rt::Fields<race_gas>& f) {
    f.add("anim_name", &race_gas::anim_name);
    f.add("anim_frame", &race_gas::anim_frame);
    f.add("nitro_activated_value", &race_gas::nitro_activated_value);
}

void race_gas::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    sprite_index = sprite_named(game(), "spr_gas_main_pedal");
    image_index = 0;
    image_xscale = image_yscale = 0.8;  // the touch mask; the drawing uses draw_scale
    need_scale = 1.05;
    lock_btn = 1;
    scale = scale_to = 0;
}

bool race_gas::tutorial() const {
    return globals_of(game()).gameProgress.get("player_learning_stage").num(8) == 1;
}

bool race_gas::paused_for_pedal() const {
    // At its tutorial stage the pause is the pedal's to end: holding it runs the world. The
    // pause menu hides the pedal, and a hidden pedal takes no touches.
    return paused() && !(tutorial() && visible);
}

bool race_gas::held() const {
    return mt_devId_p != -1 && lock_btn < 0.5 && !paused_for_pedal() && globals_of(game()).god_mode < 0.5;
}

void race_gas::on_step() {
    Super::on_step();
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    truckRace_* truck = G.first<truckRace_>();
    rt::PhysicsWorld* w = truck ? truck->world() : nullptr;
    const double cf = coef();
    const bool stage1 = tutorial();

    mt_enable = scale_to > 0 && !paused_for_pedal();
    const bool on = held();
    image_index = on ? 1 : 0;
    if (on) {
        scale = ease(scale, 0.85, 0.25 * cf);
        if (truck) {
            const double top = truck->wspeed * truck->coef_decrease_speed;
            // The speed climbs by increments up to the reduced top: from 49 with an increment of
            // 4, both coefficients at 0.5 and cf 1 it goes to 50. The max in the upper bound keeps
            // it from falling below the lower one, which std::clamp requires.
            truck->motor_speed = std::clamp(truck->motor_speed + truck->increment_speed * truck->coef_decrease_speed *
                                                                     truck->coef_wheels_lost_engine_power * cf,
                                            truck->max_back_speed, std::max(top, truck->max_back_speed));
            // Burning nitro skips both the climb and the reduced top.
            if (g.car_boost_value > 0 && truck->acting > 0.5) truck->motor_speed = truck->wspeed;
            truck->set_wheel_motors(true, truck->motor_speed);
            truck->acc = 1;
            truck->wheels_active = 1;
        }
        if (stage1) {
            resume_physics(G, true);
            race::each_of(G, "help_hand", [](rt::Instance& h) { h.destroy(); });
            race::each_of(G, "help_circle", [](rt::Instance& h) { h.set("state", "destroying"); });
        }
        // Sliding up gives negative values: from 600 to 520 is -20, past the 18 needed. The upper
        // bound of 1 keeps a slide down from passing the test on the absolute value below.
        nitro_activated_value = std::clamp((mt_mouse_y - press_y) / 4, -400.0, 1.0);
    } else {
        if (truck) {
            // The motor picks up from the wheels' ground speed when the pedal is pressed again.
            const double vx = truck->hull_velocity().x / cf;
            truck->motor_speed = vx * truck_tuning_of(G).motor_ground_factor;
            truck->set_wheel_motors(false);
            truck->wheels_active = 0;
        }
        scale = ease(scale, scale_to, 0.25 * cf);
        if (stage1) stop_physics(G, true);
        nitro_activated_value = 0;
    }

    // The finger counts here, not held(): resting on a locked pedal still gives the lower damping.
    if (truck && w && w->has_body(*truck))
        w->set_linear_damping(*truck, truck->wheels_touching_on_ground > 0.5 && mt_devId_p == -1 ? 0.22 : 0.1);

    const bool swipe = std::fabs(nitro_activated_value) >= nitro_swipe;
    race_boost_btn* boost = G.first<race_boost_btn>();
    if (boost) {
        // Only the step in which the swipe begins marks a new hold. Marking every step would let
        // one long swipe kick again whenever the reload ran out.
        if (swipe && !swiped_) boost->first_pressed = 1;
        boost->active_nitro = swipe ? 1 : 0;
    }
    swiped_ = swipe;
    const bool nitro_on = boost && boost->active_nitro > 0.5 && truck && truck->current_value_boost > 0;
    // The animation goes round from "end" to "start" to "idle" and back. Nitro that stops during
    // "start" lets it play out first, as only "idle" leads to "end".
    if (nitro_on && anim_name == "end") {
        anim_name = "start";
        anim_frame = 0;
    } else if (!nitro_on && anim_name == "idle") {
        anim_name = "end";
        anim_frame = 0;
    }
}

void race_gas::on_end_step() {
    Super::on_end_step();
    if (anim_name == "idle") {
        anim_frame += 1;
        if (anim_frame > 99) anim_frame = 0;
    } else if (anim_name == "end") {
        anim_frame = std::min(anim_frame + 2, 25.0);
    } else if (anim_name == "start") {
        anim_frame += 2;
        if (anim_frame > 19) {
            anim_name = "idle";
            anim_frame = 0;
        }
    }
}

void race_gas::on_touch_pressed() {
    if (end_screen() || !visible || scale <= 0.1 || paused_for_pedal()) {
        refuse();
        return;
    }
    // The lock is not tested here: a locked pedal still records the press point, and held() keeps
    // it from driving.
    press_x = mt_mouse_x;
    press_y = mt_mouse_y;
}

void race_gas::on_gui_draw() {
    // Hidden and at an end screen the pedal is not drawn, like the other race buttons.
    if (scale <= 0.1 || end_screen()) return;
    Super::on_gui_draw();
}
