/*
 * Builds a 10 by 10 grid of level buttons and a play button, which share the choice through
 * game_globals. A press on a btn_lvl stores its level in level_selected and its number in
 * selected_btn, by which each button knows whether to draw the highlight. selector_play then takes
 * level_selected into the race room.
 */
#include "devtools/lvl_selector_controller.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/rooms.h"
#include "core/view.h"
#include "devtools/debug_text.h"
#include "runtime/gfx/renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The range goes past the grid's 100 buttons: 120 stays 120, 0 becomes 1 and 200 becomes 150.
double clamp_level(double l) { return std::clamp(l, 1.0, 150.0); }

void draw_own(rt::Instance& self) {
    if (rt::Renderer* r = renderer_of(self.game()); r && self.sprite_index >= 0)
        r->draw_sprite({self.sprite_index, 0, self.x, self.y, self.image_xscale, self.image_yscale, 0, 0xFFFFFF,
                        self.image_alpha});
}

}  // namespace

void level_selector_room_init(rt::Game& game) {
    setup_view(game);
    game.create<lvl_selector_controller>(0, 0, 0);
    // The room has no layout of its own: the play button stands right of the grid.
    const game_globals& g = globals_of(game);
    game.create<selector_play>(g.view_delta_w + 700, g.view_delta_h + 290, -1);
}

void lvl_selector_controller::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    int n = 1;
    // Numbers run along a row first: i = 2, j = 3 is level 13, at offset (165, 115). lvl is set
    // after create returns, so a button's on_create cannot rely on it.
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j)
            G.create<btn_lvl>(g.view_delta_w + 15 + 50 * j, g.view_delta_h + 15 + 50 * i, -1)->lvl = n++;
    g.selected_btn = 1;
}

void btn_lvl::declare_fields(rt::Fields<btn_lvl>& f) {
    f.add("lvl", &btn_lvl::lvl);
    f.add("w", &btn_lvl::w);
}

void btn_lvl::on_create() { sprite_index = sprite_named(game(), "spr_debug_btn"); }

void btn_lvl::on_touch_pressed() {
    game_globals& g = globals_of(game());
    g.level_selected = clamp_level(lvl);
    g.selected_btn = lvl;
}

void btn_lvl::on_draw() {
    rt::Game& G = game();
    draw_own(*this);
    draw_debug_text(G, x, y, std::to_string(static_cast<long>(lvl)), 1, 0x000000);
    if (globals_of(G).selected_btn == lvl)
        if (rt::Renderer* r = renderer_of(G)) r->draw_rectangle(x - w / 2, y - w / 2, x + w / 2, y + w / 2, 0x0000FF, 0.5, false);
}

void selector_play::on_create() {
    sprite_index = sprite_named(game(), "spr_debug_play_btn");
    // Agrees with the highlight that the controller puts on button 1, so PLAY! works before a
    // level is pressed.
    globals_of(game()).level_selected = 1;
}

void selector_play::on_touch_pressed() {
    game_globals& g = globals_of(game());
    g.level_selected = clamp_level(g.level_selected);
    game().goto_room(rm_race_2);
}

void selector_play::on_draw() {
    draw_own(*this);
    draw_debug_text(game(), x, y, "PLAY!", 1.6, 0x000000);
}
