// The HUD's pictures: the panel painted into its surface, and the GUI draw.
#include "vehicle/car.h"
#include "vehicle/car_destroying_indicator.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/sprites.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_shaders.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Degrees to radians; the drawing code keeps its angles in degrees and converts just for sine and
// cosine.
constexpr double deg = M_PI / 180;
constexpr int clock_outline_colour = 0x2E1A1F;  // the ink colour (blue, green, red)
// The panel is painted around the middle of a 1024 by 256 surface, and the gauges sit 238 pixels
// either side of that point and 50 above it. That puts the nitro gauge at (274, 78) and the gun
// gauge at (750, 78). on_gui_draw subtracts the same centre, so these values and the surface size
// must change together.
constexpr double panel_cx = 512, panel_cy = 128;
constexpr double gauge_dx = 340 * 0.7, gauge_dy = -50;

// Draws sprites by name and, when given a box, widens it to hold what was drawn. The two panel
// painting methods pass painted_box; the direct GUI drawing passes none.
struct painter {
    rt::Game& game;
    rt::Renderer& r;
    std::array<double, 4>* box = nullptr;  // grown by each sprite drawn, when given
    void sprite(const char* name, double frame, double x, double y, double xs = 1, double ys = 1,
                double angle = 0, int colour = 0xFFFFFF, double alpha = 1) {
        draw({sprite_named(game, name), frame, x, y, xs, ys, angle, colour, alpha});
    }
    void draw(const rt::SpriteDraw& d) {
        r.draw_sprite(d);
        if (box) grow(d);
    }
    // Works out the frame's rectangle relative to the sprite's origin, scales it and merges it
    // into the box. A missing sprite or frame leaves the box as it was.
    void grow(const rt::SpriteDraw& d) {
        const rt::Sprite* s = r.sprites().get(d.sprite);
        const rt::SpriteFrame* f = r.sprites().frame(d.sprite, d.frame);
        if (!s || !f) return;
        double l = (f->xoff - s->xorigin) * d.xscale, rr = (f->xoff + f->w - s->xorigin) * d.xscale;
        double t = (f->yoff - s->yorigin) * d.yscale, b = (f->yoff + f->h - s->yorigin) * d.yscale;
        // A negative scale mirrors the picture and puts the edges in reverse order, so they are
        // put back before the box is widened.
        if (l > rr) std::swap(l, rr);
        if (t > b) std::swap(t, b);
        if (d.angle != 0) {  // turned: the circle through the farthest corner holds it
            const double reach = std::hypot(std::max(-l, rr), std::max(-t, b));
            l = t = -reach;
            rr = b = reach;
        }
        std::array<double, 4>& k = *box;
        k = {std::min(k[0], d.x + l), std::min(k[1], d.y + t), std::max(k[2], d.x + rr), std::max(k[3], d.y + b)};
    }
};

