/*
 * Runs a Box2D world at a fixed update rate and ties its bodies and fixtures to game instances
 * through records. advance drives a frame: it removes bodies of gone instances, runs the updates
 * that are due, copies poses back to the instances, then delivers events. The maps own the
 * records, while Box2D user data and the body's fixture list hold raw pointers to them, so a
 * record must stay at its address until its Box2D object is gone. Fixtures arrive through
 * bind_fixture or copy_fixtures, and update_kind then derives the body's type from them.
 */
#include "runtime/kernel/game.h"
#include "runtime/physics/shape_build.h"
#include "runtime/physics/world_internal.h"

#include <algorithm>
#include <limits>

namespace rt {

using physics_detail::deg;
using physics_detail::finite;
using physics_detail::in_world;

// The contact rule: equal non-zero groups decide alone (positive collide, negative never);
// otherwise a pair collides when either instance handles collisions with the other.
class PhysicsWorld::Filter : public b2ContactFilter {
public:
    // Box2D calls this while it pairs fixtures, so it must only answer and not change the world.
    // The user data is the FixtureRec pointer stored when the fixture was created.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        auto* ra = reinterpret_cast<FixtureRec*>(fa->GetUserData().pointer);
        auto* rb = reinterpret_cast<FixtureRec*>(fb->GetUserData().pointer);
        if (!ra || !rb) return b2ContactFilter::ShouldCollide(fa, fb);  // not ours
        // Two fixtures in group 3 collide and two in group -3 don't; groups 3 and 4, or 0 and 0,
        // fall through to the instances.
        if (ra->group == rb->group && ra->group != 0) return ra->group > 0;
        return PhysicsWorld::pair_handled(*ra->body->inst, *rb->body->inst);
    }
};

// An instance can be dead while its body still waits for sweep, so both are tested before either
// is asked.
bool PhysicsWorld::pair_handled(const Instance& a, const Instance& b) {
    if (!a.alive() || !b.alive()) return false;
    return a.handles_collision_with(b) || b.handles_collision_with(a);
}

// Bad settings are replaced in the def_ copy rather than refused, so def() reports the values
// really in use.
PhysicsWorld::PhysicsWorld(Game& game, const WorldDef& def) : game_(game), def_(def) {
    // Written as !(x > 0) because every comparison with NaN is false; a plain x <= 0 would let NaN
    // through.
    if (!(def_.pixel_to_metre > 0) || !finite(def_.pixel_to_metre)) {
        warn("world scale must be a positive number; using 0.016 m per pixel");
        def_.pixel_to_metre = 0.016;
    }
    if (!finite(def_.gravity_x, def_.gravity_y)) def_.gravity_x = 0, def_.gravity_y = 31;
    if (!(def_.updates_per_second > 0) || !finite(def_.updates_per_second))
        def_.updates_per_second = 80;
    def_.velocity_iterations = std::max(1, def_.velocity_iterations);
    def_.position_iterations = std::max(1, def_.position_iterations);
    def_.max_updates_per_frame = std::max(1, def_.max_updates_per_frame);
    world_ = std::make_unique<b2World>(b2Vec2(float(def_.gravity_x), float(def_.gravity_y)));
    world_->SetAllowSleeping(true);
    filter_ = std::make_unique<Filter>();
    // Box2D keeps this raw pointer, so filter_ has to live as long as the world uses it.
    world_->SetContactFilter(filter_.get());
}

// Members are destroyed in reverse order, which would free the filter and the records before
// world_. Resetting the world first lets it go while everything it points to still exists.
PhysicsWorld::~PhysicsWorld() {
    world_.reset();  // frees every body, fixture and joint; the records go after
}

void PhysicsWorld::warn(const std::string& msg) const { game_.log().error("physics: " + msg); }

double PhysicsWorld::frame_rate() const { return game_.room_speed(); }

void PhysicsWorld::set_gravity(double gx, double gy) {
    if (!finite(gx, gy)) return warn("gravity is not a number");
    def_.gravity_x = gx;
    def_.gravity_y = gy;
    world_->SetGravity(b2Vec2(float(gx), float(gy)));
}

// Box2D needs no call here, since the step length is worked out from def_ at each update. Time
// already accumulated is kept.
void PhysicsWorld::set_updates_per_second(double ups) {
    if (!(ups > 0) || !finite(ups)) return warn("updates per second must be above 0");
    def_.updates_per_second = ups;
}

