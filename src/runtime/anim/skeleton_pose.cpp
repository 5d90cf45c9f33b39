/*
 * Poses a skeleton and turns the pose into sprite draws or a bounding box. The calls go in order:
 * reset() sets the setup pose, apply() lays an animation over it, and compute_world() chains the
 * bones into room space. draw_pose() and pose_bounds() then share one walk over the slots. The
 * pose points at attachment names stored in the skeleton data and animations, so these must
 * outlive it.
 */
#include "runtime/anim/skeleton_pose.h"

#include "runtime/anim/colour.h"
#include "runtime/gfx/renderer.h"

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

// The value of keys at a frame, through `pick` (which of a key's two values).
template <class Pick>
double sample(const std::vector<SkelKey>& keys, double frame, Pick pick) {
    // The list must not be empty; apply() checks this before each call. Outside the keys the
    // nearest end key holds.
    if (frame <= keys.front().frame) return pick(keys.front());
    if (frame >= keys.back().frame) return pick(keys.back());
    auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](double f, const SkelKey& k) { return f < k.frame; });
    const SkelKey& hi = *it;
    const SkelKey& lo = *(it - 1);
    // The key on the left decides how the span behaves, so a stepped key holds right up to the
    // next one.
    if (lo.stepped || hi.frame <= lo.frame) return pick(lo);
    // With 0 at frame 0 and 10 at frame 15, frame 6 gives t = 0.4 and the value 4.
    const double t = (frame - lo.frame) / (hi.frame - lo.frame);
    return pick(lo) + (pick(hi) - pick(lo)) * t;
}

double key_a(const SkelKey& k) { return k.a; }
double key_b(const SkelKey& k) { return k.b; }

}  // namespace

// Scales first, then turns, then moves. The signs make angles counter-clockwise with y down: a
// turn of 90 sends (1, 0) to (0, -1), which is up on screen.
Affine Affine::trs(double x, double y, double angle, double xscale, double yscale) {
    const double c = std::cos(angle * deg), s = std::sin(angle * deg);
    return Affine{c * xscale, -s * xscale, s * yscale, c * yscale, x, y};
}

// The right-hand map is applied first, so parent * child takes a point from the child's space
// through the parent's.
Affine Affine::operator*(const Affine& o) const {
    return Affine{a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
                  b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// x and y are copies, so the outputs may be the same variables as the inputs.
void Affine::apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

// The direction of the mapped x axis in degrees, from -180 to 180. A negative x scale shows up as
// a half turn.
double Affine::angle_x() const { return std::atan2(-b, a) / deg; }

void SkeletonPose::reset(const SkeletonData& data) {
    // Sizes the arrays that apply() indexes, so it has to run before the first apply(). World maps
    // keep their old values until compute_world().
    local.resize(data.bones.size());
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        const SkelBone& b = data.bones[i];
        local[i] = {b.x, b.y, b.rotation, b.xscale, b.yscale};
    }
    attachment.resize(data.slots.size());
    for (std::size_t i = 0; i < data.slots.size(); ++i)
        attachment[i] = data.slots[i].attachment.empty() ? nullptr : &data.slots[i].attachment;
}

// Values are computed from the setup pose, not from the current one, so repeating a frame adds
// nothing up. Applying a second animation replaces the parts it keys and leaves the others.
void SkeletonPose::apply(const SkeletonData& data, const SkelAnimation& anim, double frame) {
    for (const SkelBoneTimeline& tl : anim.bones) {
        const SkelBone& setup = data.bones[static_cast<std::size_t>(tl.bone)];
        BoneLocal& l = local[static_cast<std::size_t>(tl.bone)];
        if (!tl.rotate.empty()) l.rotation = setup.rotation + sample(tl.rotate, frame, key_a);
        if (!tl.translate.empty()) {
            l.x = setup.x + sample(tl.translate, frame, key_a);
            l.y = setup.y + sample(tl.translate, frame, key_b);
        }
        if (!tl.scale.empty()) {
            // A setup scale of 2 with a key of 0.5 gives 1.
            l.xscale = setup.xscale * sample(tl.scale, frame, key_a);
            l.yscale = setup.yscale * sample(tl.scale, frame, key_b);
        }
    }
    for (const SkelSlotTimeline& tl : anim.slots) {
        // Before its first key a slot keeps what it had, unlike bone timelines, which use their
        // first key from the start. It also guarantees a key before the search result below.
        if (tl.keys.empty() || frame < tl.keys.front().frame) continue;
        auto it = std::upper_bound(tl.keys.begin(), tl.keys.end(), frame,
                                   [](double f, const SkelAttachmentKey& k) { return f < k.frame; });
        const std::string& name = (it - 1)->name;
        attachment[static_cast<std::size_t>(tl.slot)] = name.empty() ? nullptr : &name;
    }
}

void SkeletonPose::compute_world(const Affine& root, const SkeletonData& data) {
    world.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
        const BoneLocal& l = local[i];
        const Affine m = Affine::trs(l.x, l.y, l.rotation, l.xscale, l.yscale);
        const int p = data.bones[i].parent;
        // Parents have lower indices, so the parent's map is ready by now. `root` reaches the
        // other bones through the bones without a parent.
        world[i] = (p < 0 ? root : world[static_cast<std::size_t>(p)]) * m;
    }
}

