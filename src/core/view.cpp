/*
 * Fits the room's camera to a display of another shape and publishes the result in the shared view
 * globals, which the GUI mapping and the camera test then read. setup_view takes the display size
 * from those globals, so it must be set beforehand; refit_view stores a new size, runs setup_view
 * again and moves GUI buttons by the change.
 */
#include "core/view.h"
#include "core/room_textures.h"

#include "core/gfx_bridge.h"
#include "core/game_globals.h"
#include "core/mt_obj.h"
#include "runtime/gfx/renderer.h"
#include "runtime/kernel/game.h"

view_fit fit_view(double dw, double dh, double rw, double rh) {
    view_fit v{0, 0, rw, rh};
    // A zero or negative size would break the ratios, so the view stays the plain room.
    if (dw <= 0 || dh <= 0 || rw <= 0 || rh <= 0) return v;
    const double r = dw / dh;
    const double R = rw / rh;
    // The view only grows beyond the room: a 200x100 display over a 100x100 room has ratio 2
    // against 1, so the width becomes 200 and x becomes -50.
    if (r > R) v.width = rh * r;
    else v.height = rw / r;
    v.x = (rw - v.width) / 2;
    v.y = (rh - v.height) / 2;
    return v;
}

void setup_view(rt::Game& game) {
    game_globals& g = globals_of(game);
    const view_fit v = fit_view(g.display_width, g.display_height, game.room_width(), game.room_height());
    g.cam0_x = v.x;
    g.cam0_y = v.y;
    g.cam0_width = v.width;
    g.cam0_height = v.height;
    g.cam0_right = g.cam0_x + g.cam0_width;
    g.cam0_bottom = g.cam0_y + g.cam0_height;
    g.view_width = v.width;
    g.view_height = v.height;
    g.view_delta_w = v.x;
    g.view_delta_h = v.y;
    // The desktop build renders at twice the window size for crisp scaling, where the GPU does
    // the fill; a driver that fills on the CPU draws the world at the window's size.
    const rt::Renderer* r = renderer_of(game);
    // A positive world_scale overrides the choice by platform and renderer.
    const double surface_scale = g.world_scale > 0                                   ? g.world_scale
                                 : g.desktop() && !(r && r->software_rasteriser()) ? 2
                                                                                   : 1;
    set_camera_view(game, g.cam0_x, g.cam0_y, g.cam0_width, g.cam0_height);
    fit_display(game, g.display_width, g.display_height, g.display_width * surface_scale,
                g.display_height * surface_scale, v.width, v.height);
}

void refit_view(rt::Game& game, double display_w, double display_h) {
    game_globals& g = globals_of(game);
    // The old size must be read before setup_view overwrites it.
    const double old_w = g.view_width, old_h = g.view_height;
    g.display_width = display_w;
    g.display_height = display_h;
    setup_view(game);
    const double dw = g.view_width - old_w, dh = g.view_height - old_h;
    if ((dw == 0 && dh == 0) || old_w <= 0 || old_h <= 0) return;
    // Buttons are placed from the left or right edge, the top or bottom, or the centre.
    auto shift = [](double p, double size, double delta) {
        // Thirds of the old size pick the anchor: growing from 900 to 1000, a button at 100 stays,
        // one at 450 moves 50 and one at 800 moves 100.
        return p < size / 3 ? 0 : p < size * 2 / 3 ? delta / 2 : delta;
    };
    game.each<mtObj>([&](mtObj& o) {
        if (!o.mt_gui) return;
        // The anchor is judged by the start position, so a button that has moved since keeps its
        // offset. The start is shifted too, ready for the next resize.
        const double sx = shift(o.xstart, old_w, dw), sy = shift(o.ystart, old_h, dh);
        o.x += sx;
        o.xstart += sx;
        o.y += sy;
        o.ystart += sy;
    });
}

std::array<double, 2> standard_coords_to_GUI(rt::Game& game, double x, double y) {
    const game_globals& g = globals_of(game);
    // Before the camera has a size the division has no meaning, so the origin is returned.
    if (g.cam0_width == 0 || g.cam0_height == 0) return {0, 0};
    return {g.view_width * (x - g.cam0_x) / g.cam0_width, g.view_height * (y - g.cam0_y) / g.cam0_height};
}

bool check_object_in_camera(rt::Game& game, double x, double y, double m) {
    const game_globals& g = globals_of(game);
    return g.cam0_x + m <= x && x <= g.cam0_right - m && g.cam0_y + m <= y && y <= g.cam0_bottom - m;
}

void room_goto_f(rt::Game& game, int room) { game.goto_room(room); }

void texture_prefetch_groups(rt::Game& game, const std::vector<std::string_view>& names, int n) {
    if (n < 0 || n >= static_cast<int>(names.size())) return;
    // A race does not load what its level never draws.
    if (texture_group_left_out(game, names[static_cast<std::size_t>(n)])) return;
    prefetch_texture_group(game, names[static_cast<std::size_t>(n)]);
}
