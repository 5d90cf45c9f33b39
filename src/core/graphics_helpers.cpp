/*
 * Draws sprites through temporary surfaces and shaders, and builds new sprites from the results.
 * The outline functions share one path: the picture goes onto a fresh transparent surface,
 * outline_pass reads that into a second one, and blur_pass may read the second into a third. A
 * surface must stop being the target before the next pass reads it, and it is freed as soon as
 * nothing needs it. Sprites made by outline_sprite_get and load_sprite are queued in the global
 * load_res list through load_res_add. The remaining helpers walk child instances, blend colours
 * and guard deletions.
 */
#include "core/graphics_helpers.h"

#include "core/game_globals.h"
#include "core/shaders.h"
#include "runtime/anim/skeletons.h"
#include "runtime/data/files.h"
#include "runtime/device/device.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

// Goes through the Graphics service, so the helpers here do nothing or return -1 when that service
// is absent.
rt::Renderer* renderer(rt::Game& game) {
    rt::Graphics* g = game.service<rt::Graphics>();
    return g ? &g->renderer() : nullptr;
}

// The span points into the caller's braced list, which lives until the call is over; the values
// must not be kept beyond that.
void set_uniform(rt::Renderer& r, int shader, std::string_view name, std::initializer_list<float> v) {
    r.shader_set_float(r.shader_uniform(shader, name), std::span<const float>(v.begin(), v.size()));
}

// The outline pass: `src` drawn at (0, 0) of the current target through __shd_outline.
void outline_pass(rt::Renderer& r, int src, double w, double h, double line_width, int line_colour,
                  double line_alpha, double resolution, double roundness, double tolerance,
                  double vertex_alpha) {
    const int sh = core_shader(r, "__shd_outline");
    r.shader_set(sh);
    // Colours are packed with red in the lowest byte, so 255 becomes (1, 0, 0) and white becomes
    // (1, 1, 1).
    set_uniform(r, sh, "u_line_color",
                {float((line_colour & 0xFF) / 255.0), float(((line_colour >> 8) & 0xFF) / 255.0),
                 float(((line_colour >> 16) & 0xFF) / 255.0), float(line_alpha)});
    // Resolution divides the pixel size here and multiplies the thickness below, so their product
    // stays the same. With w 200, a line of 10 and resolution 2, the values are 0.0025 and 20,
    // which still give 0.05, or 10 / 200.
    set_uniform(r, sh, "u_pixel_size", {float(1 / w / resolution), float(1 / h / resolution)});
    set_uniform(r, sh, "u_thickness", {float(line_width * resolution)});
    set_uniform(r, sh, "u_roundness", {float(roundness)});
    set_uniform(r, sh, "u_tolerance", {float(tolerance)});
    set_uniform(r, sh, "u_uv", {0, 0, 1, 1});
    rt::SurfaceDraw d;
    d.surface = src;
    d.alpha = vertex_alpha;
    r.draw_surface(d);
    r.shader_reset();
}

// `src` drawn at (0, 0) of the current target through shd_blur, blending off.
void blur_pass(rt::Renderer& r, int src, double w, double blur_level) {
    // With blending off the blurred pixels replace the target's, alpha included, instead of being
    // mixed into the transparent clear. Blending is switched on at the end whatever it was before,
    // so a caller that had it off must turn it off again.
    r.set_blending(false);
    const int sh = core_shader(r, "shd_blur");
    r.shader_set(sh);
    set_uniform(r, sh, "blur_lvl", {float(blur_level)});
    set_uniform(r, sh, "pixel_size", {float(1 / w)});
    rt::SurfaceDraw d;
    d.surface = src;
    r.draw_surface(d);
    r.shader_reset();
    r.set_blending(true);
}

// A surface cleared to transparent and made the target.
int fresh_target(rt::Renderer& r, int w, int h) {
    // On -1 the target has not been changed, so the caller must not reset it. On success the
    // caller owns the surface and must both reset the target and free the surface.
    const int s = r.surface_create(w, h);
    if (s < 0) return -1;
    r.surface_set_target(s);
    r.clear(0, 0);
    return s;
}