// Shortest turn from a to b, in degrees.
double angle_difference(double a, double b) {
    // The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 it is
    // -340, which becomes a turn of 20.
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

// Paints the whole panel again: backing and empty gauges first, then the nitro level, the gun and
// the silhouette rows on top. Without a renderer or a usable surface it returns early and leaves
// painted_values alone, so the record still describes the last painting that happened.
void car_destroying_indicator::redraw_indicator() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    if (!r->surface_exists(main_surface_indicators)) main_surface_indicators = r->surface_create(1024, 256);
    if (!r->surface_set_target(main_surface_indicators)) return;
    painted_values = panel_values();
    r->clear(0, 0);
    // The box starts inside out, so the first sprite's edges replace all four values. If nothing
    // could be measured it stays inside out, and on_gui_draw then draws the surface without
    // cutting it.
    painted_box = {1e9, 1e9, -1e9, -1e9};
    painter p{G, *r, &painted_box};
    rt::Instance* g = gun();
    const double gun_type = race::num(g, "gun_type", -1);
    const double nx = panel_cx - gauge_dx, ny = panel_cy + gauge_dy;
    const double ax = panel_cx + gauge_dx, ay = panel_cy + gauge_dy;

    p.sprite("spr_damage_screen_panel_new", 1, panel_cx, panel_cy, 0.7, 0.7);
    p.sprite("spr_panel_empty", 0, nx, ny, 0.7, 0.7);
    // Gun type 0 gets no empty gauge, because paint_gun gives it a cartridge picture instead of a
    // dial.
    if (g && gun_type != 0) p.sprite("spr_panel_empty", 0, ax, ay, 0.7, 0.7);

    // Colour only from here: the drawings show where the panel already is.
    r->set_colour_write(true, true, true, false);
    const double seconds = race::first_num<car_>(G, &car_::seconds_nitro_available, 3);
    p.sprite("spr_nitro_level", 0, nx, ny, 0.7, 0.7);
    // The sector grows with the nitro capacity: 3 seconds give 76.75 and 12 seconds the full 307.
    // The shader is reset afterwards only if the sector was really begun.
    const bool sector =
        circle_sector_begin(*r, sprite_named(G, "spr_nitro_level"), 1, -245, 307 * seconds / 12, true);
    p.sprite("spr_nitro_level", 1, nx, ny, 0.7, 0.7);
    if (sector) r->shader_reset();
    p.sprite("spr_nitro_indicator", 0, nx, ny, 0.7, 0.7);

    if (g) paint_gun(*g, ax, ay);

    const rt::ValueList* rows = array_draw.list_ptr();
    for (std::size_t i = 0; rows && i < rows->size(); ++i) {
        const rt::Value& row = (*rows)[i];
        // Rows and health values are paired by index. A row with no health value counts as 0 and
        // is drawn like a destroyed part, white at half strength instead of in its health colour.
        const double h = i < list_health.size() ? list_health[i] : 0;
        const double x = panel_cx + row.at(1).num() * 0.7, y = panel_cy + 10 + row.at(2).num() * 0.7;
        const int sprite = sprite_named(G, row.at(0).text());
        if (h > 0)
            p.draw({sprite, 0, x, y, 0.7, 0.7, 0, health_colour(h), 1});
        else
            p.draw({sprite, 0, x, y, 0.7, 0.7, 0, 0xFFFFFF, 0.5});
    }
    // The colour mask belongs to the renderer and outlasts this method, so alpha writing has to be
    // back on before other drawing follows.
    r->set_colour_write(true, true, true, true);
    // A pixel round it for the filtering at the edges; the ammo count's digits sit inside
    // their cartridge.
    painted_box = {std::max(0.0, std::floor(painted_box[0]) - 2), std::max(0.0, std::floor(painted_box[1]) - 2),
                   std::min(1024.0, std::ceil(painted_box[2]) + 2), std::min(256.0, std::ceil(painted_box[3]) + 2)};
    r->surface_reset_target();
}

