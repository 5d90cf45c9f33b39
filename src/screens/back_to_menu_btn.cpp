/*
 * Draws the button in GUI space and changes to the main menu room when a touch is released over
 * it. While mt_over holds, its scale eases from 0.8 to 0.78; lock_btn at 0.5 or more blocks both.
 */
#include "screens/back_to_menu_btn.h"

#include "core/gfx_bridge.h"
#include "core/rooms.h"
#include "core/view.h"

void back_to_menu_btn::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_back_to_menu_button");
    scale = scale_to = need_scale = 0.8;
    image_xscale = image_yscale = 0.8;
    lock_btn = 0;
}

void back_to_menu_btn::on_step() {
    // The base's own growth is not used: this button eases its own scale.
    const double to = mt_over && visible && lock_btn < 0.5 ? need_scale - 0.02 : scale_to;
    scale = ease(scale, to, 0.4);
}

void back_to_menu_btn::on_touch_released_over() {
    if (lock_btn < 0.5) room_goto_f(game(), rm_main_menu);
}

void back_to_menu_btn::on_gui_draw() { draw_frame("spr_back_to_menu_button", 0, xstart, ystart, scale); }
