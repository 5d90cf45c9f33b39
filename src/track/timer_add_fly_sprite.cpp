/*
 * Moves an icon along a straight line on the GUI layer. move_to_center picks the leg, and
 * curve_pos is the progress along it from 0 towards 1, shaped by separate channels of the
 * ac_bonus_icon curve for place and size. Progress is added in on_gui_draw itself, so the movement
 * advances with each GUI draw and not in a step event.
 */
#include "track/timer_add_fly_sprite.h"

#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/renderer.h"

#include <algorithm>

void timer_add_fly_sprite::declare_fields(rt::Fields<timer_add_fly_sprite>& f) {
    f.add("start_scale", &timer_add_fly_sprite::start_scale);
    f.add("curve_pos", &timer_add_fly_sprite::curve_pos);
    f.add("move_to_center", &timer_add_fly_sprite::move_to_center);
}

void timer_add_fly_sprite::on_create() {
    game_globals& g = globals_of(game());
    sprite_index = sprite_named(game(), "spr_timer_active");
    image_index = 2;
    image_speed = 0;
    fly_to = {g.view_width / 2, 80};  // the race clock
    center = {g.view_width / 2, g.view_height / 2};
    start_point = {x, y};
    draw_x = x;
    draw_y = y;
    // At coef_framerate 1 this leg takes about 13 draws (1 / 0.08 = 12.5), at 0.5 about 25.
    speed_to_center = 0.08 * g.coef_framerate;
    speed_fly = 0.04 * g.coef_framerate;
}

void timer_add_fly_sprite::on_gui_draw() {
    const rt::AnimCurve* curve = curves_of(game()).find("ac_bonus_icon");
    // Without the curve the progress itself is used, which gives an even movement.
    auto at = [&](int channel, double p) { return curve ? curve->evaluate(channel, p) : p; };
    const double p = curve_pos;
    if (move_to_center > 0.5) {
        if (p < 1) {
            const double k = at(2, p);
            draw_x = start_point[0] + (center[0] - start_point[0]) * k;
            draw_y = start_point[1] + (center[1] - start_point[1]) * k;
            draw_scale = start_scale;
            curve_pos += speed_to_center;
        } else {
            // The flight starts where the move to the middle ended.
            start_point = {draw_x, draw_y};
            curve_pos = 0;
            move_to_center = 0;
        }
    } else {
        // The steps can carry progress past 1, and the clamp keeps the curve input and the fade in
        // range.
        const double pc = std::min(p, 1.0);
        const double k = at(0, pc);
        draw_x = start_point[0] + (fly_to[0] - start_point[0]) * k;
        draw_y = start_point[1] + (fly_to[1] - start_point[1]) * k;
        // Opaque up to 0.5; after that 0.6 gives 0.3, and 0.75 or more gives 0.
        draw_alpha = pc <= 0.5 ? 1 : std::max(0.0, 1.5 - 2 * pc);
        draw_scale = start_scale * (curve ? curve->evaluate(1, pc) : 1 - pc);
        image_angle += 6;
        curve_pos += speed_fly;
    }
    if (rt::Renderer* r = renderer_of(game())) {
        rt::SpriteDraw d;
        d.sprite = sprite_index;
        d.frame = image_index;
        d.x = draw_x;
        d.y = draw_y;
        d.xscale = d.yscale = draw_scale;
        d.angle = image_angle;
        d.alpha = draw_alpha;
        r->draw_sprite(d);
    }
    if (move_to_center < 0.5 && p >= 1) destroy();
}
