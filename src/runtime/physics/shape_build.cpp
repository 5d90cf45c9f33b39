/*
 * Turns a fixture description in pixels into one Box2D shape in metres, or into an error text with
 * no shape. build_shape first rejects bad numbers and out-of-range values for every kind of shape,
 * then each case applies its own limits on size, point count and spacing before it calls Box2D.
 * Polygon points also pass through convex_hull and area, so their order doesn't matter and a
 * concave outline is filled out to its hull.
 */
#include "runtime/physics/shape_build.h"
#include "runtime/physics/world_internal.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rt::physics_detail {
namespace {

// Takes a value already scaled to metres; NaN and infinity fail, and exactly max_metres passes on
// either side of zero.
bool in_world(double metres) { return std::isfinite(metres) && std::abs(metres) <= max_metres; }

BuiltShape refuse(std::string why) {
    BuiltShape b;
    b.error = std::move(why);
    return b;
}

// Twice the signed area of triangle o, a, b: positive for a left turn, zero when collinear. For
// (0,0), (1,0), (0,1) it gives 1 * 1 - 0 * 0 = 1.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

// Convex hull (monotone chain) without collinear points, counter-clockwise in Box2D's sense.
std::vector<b2Vec2> convex_hull(std::vector<b2Vec2> p) {
    std::sort(p.begin(), p.end(), [](const b2Vec2& a, const b2Vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Fewer than three points come back sorted but unchecked, so the caller must test the size.
    if (p.size() < 3) return p;
    std::vector<b2Vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Walks back for the upper chain. Starting t at k + 1 stops the pops from eating into the
    // finished lower chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk back ends on p[0] again, so the last entry is dropped. Three collinear points leave
    // two entries here.
    h.resize(k - 1);
    return h;
}

// Shoelace sum, with the modulo joining the last corner to the first. A unit square sums to 2 and
// returns 1, whichever way it winds.
double area(const std::vector<b2Vec2>& h) {
    double a = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const b2Vec2& p = h[i];
        const b2Vec2& q = h[(i + 1) % h.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::abs(a) / 2;
}

}  // namespace

BuiltShape build_shape(const FixtureDef& d, double m) {
    if (!finite(d.offset_x) || !finite(d.offset_y) || !finite(d.centre_x) || !finite(d.centre_y))
        return refuse("offset or centre is not a number");
    const b2Vec2 centre(float((d.centre_x + d.offset_x) * m), float((d.centre_y + d.offset_y) * m));
    auto point = [&](const PhysPoint& p) {
        return b2Vec2(float((p.x + d.offset_x) * m), float((p.y + d.offset_y) * m));
    };
    // Runs for every kind, so one bad point refuses even a circle.
    for (const PhysPoint& p : d.points)
        if (!finite(p.x) || !finite(p.y)) return refuse("a point is not a number");
    if (!in_world((d.centre_x + d.offset_x) * m) || !in_world((d.centre_y + d.offset_y) * m))
        return refuse("offset or centre is out of the world's range");
    for (const PhysPoint& p : d.points)
        if (!in_world((p.x + d.offset_x) * m) || !in_world((p.y + d.offset_y) * m))
            return refuse("a point is out of the world's range");
    if (!in_world(d.half_width * m) || !in_world(d.half_height * m) || !in_world(d.radius * m))
        return refuse("a size is out of the world's range");
    // Box2D welds points closer than half a slop; chains need a full slop between neighbours.
    const float weld = 0.5f * b2_linearSlop;

    BuiltShape out;
    switch (d.shape) {
    case ShapeKind::box: {
        // A positive extent can still be too small: with Box2D's default slop of 0.005 m, weld is
        // 0.0025 m, so 0.1 pixel at 0.016 m per pixel (0.0016 m) is refused.
        if (!finite(d.half_width) || !finite(d.half_height) || !finite(d.angle) ||
            d.half_width * m < weld || d.half_height * m < weld)
            return refuse("box half extents must be positive numbers");
        auto s = std::make_unique<b2PolygonShape>();
        // Degrees become radians with the sign kept, unlike a body's angle, which is negated from
        // image_angle.
        s->SetAsBox(float(d.half_width * m), float(d.half_height * m), centre,
                    float(d.angle * b2_pi / 180));
        out.shape = std::move(s);
        break;
    }
    case ShapeKind::circle: {
        if (!finite(d.radius) || d.radius * m < weld)
            return refuse("circle radius must be a positive number");
        auto s = std::make_unique<b2CircleShape>();
        s->m_radius = float(d.radius * m);
        s->m_p = centre;
        out.shape = std::move(s);
        break;
    }
    case ShapeKind::polygon: {
        if (d.points.size() < 3 || d.points.size() > b2_maxPolygonVertices)
            return refuse("a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) +
                          " points, got " + std::to_string(d.points.size()));
        std::vector<b2Vec2> pts;
        for (const PhysPoint& p : d.points) {
            const b2Vec2 v = point(p);
            bool unique = true;
            // The first point of a close group is kept. Squared distances are compared with weld
            // squared, which avoids a square root.
            for (const b2Vec2& q : pts)
                if (b2DistanceSquared(v, q) < weld * weld) unique = false;
            if (unique) pts.push_back(v);
        }
        std::vector<b2Vec2> hull = convex_hull(pts);
        // Merging and the hull can leave fewer than three corners, so the count is tested again
        // before the area.
        if (hull.size() < 3 || area(hull) < 16 * b2_epsilon)
            return refuse("polygon has no area");
        for (std::size_t i = 0; i < hull.size(); ++i)
            if (b2DistanceSquared(hull[i], hull[(i + 1) % hull.size()]) < weld * weld)
                return refuse("polygon has an edge too short to use");
        auto s = std::make_unique<b2PolygonShape>();
        s->Set(hull.data(), int32(hull.size()));
        out.shape = std::move(s);
        break;
    }
    case ShapeKind::edge: {
        if (d.points.size() != 2) return refuse("an edge needs exactly 2 points");
        const b2Vec2 a = point(d.points[0]), b = point(d.points[1]);
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop)
            return refuse("edge points coincide");
        auto s = std::make_unique<b2EdgeShape>();
        // A two-sided edge collides from both sides, while chain segments are one-sided.
        s->SetTwoSided(a, b);
        out.shape = std::move(s);
        break;
    }
    case ShapeKind::chain: {
        const std::size_t n = d.points.size();
        if (n < 2 || (d.loop && n < 3))
            return refuse(d.loop ? "a closed chain needs 3 or more points"
                                 : "a chain needs 2 or more points");
        std::vector<b2Vec2> pts;
        pts.reserve(n);
        for (const PhysPoint& p : d.points) pts.push_back(point(p));
        const float slop2 = b2_linearSlop * b2_linearSlop;
        // Compares neighbours only, so a chain may return to an earlier point. The number reported
        // is the zero-based index of the second point: A, B, B gives 2.
        for (std::size_t i = 1; i < n; ++i)
            if (b2DistanceSquared(pts[i - 1], pts[i]) <= slop2)
                return refuse("chain has repeated point " + std::to_string(i));
        // CreateLoop adds the closing segment itself, so a repeated first point would make it zero
        // length. An open chain may end where it began.
        if (d.loop && b2DistanceSquared(pts.front(), pts.back()) <= slop2)
            return refuse("closed chain repeats its first point at the end");
        auto s = std::make_unique<b2ChainShape>();
        if (d.loop) {
            s->CreateLoop(pts.data(), int32(n));
        } else {
            // Ghost points continue the end segments straight on.
            const b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
            // For points (0,0) and (2,0), prev is (-2,0) and next is (4,0). The minimum of two
            // points keeps both index pairs valid.
            const b2Vec2 next = pts[n - 1] + (pts[n - 1] - pts[n - 2]);
            s->CreateChain(pts.data(), int32(n), prev, next);
        }
        out.shape = std::move(s);
        break;
    }
    }
    return out;
}

}  // namespace rt::physics_detail