void PhysicsWorld::set_iterations(int velocity, int position) {
    def_.velocity_iterations = std::max(1, velocity);
    def_.position_iterations = std::max(1, position);
}

// --- frame ------------------------------------------------------------------------------

void PhysicsWorld::advance(double seconds) {
    // Cleared before the pause test, so a paused frame reports 0 updates.
    last_frame_updates_ = 0;
    if (paused_) return;
    sweep();
    // A bad or negative time adds nothing, but the rest of the frame still runs.
    if (finite(seconds) && seconds > 0) accumulator_ += seconds;
    const double dt = 1.0 / def_.updates_per_second;
    // A tolerance keeps 80 updates per second at 40 fps from alternating 1 and 3 by rounding.
    const double eps = dt * 1e-6;
    // At 80 updates per second a step is 12.5 ms. Frames of 16.67 ms then run 1, 1 and 2 updates,
    // carrying over 4.17, 8.33 and 0 ms.
    while (accumulator_ + eps >= dt && last_frame_updates_ < def_.max_updates_per_frame) {
        single_update();
        accumulator_ -= dt;
        ++last_frame_updates_;
    }
    // With the default limit of 8, a 0.2 s frame is due 16 updates: 8 run and the other 0.1 s is
    // discarded.
    if (accumulator_ + eps >= dt) accumulator_ = 0;  // too far behind: drop the backlog
    // The tolerance can let an update run a hair early, which leaves a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
    // Above the update rate some frames have no update; touching pairs still report.
    if (last_frame_updates_ == 0) {
        collect_contacts();
        collect_kinematic_contacts();
    }
    // Poses are copied before events go out, so handlers see where the bodies ended up this frame.
    sync_instances();
    dispatch_events();
    // Event handlers may have removed instances; their bodies go now instead of lingering until
    // the next frame.
    sweep();
}

// Contacts are gathered after each update, not once per frame, so a touch that lasts for one
// update of several is not missed.
void PhysicsWorld::single_update() {
    const float dt = float(1.0 / def_.updates_per_second);
    world_->Step(dt, def_.velocity_iterations, def_.position_iterations);
    ++updates_;
    run_follow_joints();
    collect_contacts();
    collect_kinematic_contacts();
}

void PhysicsWorld::sync_instances() {
    const double inv = 1.0 / def_.pixel_to_metre;
    for (auto& [id, r] : bodies_) {
        b2Body* b = r->body;
        // These bodies weren't moved by the update, so the instance keeps its own x, y and angle,
        // including any value game code has set.
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        if (!r->inst->alive()) continue;
        const b2Vec2& p = b->GetPosition();
        r->inst->x = p.x * inv;
        r->inst->y = p.y * inv;
        // Undoes the conversion in ensure_body: a body angle of -pi/2 becomes an image_angle of
        // 90.
        r->inst->image_angle = -b->GetAngle() / deg;
    }
}

// Looks instances up by id because r->inst may no longer point to a live object. Records are
// gathered first, since destroy_rec erases from bodies_ and would break the loop's iterator.
void PhysicsWorld::sweep() {
    std::vector<BodyRec*> gone;
    for (auto& [id, r] : bodies_)
        if (!game_.find(id)) gone.push_back(r.get());
    for (BodyRec* r : gone) destroy_rec(*r);
}

// --- bodies and fixtures ----------------------------------------------------------------

PhysicsWorld::BodyRec* PhysicsWorld::rec(const Instance& inst) const {
    auto it = bodies_.find(inst.id());
    return it == bodies_.end() ? nullptr : it->second.get();
}

bool PhysicsWorld::has_body(const Instance& inst) const { return rec(inst) != nullptr; }

