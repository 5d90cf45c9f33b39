/*
 * Turns the art rows of a gun into a few cropped sprites and draws them as a body with a barrel
 * that can aim. Building first frees the old sprites, then picks a canvas and a layer split by gun
 * kind and renders each layer once; drawing walks those layers in the order they were added. The
 * sprites belong to the picture, which has no destructor, so its owner has to call free while the
 * game is still there.
 */
#include "vehicle/gun_art.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>

int create_gun_layer_sprite(rt::Game& game, const std::vector<gun_art_row>& rows, int layer, double scale,
                            const gun_canvas_def& canvas, double xorigin, double yorigin) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return -1;
    bool any = false;
    // Checked before a surface is made, so a layer without rows costs nothing and leaves nothing
    // to free.
    for (const gun_art_row& row : rows) any = any || layer == gun_all_layers || row.layer == layer;
    if (!any) return -1;
    const int surf = r->surface_create(canvas.width, canvas.height);
    if (!r->surface_set_target(surf)) {
        r->surface_free(surf);
        game.log().once("gun_art_surface", rt::Log::Level::error, "gun art: cannot draw on a canvas; the gun is not drawn");
        return -1;
    }
    r->clear(0, 0);
    rt::Sprites& sprites = r->sprites();
    // The sprite keeps only the rectangle the rows cover: a whole, mostly empty canvas per
    // layer costs more fill each frame than the rows themselves.
    double x0 = canvas.width, y0 = canvas.height, x1 = 0, y1 = 0;
    // Rows are painted in table order, so a later row covers an earlier one.
    for (const gun_art_row& row : rows) {
        if (layer != gun_all_layers && row.layer != layer) continue;
        rt::SpriteDraw d;
        d.sprite = sprites.find(row.sprite);
        d.x = canvas.origin_x + row.x * scale;
        d.y = canvas.origin_y + row.y * scale;
        d.xscale = d.yscale = scale;
        r->draw_sprite(d);
        // Grows the covered rectangle by the row's scaled extent, measured from the sprite's own
        // origin. At scale 0.5, a sprite 40 wide with x origin 10, drawn at x 100, covers 95 to
        // 115. A sprite that can't be looked up leaves the bounds alone.
        if (const rt::Sprite* info = sprites.get(d.sprite)) {
            x0 = std::min(x0, d.x - info->xorigin * scale);
            y0 = std::min(y0, d.y - info->yorigin * scale);
            x1 = std::max(x1, d.x + (info->width - info->xorigin) * scale);
            y1 = std::max(y1, d.y + (info->height - info->yorigin) * scale);
        }
    }
    r->surface_reset_target();
    // One pixel of margin is kept on each side, within the canvas. The clamps also keep the size
    // at 1 or more: if no sprite was measured, x0 is 260 and x1 is 0 on the 260 canvas, which
    // gives l 259 and w 1.
    const int l = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, canvas.width - 1);
    const int t = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, canvas.height - 1);
    const int w = std::clamp(static_cast<int>(std::ceil(x1)) + 1, l + 1, canvas.width) - l;
    const int h = std::clamp(static_cast<int>(std::ceil(y1)) + 1, t + 1, canvas.height) - t;
    // The origin was given in canvas pixels, so the crop offset is taken off: origin 130 with l
    // 100 becomes 30 in the sprite.
    const int sprite = r->sprite_from_surface(surf, l, t, w, h, xorigin - l, yorigin - t);
    // The canvas is only needed until the sprite holds its pixels.
    r->surface_free(surf);
    return sprite;
}

bool gun_picture::build(rt::Game& game, int kind, int level, double scale) {
    free(game);
    const std::vector<gun_art_row> rows = gun_positions_details(game, kind, level);
    const gun_canvas_def& c = kind == 2 ? electro_gun_canvas : gun_canvas;
    pivot_x = pivot_y = 0;
    auto add = [&](int l, bool turns) {
        // A turning layer gets its sprite origin on the pivot, so that rotating the sprite swings
        // it about that point. At scale 0.5 the pivot is (-14, -40.5) and the origin lands on
        // canvas point (116, 189.5).
        const double ox = c.origin_x + (turns ? pivot_x : 0), oy = c.origin_y + (turns ? pivot_y : 0);
        const int s = create_gun_layer_sprite(game, rows, l, scale, c, ox, oy);
        if (s >= 0) layers.push_back({s, l, turns});
    };
    if (kind == 0) {
        // The pivot has to be set before the layers are added, because the lambda reads it for the
        // turning ones.
        pivot_x = machine_gun_pivot_x * scale;
        pivot_y = machine_gun_pivot_y * scale;
        // Bottom and top stay with the gun's body; the barrel and the turning top follow the aim.
        add(-1, false);
        add(0, true);
        add(1, false);
        add(2, true);
    } else if (kind == 1) {
        add(gun_all_layers, false);
    } else if (kind == 2) {
        add(0, false);
        add(1, false);
    }
    return built();
}

void gun_picture::draw(rt::Renderer& r, double x, double y, double body_angle, double barrel_angle, double alpha) const {
    // With the body at 90 degrees and a pivot of (-28, -81), the barrel sits at (x - 81, y + 28).
    const double a = body_angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // The pivot turned with the body (angles counter-clockwise on screen, y down).
    const double px = x + c * pivot_x + s * pivot_y, py = y - s * pivot_x + c * pivot_y;
    for (const layer& l : layers) {
        rt::SpriteDraw d;
        d.sprite = l.sprite;
        d.x = l.turns ? px : x;
        d.y = l.turns ? py : y;
        d.angle = l.turns ? barrel_angle : body_angle;
        d.alpha = alpha;
        r.draw_sprite(d);
    }
}

void gun_picture::free(rt::Game& game) {
    if (rt::Renderer* r = renderer_of(game))
        for (const layer& l : layers) r->sprite_delete(l.sprite);
    layers.clear();
}
