// Point and overlap queries and debug outlines. Queries ignore the contact rule.
#include "runtime/kernel/game.h"
#include "runtime/physics/shape_collide.h"
#include "runtime/physics/world_internal.h"

namespace rt {

using physics_detail::deg;
using physics_detail::finite;

namespace {

// An empty list lets any instance through. Null entries are skipped, so a list of nothing but
// nulls matches none.
bool in_classes(const Instance& inst, std::span<const ClassInfo* const> classes) {
    if (classes.empty()) return true;
    for (const ClassInfo* c : classes)
        if (c && inst.is_a(*c)) return true;
    return false;
}

}  // namespace

// Asks what self would touch at another pose without moving its body: xf stands in for the body's
// transform, while other bodies are tested where they are. Returns the first match found, not the
// nearest, or null when self has no body or the pose is not finite.
Instance* PhysicsWorld::overlap(const Instance& self, double x, double y, double rotation,
                                std::span<const ClassInfo* const> classes) const {
    const BodyRec* r = rec(self);
    if (!r || !finite(x, y) || !finite(rotation)) return nullptr;
    const double m = def_.pixel_to_metre;
    const b2Transform xf(b2Vec2(float(x * m), float(y * m)), b2Rot(float(rotation * deg)));
    Instance* hit = nullptr;
    for (const FixtureRec* fr : r->fixtures) {
        const b2Fixture* f = fr->fixture;
        for (int32 child = 0; child < f->GetShape()->GetChildCount() && !hit; ++child) {
            physics_detail::for_each_overlap(*world_, f, child, xf, [&](b2Fixture* of, int32 oc) {
                auto* ofr = reinterpret_cast<FixtureRec*>(of->GetUserData().pointer);
                // Self's own fixtures are still in the world at their real pose and would
                // otherwise count as hits.
                if (!ofr || ofr->body == r) return true;
                Instance* other = game_.find(ofr->body->id);
                if (!other || !in_classes(*other, classes)) return true;
                // The search only offers candidates; this tests the shapes themselves.
                if (!b2TestOverlap(f->GetShape(), child, of->GetShape(), oc, xf,
                                   of->GetBody()->GetTransform()))
                    return true;
                hit = other;
                return false;
            });
        }
        if (hit) break;
    }
    return hit;
}

// TestPoint is false for edges and chains, which have no inside, so only circles and polygons can
// be found here.
Instance* PhysicsWorld::instance_at_point(double x, double y,
                                          std::span<const ClassInfo* const> classes) const {
    if (!finite(x, y)) return nullptr;
    const double m = def_.pixel_to_metre;
    const b2Vec2 p(float(x * m), float(y * m));
    struct Cb : b2QueryCallback {
        const PhysicsWorld* w;
        std::span<const ClassInfo* const> classes;
        b2Vec2 p;
        Instance* hit = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            auto* fr = reinterpret_cast<FixtureRec*>(f->GetUserData().pointer);
            if (!fr || !f->TestPoint(p)) return true;
            Instance* other = w->game_.find(fr->body->id);
            if (!other || !in_classes(*other, classes)) return true;
            hit = other;
            return false;
        }
    } cb;
    cb.w = this;
    cb.classes = classes;
    cb.p = p;
    b2AABB box;
    // The query takes a box, not a point, so p gets a margin of 0.001 metres each way. TestPoint
    // then decides with p itself.
    box.lowerBound = p - b2Vec2(0.001f, 0.001f);
    box.upperBound = p + b2Vec2(0.001f, 0.001f);
    world_->QueryAABB(&cb, box);
    return cb.hit;
}

std::vector<DebugShape> PhysicsWorld::debug_shapes(const Instance& inst) const {
    std::vector<DebugShape> out;
    const BodyRec* r = rec(inst);
    if (!r) return out;
    const double inv = 1.0 / def_.pixel_to_metre;
    const b2Transform& xf = r->body->GetTransform();
    // From the body's frame to room pixels. For an unturned body at (10, 5) metres, the vertex (1,
    // 0) lands at (11, 5), which at pixel_to_metre 0.1 is (110, 50).
    auto px = [&](const b2Vec2& local) {
        const b2Vec2 w = b2Mul(xf, local);
        return PhysPoint{w.x * inv, w.y * inv};
    };
    for (const FixtureRec* fr : r->fixtures) {
        const b2Shape* s = fr->fixture->GetShape();
        DebugShape d;
        switch (s->GetType()) {
        case b2Shape::e_circle: {
            const auto* c = static_cast<const b2CircleShape*>(s);
            d.kind = ShapeKind::circle;
            d.centre = px(c->m_p);
            d.radius = c->m_radius * inv;
            break;
        }
        case b2Shape::e_polygon: {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            d.kind = ShapeKind::polygon;
            // Box2D does not repeat a polygon's first vertex, so the closing line has to be asked
            // for.
            d.loop = true;
            for (int32 i = 0; i < p->m_count; ++i) d.points.push_back(px(p->m_vertices[i]));
            break;
        }
        case b2Shape::e_edge: {
            const auto* e = static_cast<const b2EdgeShape*>(s);
            d.kind = ShapeKind::edge;
            d.points = {px(e->m_vertex1), px(e->m_vertex2)};
            break;
        }
        case b2Shape::e_chain: {
            const auto* c = static_cast<const b2ChainShape*>(s);
            // A loop's vertex list already ends where it began.
            d.kind = ShapeKind::chain;
            for (int32 i = 0; i < c->m_count; ++i) d.points.push_back(px(c->m_vertices[i]));
            break;
        }
        // This continue acts on the for loop, so a shape of another type skips the push_back
        // below.
        default: continue;
        }
        out.push_back(std::move(d));
    }
    return out;
}

// Box2D keeps its earlier decision for a pair already in contact. Refilter marks those contacts to
// be decided again, so call this after a change in what may collide with inst.
void PhysicsWorld::refilter(const Instance& inst) {
    if (const BodyRec* r = rec(inst))
        for (FixtureRec* f : r->fixtures) f->fixture->Refilter();
}

}  // namespace rt