// Returns the existing record untouched, or makes one at the instance's current pose. The result
// is null when that is refused, so callers must check it.
PhysicsWorld::BodyRec* PhysicsWorld::ensure_body(Instance& inst) {
    if (BodyRec* r = rec(inst)) return r;
    if (!inst.alive() || &inst.game() != &game_) {
        warn("cannot make a body for an instance that is gone");
        return nullptr;
    }
    if (!in_world(inst.x, def_.pixel_to_metre) || !in_world(inst.y, def_.pixel_to_metre) ||
        !finite(inst.image_angle)) {
        warn(inst.class_name() + ": position or angle is not a number in the world's range; no body made");
        return nullptr;
    }
    auto r = std::make_unique<BodyRec>();
    r->id = inst.id();
    r->inst = &inst;
    b2BodyDef bd;
    // Starts static; update_kind picks the real type once a fixture is attached.
    bd.type = b2_staticBody;
    bd.position.Set(float(inst.x * def_.pixel_to_metre), float(inst.y * def_.pixel_to_metre));
    bd.angle = float(-inst.image_angle * deg);
    // The record lives on the heap, so moving the unique_ptr into the map below doesn't change
    // this address.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(r.get());
    r->body = world_->CreateBody(&bd);
    BodyRec* out = r.get();
    bodies_[inst.id()] = std::move(r);
    return out;
}

// Any kinematic fixture wins, then any with density above 0, else the body is static. Densities 0
// and 2 make it dynamic; adding a kinematic fixture makes it kinematic.
void PhysicsWorld::update_kind(BodyRec& r) {
    if (r.fixtures.empty()) return;  // an empty body keeps its kind
    bool kinematic = false, dense = false;
    for (const FixtureRec* f : r.fixtures) {
        kinematic |= f->kinematic;
        dense |= f->density > 0;
    }
    const b2BodyType t = kinematic ? b2_kinematicBody : dense ? b2_dynamicBody : b2_staticBody;
    // A change of type makes Box2D drop the body's contacts, wake it and recompute its mass.
    if (r.body->GetType() != t) r.body->SetType(t);
}

FixtureId PhysicsWorld::bind_fixture(Instance& inst, const FixtureDef& d) {
    const std::string who = inst.class_name() + ": fixture refused: ";
    if (!finite(d.density) || d.density < 0 || !finite(d.friction) || d.friction < 0 ||
        !finite(d.restitution) || d.restitution < 0 || !finite(d.linear_damping) ||
        d.linear_damping < 0 || !finite(d.angular_damping) || d.angular_damping < 0) {
        warn(who + "density, friction, restitution and damping must be numbers of 0 or more");
        return no_fixture;
    }
    // Built before ensure_body, so a refused shape doesn't leave an empty body behind.
    physics_detail::BuiltShape built = physics_detail::build_shape(d, def_.pixel_to_metre);
    if (!built.shape) {
        warn(who + built.error);
        return no_fixture;
    }
    BodyRec* r = ensure_body(inst);
    if (!r) return no_fixture;

    auto f = std::make_unique<FixtureRec>();
    // Incremented before use, so ids start at 1 and 0 stays free to mean no fixture.
    f->id = ++next_fixture_;
    f->body = r;
    f->kinematic = d.kinematic;
    f->density = d.density;
    // Box2D stores the group in 16 bits. Clamping keeps the sign, which decides the contact rule:
    // 40000 becomes 32767, where a plain cast would turn it negative.
    f->group = std::clamp(d.group, int(std::numeric_limits<int16>::min()),
                          int(std::numeric_limits<int16>::max()));
    b2FixtureDef fd;
    fd.shape = built.shape.get();
    fd.density = float(d.density);
    fd.friction = float(d.friction);
    fd.restitution = float(d.restitution);
    fd.isSensor = d.sensor;
    fd.filter.groupIndex = int16(f->group);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(f.get());
    f->fixture = r->body->CreateFixture(&fd);
    r->fixtures.push_back(f.get());
    // Must follow the push_back, because the type is worked out from the body's fixture list.
    update_kind(*r);
    // Damping belongs to the body, so the fixture bound last sets it for the whole body.
    r->body->SetLinearDamping(float(d.linear_damping));
    r->body->SetAngularDamping(float(d.angular_damping));
    // Comes after update_kind because a type change wakes the body and would undo a request to
    // start asleep.
    r->body->SetAwake(d.awake);
    const FixtureId id = f->id;
    fixtures_[id] = std::move(f);
    return id;
}

// The Box2D fixture goes first, while its record still exists. Erasing from the map frees f, so
// only r may be used after that.
bool PhysicsWorld::remove_fixture(FixtureId id) {
    auto it = fixtures_.find(id);
    if (it == fixtures_.end()) return false;
    FixtureRec* f = it->second.get();
    BodyRec* r = f->body;
    r->body->DestroyFixture(f->fixture);
    std::erase(r->fixtures, f);
    fixtures_.erase(it);
    // Removing the one dense fixture can turn a dynamic body static. Removing the last fixture
    // leaves an empty body, which is not destroyed.
    update_kind(*r);
    return true;
}

