#include "track/paralax_decor.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/text_drawer.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <cmath>

namespace {

// A hill or cloud wraps round once its right edge is this far left of the view.
constexpr double recycle_margin = 300;
// A cloud wraps round by this much to the right of its own place.
constexpr double cloud_wrap = 4500;
constexpr double room_w = 1433, room_h = 805;

const rt::Sprite* sprite_of(rt::Game& game, int sprite) {
    rt::Renderer* r = renderer_of(game);
    return r && sprite >= 0 ? r->sprites().get(sprite) : nullptr;
}

rt::Value sprite_list(rt::Game& game, std::initializer_list<const char*> names) {
    rt::ValueList out;
    for (const char* n : names) out.emplace_back(static_cast<double>(sprite_named(game, n)));
    return rt::Value(std::move(out));
}

paralax_decor* piece(rt::Game& game, double x, double y, double depth, const char* sprite, double dep) {
    paralax_decor* p = game.create<paralax_decor>(x, y, depth);
    p->sprite_index = sprite_named(game, sprite);
    p->dep = dep;
    return p;
}

}  // namespace

void paralax_decor::declare_fields(rt::Fields<paralax_decor>& f) {
    f.add("shftx", &paralax_decor::shftx);
    f.add("shfty", &paralax_decor::shfty);
    f.add("camera_zoom_val", &paralax_decor::camera_zoom_val);
    f.add("lock_paralax", &paralax_decor::lock_paralax);
    f.add("dep", &paralax_decor::dep);
    f.add("is_bg", &paralax_decor::is_bg);
    f.add("is_cloud", &paralax_decor::is_cloud);
    f.add("cloud_shift_x", &paralax_decor::cloud_shift_x);
    f.add("prev_pos_car_x", &paralax_decor::prev_pos_car_x);
    f.add("inst_n", &paralax_decor::inst_n);
    f.add("moving_groups", &paralax_decor::moving_groups);
}

void paralax_decor::on_create() {
    rt::Game& G = game();
    sx = x;
    sy = y;
    inst_n = static_cast<double>(G.count<paralax_decor>());
    moving_groups = rt::Value(rt::ValueList{
        sprite_list(G, {far_hill_sprites[0], far_hill_sprites[1], far_hill_sprites[2]}),
        sprite_list(G, {near_hill_sprites[0], near_hill_sprites[1]}),
        sprite_list(G, {cloud_sprites[0], cloud_sprites[1]}),
    });
    // Staggered, so the pieces do not all look round in the same frame.
    set_timer(0, 30 + inst_n);
}

int paralax_decor::group_of_sprite() const {
    if (sprite_index < 0) return -1;
    const rt::ValueList* groups = moving_groups.list_ptr();
    if (!groups) return -1;
    for (std::size_t g = 0; g < groups->size(); ++g)
        if (const rt::ValueList* members = (*groups)[g].list_ptr())
            for (const rt::Value& m : *members)
                if (m.num(-1) == sprite_index) return static_cast<int>(g);
    return -1;
}

double paralax_decor::bbox_left_x() const {
    const rt::Sprite* s = sprite_of(game(), sprite_index);
    return s ? x + (s->bbox_left - s->xorigin) * image_xscale : x;
}

double paralax_decor::bbox_right_x() const {
    const rt::Sprite* s = sprite_of(game(), sprite_index);
    return s ? x + (s->bbox_right - s->xorigin) * image_xscale : x;
}

void paralax_decor::on_timer(int n) {
    if (n != 0) return;
    recycle();
    set_timer(0, 30 + inst_n);
}

void paralax_decor::recycle() {
    rt::Game& G = game();
    if (globals_of(G).cam0_x - bbox_right_x() <= recycle_margin) return;
    const int group = group_of_sprite();
    if (group < 0) return;  // the sky and the mountain stay
    paralax_decor* last = nullptr;
    G.each<paralax_decor>([&](paralax_decor& p) {
        if (&p == this || p.group_of_sprite() != group) return;
        if (!last || p.x > last->x) last = &p;
    });
    if (!last) return;
    if (is_cloud > 0.5)
        sx += cloud_wrap;
    else
        sx = last->sx + text_render_get_width(G, last->sprite_index);
}

