/*
 * Runs the spotlight as a small state machine. set_help_circle creates it and picks its first
 * state; on_step fades it in, keeps it pulsing, or fades it out and destroys it. on_gui_draw_end
 * then paints with whatever centre, radius and alpha the last step left. parts splits the view
 * into one square for the shader and plain dark rectangles around it, so its idea of where the
 * soft edge ends has to match the shader's.
 */
#include "screens/help_circle.h"

#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/view.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/renderer.h"
#include "screens/screen_shaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The old spotlights are marked before the new one is created, otherwise the sweep would catch the
// newcomer too. They stay alive until their alpha runs out, so two can overlap for a moment. The
// radius is a share of the view height, not pixels.
help_circle* set_help_circle(rt::Game& game, std::array<double, 2> p, double darkness, double radius, rt::Instance* follow) {
    game.each<help_circle>([](help_circle& c) { c.state = help_circle::destroying; });
    help_circle* c = game.create<help_circle>(0, 0, -5000);
    c->circle_position = p;
    c->alpha_draw_c = darkness;
    c->min_radius = c->circle_radius_start = c->circle_radius = radius;
    c->state = help_circle::circle_narrow_down;
    c->object_for_pursuit_id = follow;
    return c;
}

void help_circle::declare_fields(rt::Fields<help_circle>& f) {
    f.add("min_radius", &help_circle::min_radius);
    f.add("circle_radius", &help_circle::circle_radius);
    f.add("alpha_draw_c", &help_circle::alpha_draw_c);
    f.add("alpha", &help_circle::alpha);
    f.add("curv_pos", &help_circle::curv_pos);
    f.add("curv_pos_start", &help_circle::curv_pos_start);
    f.add("state", &help_circle::state);
    f.add("object_for_pursuit_id", &help_circle::object_for_pursuit_id);
}

// Adds a fifth of the curve's value to the resting radius: a value of 0.5 widens it by 0.1.
// Without the curve the circle simply holds its size.
void help_circle::pulse() {
    const rt::AnimCurve* c = curves_of(game()).find("ac_help_circle_pulse");
    circle_radius = circle_radius_start + (c ? c->evaluate(1, curv_pos) : 0) / 5;
    curv_pos += 0.02 * globals_of(game()).coef_framerate;
    // Taking off 1 instead of resetting to 0 keeps the overshoot, so 1.01 goes on from 0.01 and
    // the rhythm stays even.
    if (curv_pos > 1) curv_pos -= 1;
}

void help_circle::on_step() {
    const double cf = globals_of(game()).coef_framerate;
    if (state == circle_narrow_down) {
        pulse();
        // At a frame coefficient of 1 the fade-in takes 34 steps. With a darkness of 0.5, progress
        // of 0.6 gives an alpha of 0.3.
        curv_pos_start = std::min(1.0, curv_pos_start + 0.03 * cf);
        alpha = alpha_draw_c * curv_pos_start;
        if (curv_pos_start >= 1) state = idle_circle;
    } else if (state == idle_circle) {
        pulse();
    } else if (state == destroying) {
        alpha -= 0.05;
        // Repeated steps of 0.05 can leave a tiny rest instead of an exact 0, hence the tolerance.
        if (alpha <= 1e-9) {
            destroy();
            return;
        }
    }
    // When the followed instance is gone, the circle stays at the last point it had.
    if (rt::Instance* t = object_for_pursuit_id.get()) {
        circle_position = standard_coords_to_GUI(game(), t->x, t->y);
    }
}

