/*
 * Forwards each event of a touch button to its handler field and falls back to a default where the
 * handler call returns false: the click sound on a press, standard_draw when drawing. on_step
 * eases draw_scale, which standard_draw multiplies by scale.
 */
#include "core/castomize_button.h"

#include "core/button_sounds.h"
#include "core/game_globals.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"

#include <utility>

void castomize_button::declare_fields(rt::Fields<castomize_button>& f) {
    f.add("scale", &castomize_button::scale);
    f.add("draw_scale", &castomize_button::draw_scale);
    f.add("draw_in_gui", &castomize_button::draw_in_gui);
    f.add("is_locked_button", &castomize_button::is_locked_button);
    f.add("global_released", &castomize_button::global_released);
}

void castomize_button::on_step() {
    const double k = 0.45 * globals_of(game()).coef_framerate;
    const double target = mt_over && !is_locked_button ? 0.9 : 1.0;
    // Moves a fixed share of the remaining way each step: with coef_framerate 1, a pressed button
    // goes from 1 to 0.955, then to about 0.930.
    draw_scale += (target - draw_scale) * k;
    step_handler(*this);
}

void castomize_button::on_touch_pressed() {
    if (!left_pressed_handler(*this)) play_button_click(game());
}

void castomize_button::on_touch_released() {
    if (mt_over || global_released) left_released_handler(*this);
}

void castomize_button::on_draw() {
    // A draw handler runs whatever draw_in_gui says; the flag only picks the pass for the standard
    // drawing.
    if (!draw_handler(*this) && !draw_in_gui) standard_draw();
}

void castomize_button::on_gui_draw() {
    if (!draw_gui_handler(*this) && draw_in_gui) standard_draw();
}

void castomize_button::on_async(rt::AsyncKind kind, const rt::Value& reply) {
    // The reply is borrowed for this call only, and restoring the former pointer keeps nested
    // calls right.
    const rt::Value* before = std::exchange(reply_, &reply);
    if (kind == rt::AsyncKind::dialog) async_dialog_handler(*this);
    else if (kind == rt::AsyncKind::social) async_social_handler(*this);
    reply_ = before;
}

void castomize_button::on_destroy() { destroy_handler(*this); }

void castomize_button::on_room_end() { destroy(); }

void castomize_button::standard_draw() {
    rt::Graphics* gfx = game().service<rt::Graphics>();
    if (!gfx || !gfx->sprites().exists(sprite_index)) return;
    const double s = draw_scale * scale;
    gfx->renderer().draw_sprite({sprite_index, image_index, x, y, s, s, image_angle, image_blend, image_alpha});
}