// Sprites cached by load_sprite, by cache name; kept apart from the game's globals so that a
// cache name can never overwrite one of them.
struct sprite_cache {
    // The transparent comparison lets load_sprite search with a string_view without building a
    // string first.
    std::map<std::string, int, std::less<>> sprites;
};

// One cache per Game, created at the first request and owned by the Game from then on.
sprite_cache& cache_of(rt::Game& game) {
    if (sprite_cache* c = game.service<sprite_cache>()) return *c;
    return game.attach(std::make_unique<sprite_cache>());
}

}  // namespace

// Copies only placement, colour and alpha. The line and blur settings keep their defaults, and the
// sprite is passed to the drawing function separately.
outline_def outline_def::of(const rt::Instance& inst) {
    outline_def d;
    d.x = inst.x;
    d.y = inst.y;
    d.xscale = inst.image_xscale;
    d.yscale = inst.image_yscale;
    d.rotation = inst.image_angle;
    d.colour = inst.image_blend;
    d.alpha = inst.image_alpha;
    return d;
}

void load_res_add(rt::Game& game, int sprite) {
    if (sprite < 0) return;
    // The queue is emptied by main_controller::on_room_end. It is made here if the global does not
    // hold a list yet, and a failed sprite index (-1) has already been turned away above.
    rt::Value& q = globals_of(game).load_res;
    if (!q.is_list()) q = rt::Value::list();
    q.as_list().emplace_back(static_cast<double>(sprite));
}

void draw_sprite_outline(rt::Game& game, int sprite, const outline_def& d) {
    rt::Renderer* r = renderer(game);
    if (!r || d.xscale == 0 || d.yscale == 0) return;
    const rt::Sprite* s = r->sprites().get(sprite);
    if (!s) return;
    const double lw = d.line_width;
    // The surface leaves room for the line on all four sides: a sprite of 100 by 50 with a line of
    // 10 needs 120 by 70. draw_body shifts the origin by the same line width, so the picture
    // starts 10 pixels in from the left and top edges.
    const int W = static_cast<int>(std::ceil(s->width + 2 * lw));
    const int H = static_cast<int>(std::ceil(s->height + 2 * lw));
    auto draw_body = [&](int colour, double alpha) {
        r->draw_sprite({sprite, 0, s->xorigin + lw, s->yorigin + lw, 1, 1, 0, colour, alpha});
    };

    const int shape = fresh_target(*r, W, H);
    if (shape < 0) return;
    // The shape is drawn opaque so that the outline is found from its full silhouette. The alpha
    // of the definition is applied only when the body is drawn again over the blurred ring.
    draw_body(d.colour, 1);
    r->surface_reset_target();

    const int outline = fresh_target(*r, W, H);
    if (outline >= 0) {
        // The final 0 is the vertex alpha; outline_sprite_get passes its background alpha in the
        // same place.
        outline_pass(*r, shape, W, H, lw, d.line_colour, d.line_alpha, d.resolution, d.roundness,
                     d.tolerance, 0);
        r->surface_reset_target();
    }
    r->surface_free(shape);
    if (outline < 0) return;

    // Blurring needs a third surface. If that cannot be made, the sharp ring is drawn instead,
    // without the body, just as when blur is off.
    int result = outline;
    if (d.blur) {
        result = fresh_target(*r, W, H);
        if (result >= 0) {
            blur_pass(*r, outline, W, d.blur_level);
            draw_body(d.colour, d.alpha);
            r->surface_reset_target();
        } else {
            result = outline;
        }
    }
    // The sprite's origin lands on (x, y).
    double vx = -(s->xorigin + lw) * d.xscale, vy = -(s->yorigin + lw) * d.yscale;
    // The offset is scaled first and then turned, as the surface itself will be. With an origin of
    // (50, 25), a line of 10, scale 2 and no rotation it is (-120, -70), so the surface starts
    // that far left of and above (x, y).
    rt::Matrix::rotation(d.rotation).apply(vx, vy);
    rt::SurfaceDraw place;
    place.surface = result;
    place.x = d.x + vx;
    place.y = d.y + vy;
    place.xscale = d.xscale;
    place.yscale = d.yscale;
    place.angle = d.rotation;
    r->draw_surface(place);
    // Result and outline are the same surface when there was no blur; the test keeps it from being
    // freed twice.
    if (result != outline) r->surface_free(result);
    r->surface_free(outline);
}

