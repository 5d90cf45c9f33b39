#include "core/gfx_bridge.h"

#include "runtime/gfx/graphics.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <cmath>

rt::Renderer* renderer_of(rt::Game& game) { return game.service<rt::Renderer>(); }

void fit_display(rt::Game& game, double display_w, double display_h, double surface_w,
                 double surface_h, double gui_w, double gui_h) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return;
    r->set_display_size(static_cast<int>(std::lround(display_w)), static_cast<int>(std::lround(display_h)));
    r->set_application_surface_size(static_cast<int>(std::lround(surface_w)),
                                    static_cast<int>(std::lround(surface_h)));
    r->set_gui_size(gui_w, gui_h);
    // Graphics sizes the GUI layer again every frame; it must agree.
    if (rt::Graphics* g = game.service<rt::Graphics>()) g->set_gui_size(gui_w, gui_h);
}

void set_camera_view(rt::Game& game, double x, double y, double width, double height) {
    if (rt::Graphics* g = game.service<rt::Graphics>()) {
        rt::View& v = g->view();
        v.x = x;
        v.y = y;
        v.width = width;
        v.height = height;
    }
}

void set_window_size(rt::Game& game, double width, double height) {
    if (rt::Renderer* r = renderer_of(game))
        r->set_window_size(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

bool screen_size(rt::Game& game, double& width, double& height) {
    rt::Renderer* r = renderer_of(game);
    int w = 0, h = 0;
    if (!r || !r->screen_size(w, h)) return false;
    width = w;
    height = h;
    return true;
}

void choose_page_texels(rt::Renderer& r) {
    // The sky and hills are stretched over the screen: at four bits a channel their soft
    // gradients show as bands or as the dither's pattern blown up. The truck's shading is
    // looked at all race long and shows the dither's grain.
    r.keep_full_texels("BackgroundParalax");
    r.keep_full_texels("cars");
    // Obstacles, their debris and the truck's shield are drawn only in the world, which the
    // race's camera shows at about half the art's size where the world is drawn at the window's size.
    r.halve_texels("ObstaklesBIG");
    r.halve_texels("ObstaklesParts");
    r.halve_texels("Boost_parts");
}

void prefetch_texture_group(rt::Game& game, std::string_view group) {
    if (rt::Renderer* r = renderer_of(game)) {
        choose_page_texels(*r);
        r->prefetch_group(group);
    }
}

int sprite_named(rt::Game& game, std::string_view name) {
    rt::Renderer* r = renderer_of(game);
    return r ? r->sprites().find(name) : -1;
}

void draw_own_frame(rt::Instance& self) {
    rt::Renderer* r = renderer_of(self.game());
    if (!r) return;
    rt::SpriteDraw d;
    d.sprite = self.sprite_index;
    d.x = self.x;
    d.y = self.y;
    d.angle = self.image_angle;
    r->draw_sprite(d);
}