// Called by redraw_indicator while the panel surface is the target and alpha writing is off. It
// must leave the mask that way, since the silhouette rows are painted next. A gun type other than
// 0, 1 or 2 paints nothing.
void car_destroying_indicator::paint_gun(rt::Instance& g, double ax, double ay) {
    rt::Game& G = game();
    rt::Renderer& r = *renderer_of(G);
    painter p{G, r, &painted_box};
    const double type = g.get("gun_type").num(-1);
    const double ammo = g.get("current_ammo").num(0), max_ammo = g.get("max_ammo").num(0);
    if (type == 1) {
        for (int i = 0; i < 10; ++i) {
            // Ten slots spread over 266 degrees, from 223 for the first to -43 for the last. The
            // sine is subtracted because y grows downwards on the screen.
            const double a = 223 - i * 266.0 / 9;
            // Frame 1 is a loaded slot, 2 one that is owned but spent, 0 one beyond the capacity.
            // With 3 rounds of 6, slots 0 to 2 take frame 1, 3 to 5 frame 2 and 6 to 9 frame 0.
            const double frame = i < ammo ? 1 : i < max_ammo ? 2 : 0;
            p.sprite("spr_cartrige_slots", frame, ax + 44 * std::cos(a * deg), ay - 44 * std::sin(a * deg), 0.7, 0.7, a);
        }
        p.sprite("spr_race_ammo_icons", 1, ax, ay + 37, 0.8, 0.8);
    } else if (type == 0) {
        // No empty gauge was painted under this gun, so the surface may still be clear here. With
        // colour alone its alpha would stay 0 and the cartridge would not show.
        r.set_colour_write(true, true, true, true);
        const double level = std::max(g.get("level_gun").num(0) - 1, 0.0);
        const double bx = ax - 20, by = ay + 90;
        p.sprite("spr_new_cartrige_bg", level, bx, by, 0.5, 0.5);
        const int bullets = static_cast<int>(g.get("burst_shoot_n").num(0));
        for (int i = 0; i < bullets; ++i) p.sprite("spr_new_cartrige_bullet", 0, bx + 1, by - 39.5 - 10 * i, 0.5, 0.5);
        p.sprite("spr_new_cartrige", level, bx, by, 0.5, 0.5);
        rt::TextDraw t;
        t.font = r.fonts().find("font_1");
        const std::string text = rt::Value::number_text(g.get("all_bullets").num(0));
        t.text = text;
        t.x = bx;
        t.y = by;
        t.halign = rt::HAlign::center;
        t.valign = rt::VAlign::middle;
        t.xscale = 0.4;
        t.yscale = 0.5;
        r.draw_text(t);
        // Back to colour only, as the caller had it, for the silhouette rows that follow.
        r.set_colour_write(true, true, true, false);
    } else if (type == 2) {
        const double fps = G.room_speed();
        // The capacity is counted in steps: divided by the room speed it is seconds, and 12
        // seconds fill 10 slots. At 60 steps a second, 360 gives 6 seconds and frame 5.
        p.sprite("spr_electrogun_slots", std::ceil(max_ammo / fps / 12 * 10), ax, ay, 0.7, 0.7);
        p.sprite("spr_race_ammo_icons", 0, ax - 2, ay + 37, 0.8, 0.8);
    }
}

