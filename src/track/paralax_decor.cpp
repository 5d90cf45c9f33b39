#include "track/paralax_decor.h"

#include "track/race_new_road.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/text_drawer.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A hill or cloud wraps round once its right edge is this far left of the view.
constexpr double recycle_margin = 300;
// A cloud wraps round by this much to the right of its own place.
constexpr double cloud_wrap = 4500;
constexpr double room_w = 1433, room_h = 805;
// The far hills overlap by a pixel: laid edge to edge, rounding could open a seam, and the
// backdrop behind their opaque rows could not be left out.
constexpr double far_hill_overlap = 1;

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
        sx = last->sx + text_render_get_width(G, last->sprite_index) - (group == 0 ? far_hill_overlap : 0);
}

namespace {

// --- what the backdrop need not fill --------------------------------------------------
// Rows of the view that an opaque layer in front covers from edge to edge: the near hills
// below their lowest crest, the far hills likewise, the ground under the road line. Layers
// behind leave those rows out, which spares most of the backdrop's fill.

struct cover_band {
    double top = 0, bottom = 0;
    bool ok = false;
};

// Room pixels kept clear of a band's edges, for rounding at the triangles' edges; pieces side
// by side must overlap by twice the side margin, so no seam can let the backdrop through.
constexpr double cover_margin = 1;
constexpr double side_margin = 0.25;

// Do the x intervals cover [l, r] without a gap?
bool spans(std::vector<std::pair<double, double>> xs, double l, double r) {
    std::sort(xs.begin(), xs.end());
    double reach = l;
    for (const auto& [a, b] : xs) {
        if (a > reach) return false;
        reach = std::max(reach, b);
        if (reach >= r) return true;
    }
    return reach >= r;
}

// The opaque rows of a row of hills across the whole view, if the row covers it.
cover_band hill_band(rt::Game& game, int group) {
    const game_globals& g = globals_of(game);
    rt::Renderer* r = renderer_of(game);
    cover_band band{-1e300, 1e300, true};
    std::vector<std::pair<double, double>> xs;
    bool any = false;
    game.each<paralax_decor>([&](paralax_decor& p) {
        if (!band.ok || p.is_bg > 0.5 || p.is_cloud > 0.5 || p.group_of_sprite() != group) return;
        p.place_hill();
        const rt::Sprite* s = r ? r->sprites().get(p.sprite_index) : nullptr;
        const rt::SpriteFrame* f = r ? r->sprites().frame(p.sprite_index, p.image_index) : nullptr;
        if (!s || !f) return;
        const double xs_ = p.image_xscale, ys = p.image_yscale;
        const double left = p.x + (f->xoff - s->xorigin) * xs_, right = left + f->w * xs_;
        if (right <= g.cam0_x || left >= g.cam0_right) return;
        if (!p.visible || f->opaque_top < 0 || f->opaque_top >= f->h || p.image_alpha < 1 || p.image_angle != 0 ||
            xs_ <= 0 || ys <= 0) {
            band.ok = false;
            return;
        }
        const double top = p.y + (f->yoff - s->yorigin) * ys;
        band.top = std::max(band.top, top + (f->opaque_top + 1) * ys + cover_margin);
        band.bottom = std::min(band.bottom, top + f->h * ys - cover_margin);
        xs.emplace_back(left + side_margin, right - side_margin);
        any = true;
    });
    band.ok = band.ok && any && band.top < band.bottom && spans(xs, g.cam0_x, g.cam0_right);
    return band;
}

// The rows the ground meshes cover under the road line across the whole view.
cover_band ground_band(rt::Game& game) {
    const game_globals& g = globals_of(game);
    rt::Renderer* r = renderer_of(game);
    cover_band band{-1e300, 1e300, true};
    std::vector<std::pair<double, double>> xs;
    bool any = false;
    game.each<race_new_road>([&](race_new_road& road) {
        if (!band.ok || road.vertex < 0 || road.mesh.size() < 3) return;
        double lo = 1e300, hi = -1e300;
        for (const rt::Vertex& v : road.mesh) lo = std::min(lo, double(v.x)), hi = std::max(hi, double(v.x));
        if (hi <= g.cam0_x || lo >= g.cam0_right) return;
        const rt::SpriteFrame* f = r ? r->sprites().frame(road.ground_sprite, 0) : nullptr;
        if (!road.visible || !f || f->opaque_top < 0 || f->opaque_top >= f->h) {
            band.ok = false;
            return;
        }
        // The strip's vertices alternate between the road line (texture top) and the ground's
        // bottom edge; the segments that reach into the view count.
        const rt::Vertex& t0 = road.mesh[0];
        const rt::Vertex& b0 = road.mesh[1];
        const double H = double(b0.y) - double(t0.y);
        if (!(H > 0)) {
            band.ok = false;
            return;
        }
        const double step = std::max(1.0, road.step_x_coordinates);
        const float vmid = (t0.v + b0.v) / 2;
        double top = -1e300, bottom = 1e300;
        for (const rt::Vertex& v : road.mesh) {
            if (v.x < g.cam0_x - step || v.x > g.cam0_right + step) continue;
            if ((v.v < vmid) == (t0.v < vmid)) top = std::max(top, double(v.y));
            else bottom = std::min(bottom, double(v.y));
        }
        band.top = std::max(band.top, top + (f->opaque_top + 1) * H / f->h + cover_margin);
        band.bottom = std::min(band.bottom, bottom - cover_margin);
        xs.emplace_back(lo, hi);
        any = true;
    });
    band.ok = band.ok && any && band.top < band.bottom && spans(xs, g.cam0_x, g.cam0_right);
    return band;
}

// The tallest run of rows the given bands cover together.
cover_band merged(std::initializer_list<cover_band> bands) {
    std::vector<cover_band> v;
    for (const cover_band& b : bands)
        if (b.ok) v.push_back(b);
    std::sort(v.begin(), v.end(), [](const cover_band& a, const cover_band& b) { return a.top < b.top; });
    cover_band best, cur;
    for (const cover_band& b : v) {
        if (cur.ok && b.top <= cur.bottom) cur.bottom = std::max(cur.bottom, b.bottom);
        else cur = b;
        if (!best.ok || cur.bottom - cur.top > best.bottom - best.top) best = cur;
    }
    return best;
}

bool cover_on = true;

struct backdrop_cover {
    const rt::Game* game = nullptr;
    std::uint64_t frame = ~std::uint64_t{0};
    cover_band near_hills, far_hills, ground;
};

// Worked out once a frame, by whichever piece draws first.
const backdrop_cover& cover_of(rt::Game& game) {
    static backdrop_cover c;
    if (c.game != &game || c.frame != game.frame()) {
        c.game = &game;
        c.frame = game.frame();
        c.ground = ground_band(game);
        c.near_hills = hill_band(game, 1);
        c.far_hills = hill_band(game, 0);
    }
    return c;
}

// Draws twice, above and below the band, or once whole when there is no band or no clipping.
void draw_around(rt::Game& game, rt::Renderer& r, const cover_band& band, const std::function<void()>& draw) {
    const game_globals& g = globals_of(game);
    if (!cover_on || !band.ok || band.bottom <= g.cam0_y || band.top >= g.cam0_bottom) {
        draw();
        return;
    }
    bool clipped = false;
    if (band.top > g.cam0_y) {
        clipped = r.set_clip(true, g.cam0_x, g.cam0_y, g.cam0_right, band.top);
        if (!clipped) {
            draw();
            return;
        }
        draw();
    }
    if (band.bottom < g.cam0_bottom) {
        clipped = r.set_clip(true, g.cam0_x, band.bottom, g.cam0_right, g.cam0_bottom);
        if (!clipped) {
            r.set_clip(false);
            draw();  // nothing was drawn yet only when there was no upper part
            return;
        }
        draw();
    }
    r.set_clip(false);
}

}  // namespace

