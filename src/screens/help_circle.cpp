#include "screens/help_circle.h"

#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/view.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/renderer.h"
#include "screens/screen_shaders.h"

#include <algorithm>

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

void help_circle::pulse() {
    const rt::AnimCurve* c = curves_of(game()).find("ac_help_circle_pulse");
    circle_radius = circle_radius_start + (c ? c->evaluate(1, curv_pos) : 0) / 5;
    curv_pos += 0.02 * globals_of(game()).coef_framerate;
    if (curv_pos > 1) curv_pos -= 1;
}

void help_circle::on_step() {
    const double cf = globals_of(game()).coef_framerate;
    if (state == circle_narrow_down) {
        pulse();
        curv_pos_start = std::min(1.0, curv_pos_start + 0.03 * cf);
        alpha = alpha_draw_c * curv_pos_start;
        if (curv_pos_start >= 1) state = idle_circle;
    } else if (state == idle_circle) {
        pulse();
    } else if (state == destroying) {
        alpha -= 0.05;
        if (alpha <= 1e-9) {
            destroy();
            return;
        }
    }
    if (rt::Instance* t = object_for_pursuit_id.get()) {
        circle_position = standard_coords_to_GUI(game(), t->x, t->y);
    }
}

void help_circle::on_gui_draw_end() {
    if (state == nothing) return;
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    const int sh = screen_shader(*r, "shd_emphasizing_circle");
    if (sh < 0) return;
    const game_globals& g = globals_of(game());
    r->shader_set(sh);
    const float res[2] = {float(g.view_width), float(g.view_height)};
    const float uv[2] = {float(circle_position[0] / std::max(1.0, g.view_width)),
                         float(circle_position[1] / std::max(1.0, g.view_height))};
    const float rad = float(circle_radius), a = float(alpha);
    r->shader_set_float(r->shader_uniform(sh, "iResolution"), std::span<const float>(res, 2));
    r->shader_set_float(r->shader_uniform(sh, "shift_uv"), std::span<const float>(uv, 2));
    r->shader_set_float(r->shader_uniform(sh, "radius"), std::span<const float>(&rad, 1));
    r->shader_set_float(r->shader_uniform(sh, "alpha_draw"), std::span<const float>(&a, 1));
    const float w = float(g.view_width), h = float(g.view_height);
    const rt::Vertex quad[4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {0, h, 0, 1}, {w, h, 1, 1}};
    r->draw_vertices(rt::Primitive::triangle_strip, quad, -1);
    r->shader_reset();
}
