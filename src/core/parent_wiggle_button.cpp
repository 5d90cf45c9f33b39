/*
 * Animates a GUI button's draw scale from the mt_over flag that mtPool sets. While the flag is
 * set, each step moves the scale most of the way to its enlarged size and rewinds the curve
 * position. Once it clears, the position runs from 0 to 1 and the release curve leads the scale
 * back. At 1 the step leaves the scale alone, and drawing just reads it.
 */
#include "core/parent_wiggle_button.h"

#include "core/button_sounds.h"
#include "core/curves.h"
#include "core/game_globals.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/graphics.h"

#include <algorithm>

int button_release_curve(rt::Game& game) {
    return curves_of(game).index_of("ac_button_release");
}

void parent_wiggle_button::declare_fields(rt::Fields<parent_wiggle_button>& f) {
    f.add("draw_scale", &parent_wiggle_button::draw_scale);
    f.add("curve_id", &parent_wiggle_button::curve_id);
    f.add("curve_pos", &parent_wiggle_button::curve_pos);
    f.add("up_scale", &parent_wiggle_button::up_scale);
    f.add("need_scale", &parent_wiggle_button::need_scale);
}

void parent_wiggle_button::on_create() {
    Super::on_create();
    curve_id = button_release_curve(game());
    image_speed = 0;
}

double parent_wiggle_button::release_curve(double pos) const {
    const rt::CurveLibrary* lib = game().service<rt::CurveLibrary>();
    const rt::AnimCurve* c = lib ? lib->get(curve_id) : nullptr;
    return c ? c->evaluate(0, pos) : pos;
}

void parent_wiggle_button::on_step() {
    Super::on_step();
    // With the default sizes the scale goes from 1 to 1.096, then 1.1152, closing in on 1.12.
    if (mt_over) {
        // The same factor at every frame rate: the growth is meant to be near instant.
        draw_scale += (need_scale + up_scale - draw_scale) * 0.8;
        curve_pos = 0;
    } else if (curve_pos != 1) {
        curve_pos = std::clamp(curve_pos + 0.1 * globals_of(game()).coef_framerate, 0.0, 1.0);
        // Ten steps of 0.1 fall short of 1 by a rounding error; the game counts that as 1.
        if (curve_pos > 1 - 0.00001) curve_pos = 1;
        // Halfway along without a curve this is 1 + 0.12 * (1 - 0.5) = 1.06. A curve value above 1
        // takes the scale below need_scale, which makes the wiggle.
        draw_scale = need_scale + up_scale * (1 - release_curve(curve_pos));
    }
}

void parent_wiggle_button::on_touch_pressed() { play_button_click(game()); }

void parent_wiggle_button::on_gui_draw() {
    rt::Graphics* gfx = game().service<rt::Graphics>();
    if (!gfx || sprite_index < 0) return;
    gfx->renderer().draw_sprite(
        {sprite_index, image_index, x, y, draw_scale, draw_scale, image_angle, image_blend, image_alpha});
}