int outline_sprite_get(rt::Game& game, int sprite, const outline_sprite_def& d) {
    rt::Renderer* r = renderer(game);
    const rt::Sprite* s = r ? r->sprites().get(sprite) : nullptr;
    if (!s || s->width <= 0 || s->height <= 0) return -1;
    // A single given size is ignored: both must differ from -1, or the sprite's own size is used.
    const bool sized = d.width != -1 && d.height != -1;
    const double w = sized ? d.width : s->width, h = sized ? d.height : s->height;
    // Room for the line on both sides plus the blur level: 100 by 50 with a line of 10 and a blur
    // of 2 gives 122 by 72.
    const double extra = 2 * d.line_width + (d.blur ? d.blur_level : 0);
    const int W = static_cast<int>(std::ceil(w + extra)), H = static_cast<int>(std::ceil(h + extra));
    // One factor for both axes keeps the proportions; it takes the longer side to the longer
    // requested side. A 100 by 50 sprite asked for at 200 by 200 is scaled by 2 and fills 200 by
    // 100.
    const double scale = std::max(w, h) / std::max(s->width, s->height);

    const int flat = fresh_target(*r, W, H);
    if (flat < 0) return -1;
    // Centred: the frame's middle on the surface's middle.
    r->draw_sprite({sprite, 0, W / 2.0 - (s->width / 2.0 - s->xorigin) * scale,
                    H / 2.0 - (s->height / 2.0 - s->yorigin) * scale, scale, scale, 0, rt::c_white, 1});
    // With alpha writing off, the rectangle changes the colour of the whole surface but leaves the
    // sprite's alpha, which makes a flat silhouette. Alpha writing must come back on before the
    // later passes, which have to store their own alpha.
    r->set_colour_write(true, true, true, false);
    r->draw_rectangle(0, 0, W, H, d.background_colour, 1, false);
    r->set_colour_write(true, true, true, true);
    r->surface_reset_target();

    const int lined = fresh_target(*r, W, H);
    if (lined >= 0) {
        outline_pass(*r, flat, W, H, d.line_width, d.line_colour, d.line_alpha, d.resolution,
                     d.roundness, d.tolerance, d.background_alpha);
        r->surface_reset_target();
    }
    r->surface_free(flat);
    if (lined < 0) return -1;
    int result = lined;
    if (d.blur) {
        const int blurred = fresh_target(*r, W, H);
        if (blurred >= 0) {
            blur_pass(*r, lined, W, d.blur_level);
            r->surface_reset_target();
            result = blurred;
        }
    }
    // The new sprite is made before its source surfaces are freed. If this fails, load_res_add
    // ignores the negative index and the caller receives it.
    const int out = r->sprite_from_surface(result, 0, 0, W, H, W / 2.0, H / 2.0);
    if (result != lined) r->surface_free(result);
    r->surface_free(lined);
    load_res_add(game, out);
    return out;
}

