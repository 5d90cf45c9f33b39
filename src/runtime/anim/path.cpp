/*
 * Turns a list of points into a smooth curve that can be read by fraction of its length. Edits
 * just mark the path dirty; the next length or position query rebuilds three parallel tables
 * holding sample x, sample y and distance from the start. Queries then search the distances and
 * interpolate between two neighbouring samples. PathStore hands out such paths under increasing
 * numbers.
 */
#include "runtime/anim/path.h"

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

// Pieces per span: short enough that sampling every 2 px of length follows the curve.
constexpr double piece_px = 1.0;
constexpr int max_pieces_per_span = 4096;

struct Vec {
    double x, y;
};

// Centripetal Catmull-Rom (alpha 0.5): no cusps or loops between close points.
Vec catmull(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& p3, double t) {
    // Knots are spaced by the square root of the distance. The floor keeps them strictly
    // increasing when points coincide, so the divisions in lerp below have no zero denominator.
    auto knot = [](double ti, const Vec& a, const Vec& b) {
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        return ti + std::max(std::sqrt(d), 1e-6);
    };
    const double t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    // t runs over the middle span alone: 0 gives p1 and 1 gives p2, while p0 and p3 just shape the
    // tangents.
    const double u = t1 + (t2 - t1) * t;
    auto lerp = [](const Vec& a, const Vec& b, double ta, double tb, double tt) {
        const double w = (tt - ta) / (tb - ta);
        return Vec{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w};
    };
    const Vec a1 = lerp(p0, p1, t0, t1, u), a2 = lerp(p1, p2, t1, t2, u), a3 = lerp(p2, p3, t2, t3, u);
    const Vec b1 = lerp(a1, a2, t0, t2, u), b2 = lerp(a2, a3, t1, t3, u);
    return lerp(b1, b2, t1, t2, u);
}

}  // namespace

void SmoothPath::add_point(double x, double y, double speed) {
    // A non-finite coordinate would spread through the cumulative lengths, so such a point is
    // dropped silently and point_count does not grow.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    points_.push_back({x, y, speed});
    dirty_ = true;
}

void SmoothPath::clear() {
    points_.clear();
    dirty_ = true;
}

// Leaves sx_, sy_ and len_ equal in size, with len_ starting at 0 and not decreasing, as the
// binary search in position_at needs. A single point gives one sample and length 0.
void SmoothPath::rebuild() const {
    dirty_ = false;
    sx_.clear();
    sy_.clear();
    len_.clear();
    const std::size_t n = points_.size();
    if (n == 0) return;
    auto at = [&](std::ptrdiff_t i) {
        i = std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1);
        return Vec{points_[static_cast<std::size_t>(i)].x, points_[static_cast<std::size_t>(i)].y};
    };
    sx_.push_back(points_[0].x);
    sy_.push_back(points_[0].y);
    len_.push_back(0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto si = static_cast<std::ptrdiff_t>(i);
        Vec p0 = at(si - 1), p1 = at(si), p2 = at(si + 1), p3 = at(si + 2);
        // Ends: mirror the neighbour so the curve leaves the end point along its chord.
        if (i == 0) p0 = {2 * p1.x - p2.x, 2 * p1.y - p2.y};
        if (i + 2 >= n) p3 = {2 * p2.x - p1.x, 2 * p2.y - p1.y};
        const double chord = std::hypot(p2.x - p1.x, p2.y - p1.y);
        // Clamped as a double: a huge chord does not fit an int.
        const double want = std::ceil(chord / piece_px);
        // A chord of 2.5 gives 3 pieces, coincident points give 1, and 10000 is capped at 4096.
        const int pieces = want >= max_pieces_per_span ? max_pieces_per_span
                           : want >= 1                 ? static_cast<int>(want)
                                                       : 1;
        for (int k = 1; k <= pieces; ++k) {
            // The last piece takes p2 itself, so the curve passes through the given point without
            // rounding error.
            const Vec p = k == pieces ? p2 : catmull(p0, p1, p2, p3, double(k) / pieces);
            len_.push_back(len_.back() + std::hypot(p.x - sx_.back(), p.y - sy_.back()));
            sx_.push_back(p.x);
            sy_.push_back(p.y);
        }
    }
}

double SmoothPath::length() const {
    if (dirty_) rebuild();
    return len_.empty() ? 0.0 : len_.back();
}

void SmoothPath::position_at(double fraction, double& x, double& y) const {
    if (dirty_) rebuild();
    x = y = 0;
    if (sx_.empty()) return;
    // Infinities count as 0 too, so positive infinity reads the start of the path, not its end.
    if (!std::isfinite(fraction)) fraction = 0;
    const double total = len_.back();
    if (fraction <= 0 || total <= 0) {
        x = sx_.front();
        y = sy_.front();
        return;
    }
    if (fraction >= 1) {
        x = sx_.back();
        y = sy_.back();
        return;
    }
    const double target = fraction * total;
    // Finds the first sample at or beyond the target. With lengths 0, 1, 2, 3 and fraction 0.5 the
    // target is 1.5, so j is 2 and w is 0.5. Keeping j at 1 or more makes j - 1 a valid index.
    auto it = std::lower_bound(len_.begin(), len_.end(), target);
    const std::size_t j = std::max<std::size_t>(1, static_cast<std::size_t>(it - len_.begin()));
    const double seg = len_[j] - len_[j - 1];
    const double w = seg > 0 ? (target - len_[j - 1]) / seg : 0;
    x = sx_[j - 1] + (sx_[j] - sx_[j - 1]) * w;
    y = sy_[j - 1] + (sy_[j] - sy_[j - 1]) * w;
}

// Runs the full lookup and discards y; callers that need both coordinates save a search with
// position_at.
double SmoothPath::x_at(double fraction) const {
    double x, y;
    position_at(fraction, x, y);
    return x;
}

double SmoothPath::y_at(double fraction) const {
    double x, y;
    position_at(fraction, x, y);
    return y;
}

int PathStore::create() {
    const int id = next_++;
    paths_[id];
    return id;
}

// The pointer stays valid while other paths are added, since unordered_map does not move its
// elements, but ends with destroy.
SmoothPath* PathStore::get(int id) {
    auto it = paths_.find(id);
    return it == paths_.end() ? nullptr : &it->second;
}

}  // namespace rt
