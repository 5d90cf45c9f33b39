/*
 * Darkens the frame drawn so far by drawing the application surface back over the view, multiplied
 * by a grey tint. draw_dimmed_backdrop tests the blur_drawed global and passes on to
 * draw_dimmed_backdrop_always, which describes the picture with screen_backdrop and hands it to
 * the first blur_area_draw instance. Once blur_drawed is set, further calls do nothing until it is
 * 0 again.
 */
#include "core/blur_area_draw.h"

#include "core/game_globals.h"
#include "core/shaders.h"
#include "runtime/gfx/graphics.h"

namespace {

// Null when the game has no graphics service; the callers then skip their drawing.
rt::Renderer* renderer(rt::Game& game) {
    rt::Graphics* g = game.service<rt::Graphics>();
    return g ? &g->renderer() : nullptr;
}

backdrop_def screen_backdrop(rt::Game& game, rt::Renderer& r) {
    const game_globals& g = globals_of(game);
    backdrop_def d;
    d.surface = r.application_surface();
    d.width = g.view_width;
    d.height = g.view_height;
    d.tint = static_cast<int>(g.gray_color_blackout);
    return d;
}

}  // namespace

void blur_area_draw::declare_fields(rt::Fields<blur_area_draw>& f) {
    f.add("blur_gaussian_size_radius", &blur_area_draw::blur_gaussian_size_radius);
    f.add("_surf_ping", &blur_area_draw::_surf_ping);
    f.add("_surf_pong", &blur_area_draw::_surf_pong);
    f.add("_surf_full", &blur_area_draw::_surf_full);
    f.add("_downscale", &blur_area_draw::_downscale);
}

void blur_area_draw::on_create() {
    persistent = true;
    if (rt::Renderer* r = renderer(game())) {
        // Each of the core's shaders is compiled when first drawn with: on a CPU rasteriser
        // every program is a few hundred KiB of our memory.
        blur_gaussian_size_radius = r->shader_uniform(core_shader(*r, "shd_blur_gaussian"), "size_radius");
    }
}

void blur_area_draw::draw_area(const backdrop_def& d) {
    rt::Renderer* r = renderer(game());
    if (!r || !r->surface_exists(d.surface)) return;
    const int sw = r->surface_width(d.surface), sh = r->surface_height(d.surface);
    if (sw <= 0 || sh <= 0) return;
    // With blending off the copy replaces the pixels under it, so alpha left in the surface cannot
    // let the undimmed frame show through.
    r->set_blending(false);
    rt::SurfaceDraw s;
    s.surface = d.surface;
    // The scale fits the surface to the wanted size: a surface 1920 wide shown 1280 wide gets
    // 0.667. The size test above keeps this from dividing by zero.
    s.xscale = d.width / sw;
    s.yscale = d.height / sh;
    s.colour = d.tint;
    s.alpha = 1;
    r->draw_surface(s);
    r->set_blending(true);
}

// Both passes use the same shader and the same three values. The result ends in source, while
// target is left with the picture after one pass, so its old content is lost. The two must be
// different surfaces, since each pass reads one while writing the other.
void blur_area_draw::blur_shader_draw(int source, int target, double a, double b, double c) {
    rt::Renderer* r = renderer(game());
    if (!r || !r->surface_exists(source) || !r->surface_exists(target)) return;
    const int sh = core_shader(*r, "shd_blur_gaussian");
    r->shader_set(sh);
    const float v[3] = {float(a), float(b), float(c)};
    r->shader_set_float(r->shader_uniform(sh, "size_radius"), v);
    rt::SurfaceDraw d;
    d.surface = source;
    r->surface_set_target(target);
    r->draw_surface(d);
    r->surface_reset_target();
    d.surface = target;
    r->surface_set_target(source);
    r->draw_surface(d);
    r->surface_reset_target();
    r->shader_reset();
}

void blur_area_draw::clear_object() {
    rt::Renderer* r = renderer(game());
    // The fields go back to -1 even without a renderer, so none keeps the handle of a freed
    // surface.
    for (int* s : {&_surf_ping, &_surf_pong, &_surf_full}) {
        if (r && r->surface_exists(*s)) r->surface_free(*s);
        *s = -1;
    }
}

void draw_dimmed_backdrop_always(rt::Game& game) {
    rt::Renderer* r = renderer(game);
    blur_area_draw* b = game.first<blur_area_draw>();
    if (!r || !b || !r->surface_exists(r->application_surface())) return;
    b->draw_area(screen_backdrop(game, *r));
}

bool draw_dimmed_backdrop(rt::Game& game) {
    rt::Renderer* r = renderer(game);
    game_globals& g = globals_of(game);
    // Failing here leaves the flag at 0, so a later call in the same frame can still draw.
    if (!r || g.blur_drawed != 0 || !r->surface_exists(r->application_surface())) return false;
    draw_dimmed_backdrop_always(game);
    g.blur_drawed = 1;
    return true;
}
