// Collision events: gathered after each world update, delivered once per pair per frame after
// the frame's updates, when the world is unlocked and handlers may change anything.
#include "runtime/kernel/game.h"
#include "runtime/physics/shape_collide.h"
#include "runtime/physics/world_internal.h"

namespace rt {

void PhysicsWorld::collect_contacts() {
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        auto* fa = reinterpret_cast<FixtureRec*>(c->GetFixtureA()->GetUserData().pointer);
        auto* fb = reinterpret_cast<FixtureRec*>(c->GetFixtureB()->GetUserData().pointer);
        if (!fa || !fb || fa->body == fb->body) continue;
        if (!pair_handled(*fa->body->inst, *fb->body->inst)) continue;  // nobody listens
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        record(*fa->body, *fb->body, wm.points, c->GetManifold()->pointCount, wm.normal);
    }
}

// Box2D makes no contacts between two bodies that are not dynamic, yet a kinematic body (the
// shield) must still meet static ones. Those pairs are found by overlap and reported only.
void PhysicsWorld::collect_kinematic_contacts() {
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_kinematicBody || !b->IsEnabled()) continue;
        auto* br = reinterpret_cast<BodyRec*>(b->GetUserData().pointer);
        if (!br || !br->inst->alive()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            auto* fr = reinterpret_cast<FixtureRec*>(f->GetUserData().pointer);
            if (!fr) continue;
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                physics_detail::for_each_overlap(
                    *world_, f, child, b->GetTransform(), [&](b2Fixture* of, int32 ochild) {
                        b2Body* ob = of->GetBody();
                        if (ob == b || ob->GetType() == b2_dynamicBody) return true;
                        auto* ofr = reinterpret_cast<FixtureRec*>(of->GetUserData().pointer);
                        if (!ofr) return true;
                        // The same rule as real contacts, then only pairs someone listens to.
                        if (fr->group == ofr->group && fr->group < 0) return true;
                        if (!pair_handled(*br->inst, *ofr->body->inst)) return true;
                        physics_detail::Touch t = physics_detail::touch(
                            f, child, b->GetTransform(), of, ochild, ob->GetTransform());
                        if (t.touching) record(*br, *ofr->body, t.points, t.count, t.normal);
                        return true;
                    });
            }
        }
    }
}

void PhysicsWorld::record(BodyRec& a, BodyRec& b, const b2Vec2* points, int count,
                          const b2Vec2& normal) {
    BodyRec* first = &a;
    BodyRec* second = &b;
    float flip = 1;
    if (b.id < a.id) {
        std::swap(first, second);
        flip = -1;
    }
    const auto key = std::make_pair(first->id, second->id);
    auto [it, fresh] = pending_index_.try_emplace(key, pending_.size());
    if (fresh) {
        PendingEvent e;
        e.ida = first->id;
        e.idb = second->id;
        e.update = updates_;
        pending_.push_back(e);
    }
    PendingEvent& e = pending_[it->second];
    // Points come from the latest update in which the pair touched; fixtures of one update add up.
    if (e.update != updates_) {
        e.update = updates_;
        e.info.point_count = 0;
    }
    const double inv = 1.0 / def_.pixel_to_metre;
    for (int i = 0; i < count && e.info.point_count < 2; ++i) {
        e.info.point_x[e.info.point_count] = points[i].x * inv;
        e.info.point_y[e.info.point_count] = points[i].y * inv;
        ++e.info.point_count;
    }
    if (count > 0 || (e.info.normal_x == 0 && e.info.normal_y == 0)) {
        e.info.normal_x = normal.x * flip;
        e.info.normal_y = normal.y * flip;
    }
}

void PhysicsWorld::dispatch_events() {
    if (pending_.empty()) return;
    dispatching_.swap(pending_);
    pending_index_.clear();
    for (const PendingEvent& e : dispatching_) {
        Instance* a = game_.find(e.ida);
        Instance* b = game_.find(e.idb);
        if (!a || !b) continue;
        if (a->handles_collision_with(*b)) a->on_collision(*b, e.info);
        if (!a->alive() || !b->alive()) continue;
        if (b->handles_collision_with(*a)) {
            CollisionInfo flipped = e.info;
            flipped.normal_x = -flipped.normal_x;
            flipped.normal_y = -flipped.normal_y;
            b->on_collision(*a, flipped);
        }
    }
    dispatching_.clear();
}

}  // namespace rt