void paralax_decor::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || sprite_index < 0) return;
    const game_globals& g = globals_of(G);
    if (is_bg > 0.5) {
        rt::SpriteStretchDraw sky;
        sky.sprite = sprite_index;
        sky.x = g.cam0_x;
        sky.y = g.cam0_y;
        sky.width = g.cam0_width;
        sky.height = g.cam0_height;
        // The sky is opaque and the first thing drawn: no need to blend it.
        r->set_blending(false);
        r->draw_sprite_stretched(sky);
        r->set_blending(true);
        rt::SpriteStretchDraw haze = sky;
        haze.sprite = sprite_named(G, "spr_bottom_camera");
        haze.y = g.cam0_y + 0.7 * g.cam0_height;
        haze.height = 0.3 * g.cam0_height;
        r->draw_sprite_stretched(haze);
        return;
    }
    const double z = camera_zoom_val;
    image_xscale = image_yscale = z;
    double o;
    if (is_cloud > 0.5) {
        // Clouds drift by themselves, the same distance a second at any frame rate.
        cloud_shift_x += 1000 * (1 - dep) * g.coef_framerate;
        o = (g.car_pos_x + cloud_shift_x) * -(1 - dep);
    } else {
        // Held at the finish, the hills keep the shift they had.
        if (lock_paralax < 0.5) prev_pos_car_x = g.car_pos_x;
        o = prev_pos_car_x * -(1 - dep);
    }
    x = sx * z + shftx + o * z;
    y = sy * z + shfty;
    if (bbox_left_x() >= g.cam0_right) return;
    Super::on_draw();  // the piece as it now stands: place, zoom, frame, blend
}

void create_scenery(rt::Game& game, double d) {
    const game_globals& g = globals_of(game);
    const double m = room_h / 2;

    piece(game, room_w / 2, m, d + 1100, "spr_sky", 1)->is_bg = 1;

    // Each row starts at the view's left edge; the far hills are laid by their full width,
    // the near ones by their drawn part.
    double hx = -room_w / 2 + g.view_delta_w;
    for (int i = 0; i < 6; ++i) {
        paralax_decor* p = piece(game, hx, m - 150, d + 1070, far_hill_sprites[i % 3], 0.985);
        const rt::Sprite* s = sprite_of(game, p->sprite_index);
        hx += s ? s->width : 0;
    }
    hx = -room_w / 2 + g.view_delta_w;
    for (int i = 0; i < 4; ++i) {
        paralax_decor* p = piece(game, hx, m - 50, d + 1069, near_hill_sprites[i % 2], 0.955);
        hx += text_render_get_width(game, p->sprite_index);
    }

    piece(game, -50, m - 450, d + 1079, "spr_mountain_2", 1);

    const double t = -room_h / 2, l = -room_h / 2 + g.view_delta_w;
    struct cloud {
        const char* sprite;
        double x0, x1, y0, y1, depth, dep;
    };
    const cloud clouds[] = {
        {cloud_sprites[0], l, -400, t, -200, 1075, 0.99},
        {cloud_sprites[1], l + 400, 0, t, -300, 1076, 0.995},
        {cloud_sprites[0], 1600, 2500, t, -200, 1075, 0.99},
        {cloud_sprites[1], 920, 1600, t, -300, 1076, 0.99},
    };
    for (const cloud& c : clouds) {
        const auto whole = [&](double a, double b) {
            return static_cast<double>(game.random().integer(static_cast<long long>(std::ceil(a)),
                                                             static_cast<long long>(std::floor(b))));
        };
        const double cx = whole(c.x0, c.x1);
        const double cy = whole(c.y0, c.y1);
        piece(game, cx, cy, d + c.depth, c.sprite, c.dep)->is_cloud = 1;
    }
}