const SkelAttachment* SkinPair::find(std::string_view slot, std::string_view name) const {
    // Either skin may be null. The fallback is asked per attachment, so a skin can replace just
    // some of them.
    if (skin)
        if (const SkelAttachment* a = skin->find(slot, name)) return a;
    return fallback ? fallback->find(slot, name) : nullptr;
}

namespace {

// The map from a region's pixels (0..w, 0..h) to the room, or nothing to draw.
struct Placed {
    const SkelAttachment* att;
    const SkelRegion* region;
    Affine m;
};

template <class F>
void each_attachment(const SkeletonData& data, const SkeletonPose& pose, const SkinPair& skin, F&& f) {
    // A pose without world maps for this skeleton yields nothing.
    if (pose.world.size() != data.bones.size()) return;
    // Slot order is the drawing order, so later slots are drawn over earlier ones.
    for (std::size_t s = 0; s < data.slots.size(); ++s) {
        const std::string* name = pose.attachment[s];
        if (!name) continue;
        const SkelSlot& slot = data.slots[s];
        const SkelAttachment* att = skin.find(slot.name, *name);
        if (!att || att->region < 0) continue;
        const SkelRegion& reg = data.regions[static_cast<std::size_t>(att->region)];
        // Both sizes are divisors below.
        if (reg.w <= 0 || reg.h <= 0) continue;
        // The inner map scales pixels to the attachment's size and centres them: for a 64 by 48
        // region shown at that size, (0, 0) goes to (-32, -24). The attachment's own placement
        // comes next, then the bone.
        const Affine local = Affine::trs(att->x, att->y, att->rotation, att->xscale, att->yscale) *
                             Affine{att->width / reg.w, 0, 0, att->height / reg.h,
                                    -att->width / 2, -att->height / 2};
        f(slot, Placed{att, &reg, pose.world[static_cast<std::size_t>(slot.bone)] * local});
    }
}

}  // namespace

void draw_pose(Renderer& r, const SkeletonData& data, const SkeletonPose& pose, const SkinPair& skin,
               int colour, double alpha) {
    each_attachment(data, pose, skin, [&](const SkelSlot& slot, const Placed& p) {
        const int sprite = p.region->page >= 0 ? data.pages[static_cast<std::size_t>(p.region->page)].sprite : -1;
        // Covers a region without a page as well as a page whose sprite is not resolved.
        if (sprite < 0) return;
        // Split the map into a turn and two scales; a mirrored map gets a negative y scale.
        // Shear (a rotated child of a non-uniformly scaled bone) is not kept.
        const double angle = p.m.angle_x();
        const double ca = std::cos(angle * deg), sa = std::sin(angle * deg);
        SpritePartDraw d;
        d.sprite = sprite;
        d.left = p.region->x;
        d.top = p.region->y;
        d.width = p.region->w;
        d.height = p.region->h;
        // The translation is where the region's top left pixel corner lands, since centring is
        // already in the map.
        d.x = p.m.tx;
        d.y = p.m.ty;
        d.angle = angle;
        d.xscale = std::hypot(p.m.a, p.m.b);
        // The mapped y axis measured along the turned y direction. An x scale of -1 without
        // rotation comes out as a half turn, x scale 1 and y scale -1, which is the same mirror
        // image.
        d.yscale = p.m.c * sa + p.m.d * ca;
        d.colour = colour_multiply(colour, slot.colour);
        d.alpha = std::clamp(alpha * slot.alpha, 0.0, 1.0);
        r.draw_sprite_part(d);
    });
}

// Uses the full rectangles of the attachments, including those whose sprite is missing. With
// nothing to place the result stays empty.
Bounds pose_bounds(const SkeletonData& data, const SkeletonPose& pose, const SkinPair& skin) {
    Bounds b;
    each_attachment(data, pose, skin, [&](const SkelSlot&, const Placed& p) {
        const double xs[4] = {0, p.region->w, p.region->w, 0};
        const double ys[4] = {0, 0, p.region->h, p.region->h};
        // Four corners are enough, because the map keeps straight edges straight.
        for (int i = 0; i < 4; ++i) {
            double x, y;
            p.m.apply(xs[i], ys[i], x, y);
            // The first corner sets all sides, so the origin is not pulled into the box.
            if (b.empty) {
                b = {x, y, x, y, false};
            } else {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
        }
    });
    return b;
}

}  // namespace rt