// Draws back to front: the tinted backing, the painted surface, the health bar and its number,
// then the needles, clock, progress line and level number. The panel parts follow x, y and scale,
// while the clock and level number have positions of their own.
void car_destroying_indicator::on_gui_draw() {
    if (scale <= 0.05) return;
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    game_globals& g = globals_of(G);
    painter p{G, *r};
    const int tint = g.alpha_vinyetka > 0.05
                         ? static_cast<int>(race::first_num<car_>(G, &car_::color_tin_tin, 0xFFFFFF))
                         : 0xFFFFFF;
    p.sprite("spr_damage_screen_panel_new", 0, x, y, 0.7 * scale, 0.7 * scale, 0, tint);

    if (!r->surface_exists(main_surface_indicators)) {
        redraw_indicator();  // shown from the next frame on
    } else {
        rt::SurfaceDraw d;
        d.surface = main_surface_indicators;
        // Puts the surface's centre, not its corner, on the instance's position at any scale.
        d.x = x - panel_cx * scale;
        d.y = y - panel_cy * scale;
        d.xscale = d.yscale = scale;
        if (painted_box[2] > painted_box[0] && painted_box[3] > painted_box[1]) {
            d.left = painted_box[0];
            d.top = painted_box[1];
            d.width = painted_box[2] - painted_box[0];
            d.height = painted_box[3] - painted_box[1];
            // Cutting off the clear left and top margins would shift the picture, so the position
            // moves by the same amount. With a left edge of 100 and a scale of 0.5 that is 50
            // pixels.
            d.x += d.left * scale;
            d.y += d.top * scale;
        }
        // A negative index means no hint is showing or the shader is not available; the surface is
        // then drawn plainly.
        const int stripes = show_hint > 0.5 ? race_shader(*r, "shd_diagonal_stripe_move") : -1;
        if (stripes >= 0) {
            r->shader_set(stripes);
            const float t = static_cast<float>(stripe_timer), size = 150, mix = static_cast<float>(alpha_hint);
            r->shader_set_float(r->shader_uniform(stripes, "timer"), std::span<const float>(&t, 1));
            r->shader_set_float(r->shader_uniform(stripes, "sizeLine"), std::span<const float>(&size, 1));
            r->shader_set_float(r->shader_uniform(stripes, "mixCoef"), std::span<const float>(&mix, 1));
        }
        r->draw_surface(d);
        if (stripes >= 0) r->shader_reset();
        if (show_hint > 0.5) {
            stripe_timer = std::fmod(stripe_timer + 0.05 * g.coef_framerate, 30.0);
            // The sign of speed_up_alpha decides whether the stripes fade in, up to 0.25, or out.
            // Reaching 0 on the way out also ends the hint.
            alpha_hint = std::clamp(alpha_hint + speed_up_alpha, 0.0, 0.25);
            if (alpha_hint <= 0) show_hint = 0;
        }
    }

    const double k = 0.7 * scale;
    // The health fraction is part of the horizontal scale, so the bar shortens as health falls.
    p.sprite("spr_indicator_destroyng_line", 1, x - 17 * k, y - 87 * k, g.health_precent * k, scale);
    rt::TextDraw t;
    t.font = r->fonts().find("fnt_numbers");
    const std::string health = rt::Value::number_text(std::round(g.numeric_health_value * g.health_precent));
    t.text = health;
    t.x = x - 97 * k;
    t.y = y - 89.5 * k;
    t.halign = rt::HAlign::center;
    t.valign = rt::VAlign::middle;
    t.xscale = t.yscale = 0.37 * scale;
    t.colour = 0 | (254 << 8) | (45 << 16);
    r->draw_text(t);

    rt::Instance* gn = gun();
    // Without a gun the drawing ends here, so the needles, clock, progress line and level number
    // are left out as well.
    if (!gn) return;
    draw_needles(gn);

    const std::string clock = clock_text(g.track_timer_value);
    rt::TextDraw c;
    c.font = r->fonts().find("font_0");
    c.text = clock;
    c.x = clock_x;
    c.y = clock_y;
    c.halign = rt::HAlign::center;
    c.valign = rt::VAlign::middle;
    c.xscale = c.yscale = 0.84 * scale * scale_timer;
    if (g.track_timer_value < 10) {
        const double ms = G.clock().now_ms();
        // In the last ten seconds green and blue swing between 255 and 100 while red stays full,
        // so the clock pulses from white to light red about every 1.1 seconds.
        const int cc = static_cast<int>(std::lround(255 - 155 * std::fabs(std::sin(ms / 350))));
        c.colour = 255 | (cc << 8) | (cc << 16);
    }
    // An ink ring under the digits keeps the clock readable over clouds and a pale sky.
    rt::TextDraw ring = c;
    ring.colour = clock_outline_colour;
    // The ring's radius follows the text scale, so the outline keeps its proportion when the clock
    // grows or shrinks.
    const double w = 3 * c.xscale;
    for (int i = 0; i < 8; ++i) {
        ring.x = c.x + w * std::cos(i * 0.25 * M_PI);
        ring.y = c.y + w * std::sin(i * 0.25 * M_PI);
        r->draw_text(ring);
    }
    r->draw_text(c);

    draw_progress_line();

    const int numbers = sprite_named(G, "spr_main_menu_numbers");
    for (const auto& d : list_draw_numbers) {
        // The stored offsets are for scale 1. At a scale_level of 3, an offset of 10 becomes 30
        // pixels and the outline is 12 pixels wide.
        const double dx = level_x + d[0] * scale_level, dy = level_y + d[1] * scale_level;
        const double s = d[3] * scale_level, ow = 4 * scale_level;
        // The digit eight times in black around it, then the digit: its outline.
        for (int i = 0; i < 8; ++i) {
            const double a = i * 45 * deg;
            r->draw_sprite({numbers, d[2], dx + ow * std::cos(a), dy + ow * std::sin(a), s, s, 0, 0, 1});
        }
        r->draw_sprite({numbers, d[2], dx, dy, s, s, 0, 0xFFFFFF, 1});
    }
}

