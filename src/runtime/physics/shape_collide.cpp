#include "runtime/physics/shape_collide.h"

namespace rt::physics_detail {
namespace {

// Edge of a chain or edge shape child; chains keep their ghost points (one-sided as in Box2D).
bool as_edge(const b2Shape* s, int32 child, b2EdgeShape& out) {
    if (s->GetType() == b2Shape::e_edge) {
        out = *static_cast<const b2EdgeShape*>(s);
        return true;
    }
    if (s->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(s)->GetChildEdge(&out, child);
        return true;
    }
    return false;
}

// Manifold with a's shape first; false when Box2D has no routine for the pair.
bool collide(b2Manifold& m, const b2Shape* a, int32 ca, const b2Transform& xa, const b2Shape* b,
             const b2Transform& xb) {
    const auto ta = a->GetType(), tb = b->GetType();
    // Cast only once the type is known: a wrong downcast is undefined even unused.
    auto circle_b = [b] { return static_cast<const b2CircleShape*>(b); };
    auto poly_b = [b] { return static_cast<const b2PolygonShape*>(b); };
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(a), xa, circle_b(), xb);
    } else if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(a), xa, circle_b(), xb);
    } else if (ta == b2Shape::e_polygon && tb == b2Shape::e_polygon) {
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(a), xa, poly_b(), xb);
    } else if (b2EdgeShape e; as_edge(a, ca, e) && tb == b2Shape::e_circle) {
        b2CollideEdgeAndCircle(&m, &e, xa, circle_b(), xb);
    } else if (b2EdgeShape e2; as_edge(a, ca, e2) && tb == b2Shape::e_polygon) {
        b2CollideEdgeAndPolygon(&m, &e2, xa, poly_b(), xb);
    } else {
        return false;
    }
    return true;
}

}  // namespace

Touch touch(const b2Fixture* a, int32 ca, const b2Transform& xa, const b2Fixture* b, int32 cb,
            const b2Transform& xb) {
    Touch t;
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    if (a->IsSensor() || b->IsSensor()) {
        t.touching = b2TestOverlap(sa, ca, sb, cb, xa, xb);
        return t;
    }
    // Box2D's routines want an edge (or chain child) first, then a polygon, then a circle.
    auto rank = [](b2Shape::Type ty) {
        return ty == b2Shape::e_edge || ty == b2Shape::e_chain ? 0 : ty == b2Shape::e_polygon ? 1 : 2;
    };
    const bool flip = rank(sa->GetType()) > rank(sb->GetType());
    b2Manifold m;
    bool ok = flip ? collide(m, sb, cb, xb, sa, xa) : collide(m, sa, ca, xa, sb, xb);
    if (!ok) {
        t.touching = b2TestOverlap(sa, ca, sb, cb, xa, xb);  // edge against edge: no points
        return t;
    }
    if (m.pointCount == 0) return t;
    b2WorldManifold wm;
    if (flip) wm.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
    else wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
    t.touching = true;
    t.count = m.pointCount;
    for (int i = 0; i < m.pointCount; ++i) t.points[i] = wm.points[i];
    t.normal = flip ? -wm.normal : wm.normal;
    return t;
}

}  // namespace rt::physics_detail
