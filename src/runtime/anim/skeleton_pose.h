// A skeleton's pose: local bone values sampled from up to two animation tracks, world
// transforms through the instance transform, and drawing of the slots' attachments.
#pragma once

#include "runtime/anim/skeleton_data.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

class Renderer;

// x' = a x + c y + tx, y' = b x + d y + ty. Rotations are degrees counter-clockwise on a y-down
// screen, so the x axis turned by r points to (cos r, -sin r).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine trs(double x, double y, double angle, double xscale, double yscale);
    Affine operator*(const Affine& o) const;  // this after o
    void apply(double x, double y, double& ox, double& oy) const;
    double angle_x() const;  // direction of the x axis, degrees
};

struct BoneLocal {
    double x = 0, y = 0, rotation = 0, xscale = 1, yscale = 1;
};

struct Bounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

class SkeletonPose {
public:
    // The setup pose of a skeleton.
    void reset(const SkeletonData& data);
    // Keyed values of an animation at a frame replace the values they key.
    void apply(const SkeletonData& data, const SkelAnimation& anim, double frame);
    void compute_world(const Affine& root, const SkeletonData& data);

    std::vector<BoneLocal> local;
    std::vector<Affine> world;
    std::vector<const std::string*> attachment;  // per slot; null: nothing shown
};

struct SkinPair {
    const SkelSkin* skin = nullptr;
    const SkelSkin* fallback = nullptr;  // "default", searched after the chosen skin
    const SkelAttachment* find(std::string_view slot, std::string_view name) const;
};

// Draws the slots in order with the tint and alpha on top of each slot's own.
void draw_pose(Renderer& r, const SkeletonData& data, const SkeletonPose& pose, const SkinPair& skin,
               int colour, double alpha);
Bounds pose_bounds(const SkeletonData& data, const SkeletonPose& pose, const SkinPair& skin);

}  // namespace rt
