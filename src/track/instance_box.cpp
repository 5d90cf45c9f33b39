/*
 * Turns a sprite's bounding box into geometry placed by an instance's origin and scales.
 * instance_box also applies the drawn angle and returns the upright room rectangle around the
 * result, which box_gap can compare with another. sprite_box_outline stops before rotation and
 * position, giving points relative to the origin.
 */
#include "track/instance_box.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/instance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

room_box instance_box(rt::Game& game, const rt::Instance& inst) {
    rt::Renderer* r = renderer_of(game);
    const rt::Sprite* s = r ? r->sprites().get(inst.sprite_index) : nullptr;
    if (!s || s->bbox_right < s->bbox_left) return {inst.x, inst.y, inst.x, inst.y};
    const double l = (s->bbox_left - s->xorigin) * inst.image_xscale;
    // The right edge is an inclusive pixel, hence the added 1: columns 0 to 31 with origin 16 span
    // -16 to 16, a full 32.
    const double rr = (s->bbox_right + 1 - s->xorigin) * inst.image_xscale;
    const double t = (s->bbox_top - s->yorigin) * inst.image_yscale;
    const double b = (s->bbox_bottom + 1 - s->yorigin) * inst.image_yscale;
    const double a = inst.image_angle * std::numbers::pi / 180;
    const double c = std::cos(a), sn = std::sin(a);
    // Starts inside out so that the first corner replaces all four limits.
    room_box out{1e300, 1e300, -1e300, -1e300};
    // Taking the extremes of all four corners also covers negative scales, where l and rr change
    // sides.
    for (const double px : {l, rr})
        for (const double py : {t, b}) {
            // Counter-clockwise on screen, y down.
            const double wx = inst.x + px * c + py * sn;
            const double wy = inst.y - px * sn + py * c;
            out.left = std::min(out.left, wx);
            out.right = std::max(out.right, wx);
            out.top = std::min(out.top, wy);
            out.bottom = std::max(out.bottom, wy);
        }
    return out;
}

double box_gap(const room_box& a, const room_box& b) {
    // Boxes that overlap on an axis contribute 0 there; gaps of 3 across and 4 down give a
    // distance of 5.
    const double dx = std::max({0.0, a.left - b.right, b.left - a.right});
    const double dy = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(dx, dy);
}

std::vector<rt::PhysPoint> sprite_box_outline(rt::Game& game, const rt::Instance& inst) {
    rt::Renderer* r = renderer_of(game);
    const rt::Sprite* s = r ? r->sprites().get(inst.sprite_index) : nullptr;
    if (!s || s->bbox_right < s->bbox_left) return {};
    double l = (s->bbox_left - s->xorigin) * inst.image_xscale;
    double rr = (s->bbox_right + 1 - s->xorigin) * inst.image_xscale;
    double t = (s->bbox_top - s->yorigin) * inst.image_yscale;
    double b = (s->bbox_bottom + 1 - s->yorigin) * inst.image_yscale;
    // Mirroring reverses the edges, and swapping them back keeps the point order the same: -10 to
    // 20 at scale -1 becomes -20 to 10.
    if (l > rr) std::swap(l, rr);  // mirrored
    if (t > b) std::swap(t, b);
    return {{l, t}, {rr, t}, {rr, b}, {l, b}};
}
