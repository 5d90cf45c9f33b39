/*
 * Runs the fire button: a press first ends the lesson that waits for it, then looks at the first
 * gun and, unless it is one that fires while held, checks ammunition and reloading before calling
 * the shoot hook. on_step moves the press animation from the held state, and on_gui_draw shows
 * that frame through the skeleton or, failing that, the sprite.
 */
#include "vehicle/race_shoot_btn.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mt_pool.h"
#include "vehicle/button_skeleton.h"
#include "combat/gun_parent.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_hooks.h"
#include "vehicle/race_lookup.h"

#include <algorithm>

void race_shoot_btn::declare_fields(rt::Fields<race_shoot_btn>& f) { f.add("anim_frame", &race_shoot_btn::anim_frame); }

void race_shoot_btn::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    sprite_index = sprite_named(game(), "spr_weapon_button_full");
    image_xscale = image_yscale = 0.8;
    need_scale = 0.7;
    scale = scale_to = 0;
    skeleton_ = button_skeleton_load(game(), {"fire_button", "skeletons/fire_button.json"});
}

void race_shoot_btn::on_step() {
    if (mt_devId_p != -1 && lock_btn < 0.5 && !paused()) {
        // Pressing is quicker than letting go: the frame runs 0, 2, 4, 6, 7 in four steps, then
        // takes seven steps back to 0. The scale is not eased while the button is held.
        anim_frame = std::min(anim_frame + 2, 7.0);
    } else {
        anim_frame = std::max(anim_frame - 1, 0.0);
        scale = ease(scale, scale_to, 0.25);
    }
}

void race_shoot_btn::on_touch_pressed() {
    rt::Game& G = game();
    if (end_screen() || !visible || scale <= 0) {
        refuse();
        return;
    }
    if (lock_btn > 0.5) return;
    // Comes before the gun checks, so physics resumes and the help goes away even when this press
    // cannot fire. A missing stage reads as 8 and skips it.
    if (globals_of(G).gameProgress.get("player_learning_stage").num(8) == 4) {
        resume_physics(G, true);
        only_pressed_clear(G);
        race::each_of(G, "help_hand", [](rt::Instance& h) { h.destroy(); });
        race::each_of(G, "help_circle", [](rt::Instance& h) { h.set("state", "destroying"); });
    }
    rt::Instance* gun = G.first<gun_parent>();
    if (!gun || gun->get("gun_type").num(0) == 0) return;  // the machine gun fires while held
    if (gun->get("current_ammo").num(0) <= 0 || gun->get("is_reloading").truthy()) {
        race::play_effect(G, "snd_refuse");
        refuse();
        return;
    }
    // The hook may be empty; the press sound then plays without a shot.
    if (const auto& shoot = race_hooks_of(G).shoot) shoot(*gun);
    race::play_effect(G, "snd_action_press");
}

void race_shoot_btn::on_gui_draw() {
    if (scale <= 0.1 || end_screen()) return;
    // The skeleton is built at half size; the sprite frames are full size.
    if (!button_skeleton_draw(game(), skeleton_, anim_frame, xstart + 5, ystart + 10, 2 * scale))
        draw_frame("spr_weapon_button_full", anim_frame, xstart + 5, ystart + 10, scale);
}
