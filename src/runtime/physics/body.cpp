// Body state in the game's units: room pixels, degrees (physics sense), pixels per frame.
#include "runtime/kernel/game.h"
#include "runtime/physics/world_internal.h"

namespace rt {

using physics_detail::deg;
using physics_detail::finite;
using physics_detail::in_world;

namespace {

// A teleported body may have others resting on it; they must notice.
void wake_touching(b2Body* b) {
    // Box2D puts an untouched body to sleep, and moving a neighbour by hand does not wake it. The
    // contact list still holds the pairs from before the move, so bodies left behind at the old
    // place wake and can fall.
    b->SetAwake(true);
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

}  // namespace

void PhysicsWorld::set_position(Instance& inst, double x, double y) {
    // Both coordinates are checked before anything is written, so a refused move leaves the
    // instance and its body as they were.
    if (!in_world(x, def_.pixel_to_metre) || !in_world(y, def_.pixel_to_metre))
        return warn(inst.class_name() + ": position is not a number in the world's range");
    inst.x = x;
    inst.y = y;
    if (BodyRec* r = rec(inst)) {
        const double m = def_.pixel_to_metre;
        // The transform is set as a whole, so the current angle is passed back in to keep it.
        r->body->SetTransform(b2Vec2(float(x * m), float(y * m)), r->body->GetAngle());
        wake_touching(r->body);
    }
}

PhysPoint PhysicsWorld::position(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    // Without a body the instance's own fields are the position, which matches set_position()
    // writing them in either case.
    if (!r) return {inst.x, inst.y};
    const b2Vec2& p = r->body->GetPosition();
    return {p.x / def_.pixel_to_metre, p.y / def_.pixel_to_metre};
}

void PhysicsWorld::set_rotation(Instance& inst, double degrees) {
    if (!finite(degrees)) return warn(inst.class_name() + ": rotation is not a number");
    // The sprite angle runs opposite to the physics angle: 30 degrees here gives an image_angle of
    // -30, and rotation() negates it back when there is no body.
    inst.image_angle = -degrees;
    if (BodyRec* r = rec(inst)) {
        r->body->SetTransform(r->body->GetPosition(), float(degrees * deg));
        wake_touching(r->body);
    }
}

double PhysicsWorld::rotation(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r ? r->body->GetAngle() / deg : -inst.image_angle;
}

void PhysicsWorld::set_velocity(Instance& inst, double vx, double vy) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (!finite(vx, vy)) return warn(inst.class_name() + ": velocity is not a number");
    // Pixels per frame times frames per second times metres per pixel gives metres per second. At
    // 60 frames per second and 0.02 metres per pixel, 4 pixels per frame become 4.8.
    const double k = frame_rate() * def_.pixel_to_metre;
    r->body->SetLinearVelocity(b2Vec2(float(vx * k), float(vy * k)));
    // Box2D wakes a body by itself only for a velocity other than zero, so this line covers the
    // zero case.
    r->body->SetAwake(true);
}

void PhysicsWorld::set_velocity_x(Instance& inst, double vx) {
    // Reads the other axis back in pixels per frame, the unit set_velocity() expects;
    // velocity_per_second() would scale it by the frame rate twice.
    set_velocity(inst, vx, velocity(inst).y);
}

void PhysicsWorld::set_velocity_y(Instance& inst, double vy) {
    set_velocity(inst, velocity(inst).x, vy);
}

PhysPoint PhysicsWorld::velocity(const Instance& inst) const {
    const PhysPoint v = velocity_per_second(inst);
    const double fps = frame_rate();
    return {v.x / fps, v.y / fps};
}

PhysPoint PhysicsWorld::velocity_per_second(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    if (!r) return {};
    const b2Vec2& v = r->body->GetLinearVelocity();
    return {v.x / def_.pixel_to_metre, v.y / def_.pixel_to_metre};
}

double PhysicsWorld::speed(const Instance& inst) const {
    const PhysPoint v = velocity(inst);
    return std::hypot(v.x, v.y);
}

double PhysicsWorld::direction(const Instance& inst) const {
    const PhysPoint v = velocity(inst);
    if (v.x == 0 && v.y == 0) return 0;
    // Room y grows downwards, so it is negated to make angles run counter-clockwise from the
    // right. Moving up, (0, -3), gives 90; moving down, (0, 3), gives -90, which the next line
    // turns into 270.
    double d = std::atan2(-v.y, v.x) / deg;
    return d < 0 ? d + 360 : d;
}

// Takes degrees per second, unlike set_velocity(), which works per frame; the frame rate plays no
// part here.
void PhysicsWorld::set_angular_velocity(Instance& inst, double dps) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (!finite(dps)) return warn(inst.class_name() + ": angular velocity is not a number");
    r->body->SetAngularVelocity(float(dps * deg));
    r->body->SetAwake(true);
}

double PhysicsWorld::angular_velocity(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r ? r->body->GetAngularVelocity() / deg : 0;
}