void draw_outline_t(rt::Game& game, int sprite, const outline_t_def& d) {
    rt::Renderer* r = renderer(game);
    if (!r) return;
    const double w = d.outline_width;
    // The eight copies go down first so that the frame drawn afterwards covers their middle. The
    // shift is in target pixels and is not multiplied by the sprite's scale. Diagonal copies move
    // by the full width on both axes, so at width 10 they lie about 14 pixels away.
    if (w >= 1) {
        r->shader_set(core_shader(*r, "shd_remove_alpha"));
        static constexpr std::array<std::array<int, 2>, 8> dirs = {
            {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
        for (const auto& o : dirs)
            r->draw_sprite({sprite, d.frame, d.x + o[0] * w, d.y + o[1] * w, d.xscale, d.yscale,
                            d.rotation, d.outline_colour, d.outline_alpha});
    }
    r->shader_set(core_shader(*r, "shd_colf"));
    r->draw_sprite({sprite, d.frame, d.x, d.y, d.xscale, d.yscale, d.rotation, d.colour, d.alpha});
    r->shader_reset();
}

int sprite_resize(rt::Game& game, int sprite, double width, double height, double scale) {
    rt::Renderer* r = renderer(game);
    const rt::Sprite* s = r ? r->sprites().get(sprite) : nullptr;
    if (!s || !r->sprites().exists(sprite)) return -1;
    if (width == -1) {
        const int W = s->bbox_right - s->bbox_left;
        const int H = s->bbox_bottom - s->bbox_top + 5;
        const int surf = fresh_target(*r, W, H);
        if (surf < 0) return -1;
        r->draw_sprite({sprite, 0, W / 2.0, H / 2.0, 1, 1, 0, rt::c_white, 1});
        r->surface_reset_target();
        const int out = r->sprite_from_surface(surf, 0, 0, W, H, W / 2.0, H / 2.0);
        r->surface_free(surf);
        // The source is deleted only after its picture has been copied, so the caller must go on
        // with the returned index. If no surface could be made, the function has already returned
        // and the source still exists.
        r->sprite_delete(sprite);
        return out;
    }
    const int W = static_cast<int>(std::ceil(width)), H = static_cast<int>(std::ceil(height));
    // The origin is kept as a fraction of the size: 25 in a sprite 100 wide becomes 50 in one 200
    // wide. The drawing scale is not worked out from the size, so the caller has to pass 2 to fill
    // that width.
    const double fx = s->xorigin / s->width, fy = s->yorigin / s->height;
    const int surf = fresh_target(*r, W, H);
    if (surf < 0) return -1;
    r->draw_sprite({sprite, 0, W * fx, H * fy, scale, scale, 0, rt::c_white, 1});
    r->surface_reset_target();
    const int out = r->sprite_from_surface(surf, 0, 0, W, H, W * fx, H * fy);
    r->surface_free(surf);
    return out;
}

int load_sprite(rt::Game& game, std::string_view cache_name, std::string_view file,
                const load_sprite_def& d) {
    rt::Graphics* gfx = game.service<rt::Graphics>();
    if (!gfx) return -1;
    rt::Renderer& r = gfx->renderer();
    sprite_cache& cache = cache_of(game);
    // A cached index may belong to a sprite deleted at a room's end. The existence test catches
    // that and lets the file be loaded again.
    if (auto it = cache.sprites.find(cache_name); it != cache.sprites.end() && r.sprites().exists(it->second))
        return it->second;

    int spr = -1;
    const rt::Files* files = game.service<rt::Files>();
    const auto path = files ? files->bundle_path(file) : std::nullopt;
    if (path) {
        rt::SpriteImageDef def;
        def.frames = std::max(1, d.frames);
        spr = r.sprite_add_file(path->string(), def);
    }
    if (spr < 0) {
        const std::string where = path ? path->string() : std::string(file);
        game.log().error("load_sprite: cannot load " + where);
        if (globals_of(game).desktop())
            if (rt::Device* dev = game.service<rt::Device>()) dev->message_box("", "sprite load error: " + where);
        const int placeholder = gfx->sprite(placeholder_sprite);
        // The shared placeholder goes into the cache, so later requests under this name return it
        // without trying the file or logging again. The first caller gets a duplicate, and only
        // that duplicate is queued; queuing the placeholder itself would have it deleted at the
        // room's end.
        cache.sprites[std::string(cache_name)] = placeholder;
        const int copy = r.sprite_duplicate(placeholder);
        load_res_add(game, copy);
        return copy;
    }
    const rt::Sprite* s = r.sprites().get(spr);
    double xo = s->width / 2.0, yo = s->height / 2.0;
    // One coordinate alone is ignored and the centre is kept. With relative set, 0.25 on a picture
    // 200 wide puts the origin at 50.
    if (d.xorigin && d.yorigin) {
        xo = d.relative ? *d.xorigin * s->width : *d.xorigin;
        yo = d.relative ? *d.yorigin * s->height : *d.yorigin;
    }
    r.sprites().set_origin(spr, xo, yo);
    cache.sprites[std::string(cache_name)] = spr;
    load_res_add(game, spr);
    return spr;
}

int color_blend_ext(double r1, double g1, double b1, double r2, double g2, double b2, double t) {
    auto ch = [t](double a, double b) {
        // Halves round away from zero, so 0 to 255 at t 0.5 gives 128. A t outside 0 to 1
        // extrapolates and is then clamped: 100 to 200 at t 2 would be 300 and becomes 255.
        return static_cast<int>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
    };
    return ch(r1, r2) | (ch(g1, g2) << 8) | (ch(b1, b2) << 16);
}

int color_blend(int c1, int c2, double t) {
    // Works on each channel alone: red 0x0000FF and blue 0xFF0000 at t 0.5 give 0x800080. Bits
    // above the lowest 24 are dropped.
    return color_blend_ext(c1 & 0xFF, (c1 >> 8) & 0xFF, (c1 >> 16) & 0xFF, c2 & 0xFF, (c2 >> 8) & 0xFF,
                           (c2 >> 16) & 0xFF, t);
}

namespace {

// Children depth first, each child after its own children. A child met a second time (a list
// that names an ancestor) is skipped, so a bad list cannot recurse for ever.
template <class F>
void each_child(rt::Instance& inst, std::set<rt::InstanceId>& seen, F&& f) {
    // The starting instance is marked too, so f is never called for it, even if a descendant lists
    // it.
    seen.insert(inst.id());
    // Held in a local so that the list pointer taken from it stays valid while the children are
    // visited.
    const rt::Value list = inst.get("list_childs");
    const rt::ValueList* l = list.list_ptr();
    if (!l) return;
    for (const rt::Value& v : *l) {
        // An id whose instance no longer exists is passed over. The pointer is used again after
        // the recursion, so f must not destroy instances.
        rt::Instance* c = inst.game().find(static_cast<rt::InstanceId>(v.num(0)));
        if (!c || seen.count(c->id())) continue;
        each_child(*c, seen, f);
        f(*c);
    }
}

}  // namespace

void draw_childs_objects(rt::Instance& inst) {
    rt::Renderer* r = renderer(inst.game());
    if (!r) return;
    const rt::PhysicsWorld* world = rt::physics_world(inst.game());
    std::set<rt::InstanceId> seen;
    each_child(inst, seen, [&](rt::Instance& c) {
        double x = c.x, y = c.y, angle = c.image_angle;
        // With a physics world the children are placed from their bodies, moved ahead by the
        // velocity, and the rotation changes sign to become a drawing angle. Without one their own
        // x, y and image_angle are used. Either way their blend colour and alpha are ignored.
        if (world) {
            const rt::PhysPoint p = world->position(c), v = world->velocity(c);
            x = p.x + v.x;
            y = p.y + v.y;
            angle = -world->rotation(c);
        }
        r->draw_sprite({c.sprite_index, c.image_index, x, y, c.image_xscale, c.image_yscale, angle,
                        rt::c_white, 1});
    });
}

void childs_objects_set_data(rt::Instance& inst, std::string_view field, const rt::Value& value) {
    std::set<rt::InstanceId> seen;
    each_child(inst, seen, [&](rt::Instance& c) { c.set(field, value); });
}

void surface_safe_delete(rt::Game& game, int surface) {
    if (rt::Renderer* r = renderer(game); r && r->surface_exists(surface)) r->surface_free(surface);
}

void sprite_safe_delete(rt::Game& game, int sprite) {
    if (rt::Renderer* r = renderer(game); r && r->sprites().exists(sprite)) r->sprite_delete(sprite);
}

void skeleton_animation_set_unique(rt::Instance& inst, std::string_view animation) {
    rt::SkeletonSystem* sk = inst.game().service<rt::SkeletonSystem>();
    if (sk && sk->animation_get(inst) != animation) sk->animation_set(inst, animation);
}

int skeleton_named(rt::Game& game, std::string_view name) {
    rt::SkeletonSystem* sk = game.service<rt::SkeletonSystem>();
    if (!sk) return -1;
    const int id = sk->find(name);
    // A negative index from find means the skeleton is not known yet, so it is loaded from the
    // bundle under the same name.
    return id >= 0 ? id : sk->load(name, "skeletons/" + std::string(name) + ".json");
}