void car_destroying_indicator::draw_needles(rt::Instance* gn) {
    rt::Game& G = game();
    rt::Renderer& r = *renderer_of(G);
    game_globals& g = globals_of(G);
    painter p{G, r};
    const double size = 0.7 * scale * 1.42;
    const double type = gn->get("gun_type").num(-1), ammo = gn->get("current_ammo").num(0);
    double target = arrow_lerped_angle;
    // The clamp keeps the index inside the table's eleven entries, one for each count from 0 to
    // 10. Three rounds point the needle at 162.09.
    if (type == 1) target = rocketgun_angle_indicators[static_cast<std::size_t>(std::clamp(ammo, 0.0, 10.0))];
    else if (type == 2) target = 226 - 295 * (ammo / G.room_speed() / 12);
    if (type == 1 || type == 2) {
        // Covers 40 percent of the remaining turn at each draw, the short way round. From 15.52 to
        // 346.18 the turn is -29.34, so the first move is about -11.7. The angle is not wrapped,
        // which angle_difference allows for.
        arrow_lerped_angle += angle_difference(arrow_lerped_angle, target) * 0.4;
        p.sprite("spr_arrow_red", 0, x + 340 * 0.7 * scale, y - 50, size, size, arrow_lerped_angle);
    }
    const double seconds = race::first_num<car_>(G, &car_::seconds_nitro_available, 3);
    // An empty tank points at 227. A full one depends on the capacity: 157.25 for 3 seconds and
    // -52 for 12, matching a dial laid out for 12 seconds.
    const double nitro = 227 - 279 * seconds / 12 * std::clamp(g.car_boost_value, 0.0, 1.0);
    p.sprite("spr_arrow_red", 0, x - 340 * 0.7 * scale, y - 50, size, size, nitro);
}

void car_destroying_indicator::draw_progress_line() {
    rt::Game& G = game();
    rt::Renderer& r = *renderer_of(G);
    game_globals& g = globals_of(G);
    painter p{G, r};
    const double lx = g.view_width / 2 - progress_line_width / 2, ly = 45;
    // A track length of 0 is replaced by 1 to avoid dividing by zero.
    const double length = g.race_track_length != 0 ? g.race_track_length : 1;
    // A truck at 2500 on a track of 10000 fills 112.5 of the 450 pixels.
    const double bar = progress_line_width * g.car_pos_x / length;
    p.sprite("spr_progress_line_bg", 0, lx, ly, progress_line_width, 1);
    p.sprite("spr_progress_line_main", 0, lx, ly, bar, 1);
    p.sprite("spr_progress_bar_arrow", 0, lx + bar, ly);
    if (previous_progress > 0 && previous_progress < 1)
        p.sprite("spr_progress_bar_arrow", 1, lx + progress_line_width * previous_progress, ly);
    // Marks hang on the other side of the line from the truck's arrow, through the vertical scale
    // of -1, and are held to the line's ends when their owner is outside the track.
    auto mark = [&](rt::Instance& i, double frame, int colour) {
        p.sprite("spr_progress_bar_arrow", frame, lx + progress_line_width * std::clamp(i.x / length, 0.0, 1.0), ly, 1,
                 -1, 0, colour);
    };
    // The laser helicopter is a kind of boss: one pass marks both.
    race::each_of(G, "helicopter_boss", [&](rt::Instance& b) { mark(b, 0, 0x000000); });
    race::each_of(G, "special_charcher", [&](rt::Instance& c) { mark(c, 2, 0xFFFFFF); });
    // The end pieces come last so that they cover the ends of the line and any mark there.
    p.sprite("spr_detail_front", 0, lx, ly);
    p.sprite("spr_detail_back", 0, lx + progress_line_width, ly);
}
