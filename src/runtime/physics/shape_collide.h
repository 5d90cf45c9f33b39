// Shape-level contact tests outside the world's own contacts: broad-phase overlap by child
// proxy, and a manifold between two fixture children at given transforms.
#pragma once

#include <box2d/box2d.h>

namespace rt::physics_detail {

// Calls f(fixture, child) for every proxy in the broad phase whose fat box overlaps the box of
// `fixture`'s child `child` placed at `xf`; f returns false to stop.
template <class F>
void for_each_overlap(const b2World& world, const b2Fixture* fixture, int32 child,
                      const b2Transform& xf, F&& f) {
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, xf, child);
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    struct Cb {
        const b2BroadPhase& bp;
        F& f;
        bool QueryCallback(int32 proxy) {
            auto* p = static_cast<b2FixtureProxy*>(bp.GetUserData(proxy));
            return f(p->fixture, p->childIndex);
        }
    } cb{bp, f};
    bp.Query(&cb, box);
}

struct Touch {
    bool touching = false;
    b2Vec2 points[b2_maxManifoldPoints];
    int count = 0;
    b2Vec2 normal{0, 0};  // from a towards b
};

// Do two fixture children touch, and where. Sensors touch by overlap and have no points.
Touch touch(const b2Fixture* a, int32 ca, const b2Transform& xa, const b2Fixture* b, int32 cb,
            const b2Transform& xb);

}  // namespace rt::physics_detail