help_circle::spotlight_parts help_circle::parts() const {
    const game_globals& g = globals_of(game());
    const double w = g.view_width, h = g.view_height;
    spotlight_parts p;
    p.inner = {0, 0, w, h};
    // Beyond the soft edge (the shader's outer radius, in view heights) the dark is even, so
    // only the square about the circle needs the shader; the rest is a plain fill.
    const double reach = (std::max(circle_radius, 0.0) * 1.18 + 0.005) * h + 2;
    // Whole pixels outwards, then cut to the view. With a height of 720, a radius of 0.2 and the
    // centre at x 640, reach is 175.52, so the square runs from 464 to 816.
    const double l = std::clamp(std::floor(circle_position[0] - reach), 0.0, w);
    const double r = std::clamp(std::ceil(circle_position[0] + reach), 0.0, w);
    const double t = std::clamp(std::floor(circle_position[1] - reach), 0.0, h);
    const double b = std::clamp(std::ceil(circle_position[1] + reach), 0.0, h);
    if (l >= r || t >= b) {  // the circle lies off the screen: all of it is dark
        p.inner = {0, 0, 0, 0};
        p.flat.push_back({0, 0, w, h});
        return p;
    }
    p.inner = {l, t, r, b};
    auto add = [&](double x0, double y0, double x1, double y1) {
        if (x0 < x1 && y0 < y1) p.flat.push_back({x0, y0, x1, y1});
    };
    // The top and bottom strips take the full width and the side strips only the rows between
    // them. The dark is translucent, so a corner covered twice would show darker.
    add(0, 0, w, t);
    add(0, b, w, h);
    add(0, t, l, b);
    add(r, t, w, b);
    return p;
}

void help_circle::on_gui_draw_end() {
    if (state == nothing) return;
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    const int sh = screen_shader(*r, "shd_emphasizing_circle");
    if (sh < 0) return;
    const game_globals& g = globals_of(game());
    const spotlight_parts p = parts();
    // Both sizes are divisors below, so they are kept at 1 or more.
    const float w = float(std::max(1.0, g.view_width)), h = float(std::max(1.0, g.view_height));
    if (p.inner[2] > p.inner[0]) {
        r->shader_set(sh);
        const float res[2] = {float(g.view_width), float(g.view_height)};
        const float uv[2] = {float(circle_position[0]) / w, float(circle_position[1]) / h};
        const float rad = float(circle_radius), a = float(alpha);
        r->shader_set_float(r->shader_uniform(sh, "iResolution"), std::span<const float>(res, 2));
        r->shader_set_float(r->shader_uniform(sh, "shift_uv"), std::span<const float>(uv, 2));
        r->shader_set_float(r->shader_uniform(sh, "radius"), std::span<const float>(&rad, 1));
        r->shader_set_float(r->shader_uniform(sh, "alpha_draw"), std::span<const float>(&a, 1));
        const float x0 = float(p.inner[0]), y0 = float(p.inner[1]), x1 = float(p.inner[2]), y1 = float(p.inner[3]);
        // Texture coordinates are shares of the whole view, not of the square, to match shift_uv.
        // On a view 1280 wide, x 464 becomes 0.3625.
        const rt::Vertex quad[4] = {
            {x0, y0, x0 / w, y0 / h}, {x1, y0, x1 / w, y0 / h}, {x0, y1, x0 / w, y1 / h}, {x1, y1, x1 / w, y1 / h}};
        r->draw_vertices(rt::Primitive::triangle_strip, quad, -1);
        r->shader_reset();
    }
    if (p.flat.empty()) return;
    // The plain part uses the same alpha as the shader part; a difference would make the border of
    // the square visible.
    const std::uint32_t dark = rt::Vertex::pack(0x000000, std::clamp(alpha, 0.0, 1.0));
    std::vector<rt::Vertex> v;
    for (const auto& q : p.flat) {
        const float x0 = float(q[0]), y0 = float(q[1]), x1 = float(q[2]), y1 = float(q[3]);
        const rt::Vertex c[4] = {{x0, y0, 0, 0, dark}, {x1, y0, 0, 0, dark}, {x0, y1, 0, 0, dark}, {x1, y1, 0, 0, dark}};
        v.insert(v.end(), {c[0], c[1], c[2], c[1], c[3], c[2]});
    }
    r->draw_vertices(rt::Primitive::triangle_list, v, -1);
}
