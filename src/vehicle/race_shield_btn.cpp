/*
 * Runs a button that works once. A press only arms it by setting pressed; the release raises the
 * shield, ends the lesson that waits for it and sets destroying_button, after which on_step
 * shrinks the button and destroys it.
 */
#include "vehicle/race_shield_btn.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mt_pool.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"

void race_shield_btn::declare_fields(rt::Fields<race_shield_btn>& f) {
    f.add("pressed", &race_shield_btn::pressed);
    f.add("destroying_button", &race_shield_btn::destroying_button);
}

void race_shield_btn::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    sprite_index = sprite_named(game(), "spr_shield_button_full");
    image_xscale = image_yscale = 0.8;
    need_scale = 0.7;
    scale = scale_to = 0;
}

void race_shield_btn::on_step() {
    if (destroying_button > 0.5) {
        scale = ease(scale, 0, 0.3 * coef());
        // Small enough to count as gone; the button does not wait for a scale of exactly 0.
        if (scale < 0.05) destroy();
        return;
    }
    const bool held = mt_devId_p != -1 && lock_btn < 0.5;
    scale = ease(scale, held ? need_scale - 0.05 : scale_to, 0.25);
}

void race_shield_btn::on_touch_pressed() {
    // The same 0.1 limit as in on_gui_draw, so a button too small to be drawn cannot be armed.
    if (scale <= 0.1 || destroying_button > 0.5) {
        refuse();
        return;
    }
    pressed = 1;
}

void race_shield_btn::on_touch_released() {
    rt::Game& G = game();
    if (pressed > 0.5 && destroying_button < 0.5) {
        raise_sheild(G);
        // A missing stage reads as 8, so without saved progress the lesson's clean-up is skipped.
        if (globals_of(G).gameProgress.get("player_learning_stage").num(8) == 5) {
            resume_physics(G, true);
            only_pressed_clear(G);
            race::each_of(G, "help_hand", [](rt::Instance& h) { h.destroy(); });
            race::each_of(G, "help_circle", [](rt::Instance& h) { h.set("state", "destroying"); });
        }
        destroying_button = 1;
    }
    pressed = 0;
}

void race_shield_btn::on_gui_draw() {
    if (scale <= 0.1 || end_screen()) return;
    draw_frame("spr_shield_button_full", 0, xstart, ystart, scale);
}