void set_backdrop_cover(bool on) { cover_on = on; }

void paralax_decor::place_hill() {
    const game_globals& g = globals_of(game());
    const double z = camera_zoom_val;
    image_xscale = image_yscale = z;
    // Held at the finish, the hills keep the shift they had.
    if (lock_paralax < 0.5) prev_pos_car_x = g.car_pos_x;
    const double o = prev_pos_car_x * -(1 - dep);
    x = sx * z + shftx + o * z;
    y = sy * z + shfty;
}

void paralax_decor::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || sprite_index < 0) return;
    const game_globals& g = globals_of(G);
    const backdrop_cover& cover = cover_of(G);
    const cover_band behind_all = merged({cover.ground, cover.near_hills, cover.far_hills});
    if (is_bg > 0.5) {
        rt::SpriteStretchDraw sky;
        sky.sprite = sprite_index;
        sky.x = g.cam0_x;
        sky.y = g.cam0_y;
        sky.width = g.cam0_width;
        sky.height = g.cam0_height;
        rt::SpriteStretchDraw haze = sky;
        haze.sprite = sprite_named(G, "spr_bottom_camera");
        haze.y = g.cam0_y + 0.7 * g.cam0_height;
        haze.height = 0.3 * g.cam0_height;
        draw_around(G, *r, behind_all, [&] {
            // The sky is opaque and the first thing drawn: no need to blend it.
            r->set_blending(false);
            r->draw_sprite_stretched(sky);
            r->set_blending(true);
            r->draw_sprite_stretched(haze);
        });
        return;
    }
    if (is_cloud > 0.5) {
        const double z = camera_zoom_val;
        image_xscale = image_yscale = z;
        // Clouds drift by themselves, a step per drawn frame (faster at a higher frame rate).
        cloud_shift_x += 1000 * (1 - dep);
        const double o = (g.car_pos_x + cloud_shift_x) * -(1 - dep);
        x = sx * z + shftx + o * z;
        y = sy * z + shfty;
    } else {
        place_hill();
    }
    if (bbox_left_x() >= g.cam0_right) return;
    const int group = group_of_sprite();
    const cover_band band = group == 1 ? cover.ground
                             : group == 0 ? merged({cover.ground, cover.near_hills})
                                          : behind_all;
    // The piece as it now stands: place, zoom, frame, blend.
    draw_around(G, *r, band, [&] { Super::on_draw(); });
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
        hx += s ? s->width - far_hill_overlap : 0;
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
