/*
 * Lays a touch area and a caption over the whole view and runs a stored function when the touch
 * ends. The function is attached after the instance is created, so on_create cannot use it. The
 * caption stays hidden as an instance, and on_gui_draw places and draws it with the scale that
 * on_step eases.
 */
#include "screens/press_to_continue.h"

#include "core/blur_area_draw.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "localisation/game_texts.h"

void create_press_to_continue(rt::Game& game, std::function<void()> handler) {
    press_to_continue* p = game.create<press_to_continue>(0, 0, -8000);
    p->left_released_handler = std::move(handler);
}

void press_to_continue::declare_fields(rt::Fields<press_to_continue>& f) {
    f.add("text", &press_to_continue::text);
    f.add("draw_scale", &press_to_continue::draw_scale);
}

void press_to_continue::on_create() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    mt_gui = true;
    // Stretching a one-pixel sprite to the view's size makes the whole screen the touch area.
    sprite_index = sprite_named(G, "spr_one_pixel");
    image_xscale = g.view_width;
    image_yscale = g.view_height;
    text = get_text(G, "pressToContinue");
    text_drawer* t = G.create<text_drawer>(g.view_width / 2, g.view_height / 2, depth - 5);
    t->static_text = text;
    t->symbol_height = 30;
    t->max_width = 900;
    t->max_width_value = 800;
    t->outline_width = 5;
    t->color_outline = 0x471B17;  // RGB(23, 27, 71)
    t->visible = false;
    t->upscale_text();
    t->init_text();
    text_id = t;
}

void press_to_continue::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
}

void press_to_continue::on_step() {
    const double to = mt_devId_p != -1 && mt_over ? 0.94 : 1;
    // Each step closes 40% of the gap, so a press takes the scale from 1 to 0.976 and then 0.9616.
    draw_scale += (to - draw_scale) * 0.4;
}

void press_to_continue::on_touch_released() {
    // The function is taken out and the member emptied before the call, so a second release cannot
    // run it again.
    std::function<void()> fn = std::move(left_released_handler);
    left_released_handler = {};
    if (fn) fn();
    destroy();
}

void press_to_continue::on_gui_draw() {
    draw_dimmed_backdrop(game());
    if (text_drawer* t = text_id.get()) {
        const game_globals& g = globals_of(game());
        // The centre is worked out at each draw, so the caption follows a change of view size.
        t->x = g.view_width / 2;
        t->y = g.view_height / 2;
        t->scale = draw_scale;
        t->draw_generated_text();
    }
}