void PhysicsWorld::apply_force(Instance& inst, double px, double py, double fx, double fy) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (!finite(px, py) || !finite(fx, fy)) return warn(inst.class_name() + ": force is not a number");
    const double m = def_.pixel_to_metre;
    // Only the point is converted from room pixels; the force goes to Box2D in its own units. A
    // point away from the mass centre also turns the body.
    r->body->ApplyForce(b2Vec2(float(fx), float(fy)), b2Vec2(float(px * m), float(py * m)), true);
}

void PhysicsWorld::apply_impulse(Instance& inst, double px, double py, double ix, double iy) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (!finite(px, py) || !finite(ix, iy))
        return warn(inst.class_name() + ": impulse is not a number");
    const double m = def_.pixel_to_metre;
    // Changes the velocity at once, where apply_force() acts over the next world step. The last
    // argument wakes a sleeping body, which would otherwise ignore the impulse.
    r->body->ApplyLinearImpulse(b2Vec2(float(ix), float(iy)), b2Vec2(float(px * m), float(py * m)),
                                true);
}

void PhysicsWorld::set_active(Instance& inst, bool on) {
    if (BodyRec* r = rec(inst)) {
        r->body->SetEnabled(on);
        // Enabling does not wake a body that was asleep when it was disabled.
        if (on) r->body->SetAwake(true);
    }
}

bool PhysicsWorld::active(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r && r->body->IsEnabled();
}

void PhysicsWorld::set_awake(Instance& inst, bool on) {
    if (BodyRec* r = rec(inst)) r->body->SetAwake(on);
}

bool PhysicsWorld::awake(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r && r->body->IsAwake();
}

void PhysicsWorld::set_fixed_rotation(Instance& inst, bool fixed) {
    if (BodyRec* r = rec(inst)) {
        // When the flag changes, Box2D zeroes the spin and recomputes the mass from the fixtures,
        // so values given to set_mass() earlier are replaced.
        r->body->SetFixedRotation(fixed);
        r->body->SetAwake(true);
    }
}

void PhysicsWorld::set_linear_damping(Instance& inst, double d) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (!finite(d) || d < 0) return warn(inst.class_name() + ": damping must be 0 or more");
    r->body->SetLinearDamping(float(d));
}

double PhysicsWorld::linear_damping(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r ? r->body->GetLinearDamping() : 0;
}

void PhysicsWorld::set_angular_damping(Instance& inst, double d) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (!finite(d) || d < 0) return warn(inst.class_name() + ": damping must be 0 or more");
    r->body->SetAngularDamping(float(d));
}

double PhysicsWorld::angular_damping(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r ? r->body->GetAngularDamping() : 0;
}

void PhysicsWorld::set_mass(Instance& inst, const MassDef& md) {
    BodyRec* r = rec(inst);
    if (!r) return;
    if (r->body->GetType() != b2_dynamicBody)
        return warn(inst.class_name() + ": only a dynamic body takes mass data");
    // A negative inertia passes on purpose: it asks for the present one to be kept.
    if (!finite(md.mass) || md.mass <= 0 || !finite(md.centre_x, md.centre_y) || !finite(md.inertia))
        return warn(inst.class_name() + ": mass must be above 0 and every value a number");
    b2Body* b = r->body;
    const double m = def_.pixel_to_metre;
    const b2Vec2 c(float(md.centre_x * m), float(md.centre_y * m));
    double ic = md.inertia;
    // Must be read before SetMassData() below overwrites the mass and centre it is worked out
    // from.
    if (ic < 0) ic = inertia(inst);  // keep the fixtures' rotational inertia about the centre
    b2MassData data;
    data.mass = float(md.mass);
    data.center = c;
    // Box2D takes the inertia about the body origin and asserts it stays above the part
    // carried by the mass's offset; a body without inertia simply does not turn.
    const double about_origin = ic + md.mass * double(b2Dot(c, c));
    // With mass 2, centre (0.5, 0) in metres and inertia 1 about the centre, the offset carries 2
    // * 0.25 = 0.5, so Box2D gets 1.5. The test repeats the subtraction in float because a tiny
    // inertia can vanish in rounding, and then 0 is passed.
    data.I = ic > 0 && float(about_origin) - float(md.mass) * b2Dot(c, c) > 0 ? float(about_origin) : 0;
    b->SetMassData(&data);
    b->SetAwake(true);
}

double PhysicsWorld::mass(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    return r ? r->body->GetMass() : 0;
}

double PhysicsWorld::inertia(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    if (!r) return 0;
    const b2Body* b = r->body;
    const b2Vec2 c = b->GetLocalCenter();
    // GetInertia() is about the body origin, so the offset's share is taken off to get the value
    // about the mass centre: 1.5 - 2 * 0.25 = 1. Rounding could leave a result just below 0, which
    // set_mass() would take as a request to keep the inertia, hence the clamp.
    return std::max(0.0, double(b->GetInertia()) - double(b->GetMass()) * b2Dot(c, c));
}

PhysPoint PhysicsWorld::mass_centre(const Instance& inst) const {
    const BodyRec* r = rec(inst);
    if (!r) return {inst.x, inst.y};
    // The mass centre differs from position(), which is the body origin, when the mass is not
    // centred on that origin.
    const b2Vec2& c = r->body->GetWorldCenter();
    return {c.x / def_.pixel_to_metre, c.y / def_.pixel_to_metre};
}

}  // namespace rt