bool PhysicsWorld::fixture_exists(FixtureId id) const { return fixtures_.count(id) != 0; }

// Gives 0 both for no body and for a body without fixtures; has_body tells them apart.
int PhysicsWorld::fixture_count(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r ? int(r->fixtures.size()) : 0;
}

// Returns the clamped group. An unknown id gives 0, the same as a fixture without a group.
int PhysicsWorld::fixture_group(FixtureId id) const {
    auto it = fixtures_.find(id);
    return it == fixtures_.end() ? 0 : it->second->group;
}

// An unknown id fails silently, while a bad value is also logged.
bool PhysicsWorld::set_friction(FixtureId id, double friction) {
    auto it = fixtures_.find(id);
    if (it == fixtures_.end()) return false;
    if (!finite(friction) || friction < 0) {
        warn("friction must be a number of 0 or more");
        return false;
    }
    b2Fixture* fx = it->second->fixture;
    fx->SetFriction(float(friction));
    // Contacts mix friction when they begin; running ones take the new value now.
    for (b2ContactEdge* e = fx->GetBody()->GetContactList(); e; e = e->next)
        if (e->contact->GetFixtureA() == fx || e->contact->GetFixtureB() == fx)
            e->contact->ResetFriction();
    return true;
}

BodyKind PhysicsWorld::body_kind(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    if (!r) return BodyKind::none;
    switch (r->body->GetType()) {
    case b2_staticBody: return BodyKind::static_body;
    case b2_kinematicBody: return BodyKind::kinematic;
    case b2_dynamicBody: return BodyKind::dynamic;
    }
    return BodyKind::none;
}

// Adds to whatever fixtures the target already has and returns how many were copied.
int PhysicsWorld::copy_fixtures(const Instance& from, Instance& to) {
    BodyRec* src = rec(from);
    // Copying onto itself must stop here, since the loop would append to the very list it is
    // walking.
    if (!src || src->fixtures.empty() || &from == &to) return 0;
    BodyRec* dst = ensure_body(to);
    if (!dst) return 0;
    int n = 0;
    for (const FixtureRec* sf : src->fixtures) {
        // The copy carries over the kinematic flag, density and group; id, body and fixture are
        // then replaced with the new ones.
        auto f = std::make_unique<FixtureRec>(*sf);
        f->id = ++next_fixture_;
        f->body = dst;
        const b2Fixture* s = sf->fixture;
        b2FixtureDef fd;
        fd.shape = s->GetShape();  // Box2D clones it
        fd.density = s->GetDensity();
        fd.friction = s->GetFriction();
        fd.restitution = s->GetRestitution();
        fd.isSensor = s->IsSensor();
        fd.filter = s->GetFilterData();
        fd.userData.pointer = reinterpret_cast<uintptr_t>(f.get());
        f->fixture = dst->body->CreateFixture(&fd);
        dst->fixtures.push_back(f.get());
        fixtures_[f->id] = std::move(f);
        ++n;
    }
    // Once is enough, after the whole list is in place.
    update_kind(*dst);
    const b2Body* sb = src->body;
    // These settings overwrite the target's own. Velocity and sleep state are not carried over.
    dst->body->SetLinearDamping(sb->GetLinearDamping());
    dst->body->SetAngularDamping(sb->GetAngularDamping());
    dst->body->SetFixedRotation(sb->IsFixedRotation());
    dst->body->SetEnabled(sb->IsEnabled());
    return n;
}

void PhysicsWorld::destroy_body(const Instance& inst) {
    if (BodyRec* r = rec(inst)) destroy_rec(*r);
}

// Shared teardown for sweep and destroy_body. Joints are dealt with first, because DestroyBody
// also frees the Box2D joints attached to the body.
void PhysicsWorld::destroy_rec(BodyRec& r) {
    forget_joints_of(r);
    for (FixtureRec* f : r.fixtures) fixtures_.erase(f->id);
    world_->DestroyBody(r.body);  // takes its fixtures and Box2D joints with it
    // The map owns r, so this frees it and nothing may touch r afterwards.
    bodies_.erase(r.id);
}

}  // namespace rt
