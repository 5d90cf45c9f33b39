// Joints over Box2D's, plus the follow constraint that carries a kinematic body on a dynamic
// one (a Box2D joint would give the kinematic side infinite mass and pin the dynamic body).
#include "runtime/kernel/game.h"
#include "runtime/physics/world_internal.h"

#include <algorithm>

namespace rt {

using physics_detail::deg;
using physics_detail::finite;

namespace {

// The squared length must pass 1e-12, a length of 0.000001, so that unit() never divides by 0.
bool valid_axis(double x, double y) { return finite(x, y) && (x * x + y * y) > 1e-12; }

b2Vec2 unit(double x, double y) {
    const double l = std::hypot(x, y);
    return b2Vec2(float(x / l), float(y / l));
}

// Spring constants from a frequency and damping ratio, for the bodies as they are now.
void linear_spring(float& k, float& c, double hz, double ratio, const b2Body* a, const b2Body* b) {
    // Box2D takes stiffness and damping, not hertz, and zero for both means no spring. Otherwise
    // the result scales with mass: bodies of 3 and 6 kg act as 3 * 6 / 9 = 2 kg, so 1 hertz at
    // ratio 0.7 gives k = 2 * 6.283 * 6.283, about 79, and c = 2 * 2 * 0.7 * 6.283, about 17.6.
    k = c = 0;
    if (hz > 0) b2LinearStiffness(k, c, float(hz), float(ratio), a, b);
}

// Like linear_spring, but worked out from rotational inertia, since a weld's spring acts on the
// angle. Zero stiffness makes a weld rigid in angle, not loose.
void angular_spring(float& k, float& c, double hz, double ratio, const b2Body* a, const b2Body* b) {
    k = c = 0;
    if (hz > 0) b2AngularStiffness(k, c, float(hz), float(ratio), a, b);
}

template <class Rec, class BodyRec>
std::unique_ptr<Rec> new_record(JointKind kind, const BodyRec* a, const BodyRec* b) {
    auto j = std::make_unique<Rec>();
    j->kind = kind;
    j->a = a->id;
    j->b = b->id;
    return j;
}

}  // namespace

// The first check of each create function. ra and rb may be null after a refusal; after true they
// are two different bodies.
bool PhysicsWorld::joint_bodies(Instance* a, Instance* b, BodyRec*& ra, BodyRec*& rb,
                                const char* what) {
    ra = a ? rec(*a) : nullptr;
    rb = b ? rec(*b) : nullptr;
    if (!ra || !rb) {
        warn(std::string(what) + " joint refused: both instances need a body");
        return false;
    }
    if (ra == rb) {
        warn(std::string(what) + " joint refused: a body cannot be joined to itself");
        return false;
    }
    return true;
}

// Takes ownership of the record. The counter goes up before use, so one that starts at 0 never
// hands out no_joint.
JointId PhysicsWorld::add_joint(std::unique_ptr<JointRec> j) {
    j->id = ++next_joint_;
    // Moving the unique_ptr into the map does not move the record, so this pointer and the one in
    // follow_joints_ hold until the map entry is erased. forget_joints_of reads this one back.
    if (j->joint) j->joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(j.get());
    if (j->follow) follow_joints_.push_back(j.get());
    const JointId id = j->id;
    joints_[id] = std::move(j);
    return id;
}

PhysicsWorld::JointRec* PhysicsWorld::joint(JointId j) const {
    auto it = joints_.find(j);
    return it == joints_.end() ? nullptr : it->second.get();
}

JointId PhysicsWorld::create_wheel_joint(const WheelJointDef& d) {
    BodyRec *ra, *rb;
    if (!joint_bodies(d.a, d.b, ra, rb, "wheel")) return no_joint;
    if (!finite(d.anchor_x, d.anchor_y) || !valid_axis(d.axis_x, d.axis_y) ||
        !finite(d.motor_speed, d.max_motor_torque) || !finite(d.frequency, d.damping_ratio)) {
        warn("wheel joint refused: anchor, axis, motor and spring must be numbers, the axis not 0");
        return no_joint;
    }
    const double m = def_.pixel_to_metre;
    b2WheelJointDef jd;
    // Initialize stores the anchor and axis in the bodies' own frames from their present poses, so
    // both must be in place by now. With pixel_to_metre 0.1 an anchor of (320, 200) becomes (32,
    // 20) metres.
    jd.Initialize(ra->body, rb->body, b2Vec2(float(d.anchor_x * m), float(d.anchor_y * m)),
                  unit(d.axis_x, d.axis_y));
    jd.enableMotor = d.motor;
    jd.motorSpeed = float(d.motor_speed);
    jd.maxMotorTorque = float(std::max(0.0, d.max_motor_torque));
    jd.collideConnected = d.collide_connected;
    linear_spring(jd.stiffness, jd.damping, d.frequency, d.damping_ratio, ra->body, rb->body);
    auto j = new_record<JointRec>(JointKind::wheel, ra, rb);
    j->frequency = d.frequency;
    j->damping_ratio = d.damping_ratio;
    j->joint = world_->CreateJoint(&jd);
    return add_joint(std::move(j));
}

// Makes a Box2D hinge or, for one kinematic and one dynamic body, a follow record that
// run_follow_joints works out by hand.
JointId PhysicsWorld::create_revolute_joint(const RevoluteJointDef& d) {
    BodyRec *ra, *rb;
    if (!joint_bodies(d.a, d.b, ra, rb, "revolute")) return no_joint;
    if (!finite(d.anchor_x, d.anchor_y) || !finite(d.lower, d.upper) ||
        !finite(d.motor_speed, d.max_motor_torque)) {
        warn("revolute joint refused: anchor, limits and motor must be numbers");
        return no_joint;
    }
    double lower = d.lower, upper = d.upper;
    // Both std::clamp in run_follow_joints and Box2D need lower <= upper.
    if (lower > upper) {
        warn("revolute joint: lower limit above upper; using them the other way round");
        std::swap(lower, upper);
    }
    const double m = def_.pixel_to_metre;
    const b2Vec2 anchor(float(d.anchor_x * m), float(d.anchor_y * m));
    auto j = new_record<JointRec>(JointKind::revolute, ra, rb);
    j->lower = lower * deg;
    j->upper = upper * deg;
    j->limit = d.limit;
    j->motor = d.motor;
    j->motor_speed = d.motor_speed;
    j->max_motor = d.max_motor_torque;
    const b2BodyType ta = ra->body->GetType(), tb = rb->body->GetType();
    if ((ta == b2_kinematicBody && tb == b2_dynamicBody) ||
        (tb == b2_kinematicBody && ta == b2_dynamicBody)) {
        j->follow = true;
        j->follower_is_b = tb == b2_kinematicBody;
        j->leader = j->follower_is_b ? ra : rb;
        j->follower = j->follower_is_b ? rb : ra;
        // One world point is stored in each body's own frame. Bringing the two local anchors
        // together later puts the follower in its place, however the leader has moved.
        j->local_anchor_leader = j->leader->body->GetLocalPoint(anchor);
        j->local_anchor_follower = j->follower->body->GetLocalPoint(anchor);
        // The angle of b less that of a at creation, whichever follows, is the zero for the
        // limits. Bodies a at 10 and b at 40 degrees give 30, so limits of -5 to 5 keep b 25 to 35
        // degrees ahead of a.
        j->reference = rb->body->GetAngle() - ra->body->GetAngle();
        return add_joint(std::move(j));
    }
    b2RevoluteJointDef jd;
    jd.Initialize(ra->body, rb->body, anchor);
    jd.enableLimit = d.limit;
    jd.lowerAngle = float(lower * deg);
    jd.upperAngle = float(upper * deg);
    jd.enableMotor = d.motor;
    jd.motorSpeed = float(d.motor_speed);
    jd.maxMotorTorque = float(std::max(0.0, d.max_motor_torque));
    jd.collideConnected = d.collide_connected;
    j->joint = world_->CreateJoint(&jd);
    return add_joint(std::move(j));
}

JointId PhysicsWorld::create_prismatic_joint(const PrismaticJointDef& d) {
    BodyRec *ra, *rb;
    if (!joint_bodies(d.a, d.b, ra, rb, "prismatic")) return no_joint;
    if (!finite(d.anchor_x, d.anchor_y) || !valid_axis(d.axis_x, d.axis_y) ||
        !finite(d.lower, d.upper) || !finite(d.motor_speed, d.max_motor_force)) {
        warn("prismatic joint refused: anchor, axis, limits and motor must be numbers, the axis not 0");
        return no_joint;
    }
    double lower = d.lower, upper = d.upper;
    if (lower > upper) {
        warn("prismatic joint: lower limit above upper; using them the other way round");
        std::swap(lower, upper);
    }
    const double m = def_.pixel_to_metre;
    b2PrismaticJointDef jd;
    jd.Initialize(ra->body, rb->body, b2Vec2(float(d.anchor_x * m), float(d.anchor_y * m)),
                  unit(d.axis_x, d.axis_y));
    jd.enableLimit = d.limit;
    // Limits count from the pose at creation, where the translation is 0. With pixel_to_metre 0.1,
    // limits of -50 and 50 pixels become -5 and 5 metres.
    jd.lowerTranslation = float(lower * m);
    jd.upperTranslation = float(upper * m);
    jd.enableMotor = d.motor;
    jd.motorSpeed = float(d.motor_speed * m);
    jd.maxMotorForce = float(std::max(0.0, d.max_motor_force));
    jd.collideConnected = d.collide_connected;
    auto j = new_record<JointRec>(JointKind::prismatic, ra, rb);
    j->joint = world_->CreateJoint(&jd);
    return add_joint(std::move(j));
}

JointId PhysicsWorld::create_weld_joint(const WeldJointDef& d) {
    BodyRec *ra, *rb;
    if (!joint_bodies(d.a, d.b, ra, rb, "weld")) return no_joint;
    if (!finite(d.anchor_x, d.anchor_y) || !finite(d.reference_angle) ||
        !finite(d.frequency, d.damping_ratio)) {
        warn("weld joint refused: anchor, angle and spring must be numbers");
        return no_joint;
    }
    const double m = def_.pixel_to_metre;
    b2WeldJointDef jd;
    jd.Initialize(ra->body, rb->body, b2Vec2(float(d.anchor_x * m), float(d.anchor_y * m)));
    // Must follow Initialize, which fills in the bodies' present angle difference. The joint
    // drives b to the angle set here: at 0, a b that starts 30 degrees off is pulled into line
    // with a.
    jd.referenceAngle = float(d.reference_angle * deg);
    jd.collideConnected = d.collide_connected;
    angular_spring(jd.stiffness, jd.damping, d.frequency, d.damping_ratio, ra->body, rb->body);
    auto j = new_record<JointRec>(JointKind::weld, ra, rb);
    j->frequency = d.frequency;
    j->damping_ratio = d.damping_ratio;
    j->joint = world_->CreateJoint(&jd);
    return add_joint(std::move(j));
}

bool PhysicsWorld::joint_exists(JointId j) const { return joint(j) != nullptr; }

JointKind PhysicsWorld::joint_kind(JointId j) const {
    const JointRec* r = joint(j);
    return r ? r->kind : JointKind::none;
}

void PhysicsWorld::delete_joint(JointId id) {
    auto it = joints_.find(id);
    if (it == joints_.end()) return;
    JointRec* j = it->second.get();
    if (j->joint) world_->DestroyJoint(j->joint);
    if (j->follow) {
        // A kinematic body keeps whatever velocity it was last given; let go, it stays put.
        j->follower->body->SetLinearVelocity(b2Vec2(0, 0));
        j->follower->body->SetAngularVelocity(0);
    }
    // The raw pointer leaves the list first, since erasing the map entry frees the record.
    std::erase(follow_joints_, j);
    joints_.erase(it);
}

// Drops the joint records that touch r. It must run while r's body exists, because it walks the
// body's joint list. Follow joints are not in that list and are matched by record. Ids are
// gathered first, as erasing changes follow_joints_, which the second loop reads.
void PhysicsWorld::forget_joints_of(BodyRec& r) {
    std::vector<JointId> gone;
    for (b2JointEdge* e = r.body->GetJointList(); e; e = e->next)
        if (auto* j = reinterpret_cast<JointRec*>(e->joint->GetUserData().pointer))
            gone.push_back(j->id);
    for (JointRec* j : follow_joints_)
        if (j->leader == &r || j->follower == &r) gone.push_back(j->id);
    for (JointId id : gone) {
        auto it = joints_.find(id);
        if (it == joints_.end()) continue;
        std::erase(follow_joints_, it->second.get());
        joints_.erase(it);  // Box2D destroys its own joints with the body
    }
}

// Settles each follower's angle, then its position, then its velocity, from the leader's current
// state. Only the follower is written to, so the leader feels no pull. If two joints share a
// follower, the later one in the list wins.
void PhysicsWorld::run_follow_joints() {
    for (JointRec* j : follow_joints_) {
        b2Body* lead = j->leader->body;
        b2Body* fol = j->follower->body;
        const double la = lead->GetAngle();
        // The follower keeps its own world angle (it hangs loose) within the limits.
        const double sign = j->follower_is_b ? 1 : -1;
        // sign makes this b less a whichever body follows, so the limits mean the same both ways.
        // Say b follows, the reference is 0 and the limits are -45 to 45 degrees: a leader at 60
        // and a follower at 0 give free_rel -60, rel -45 and fa = 60 - 45 = 15, so the follower is
        // dragged round to 15.
        const double free_rel = sign * (fol->GetAngle() - la) - j->reference;
        const double rel = j->limit ? std::clamp(free_rel, j->lower, j->upper) : free_rel;
        // Between its limits it keeps its world angle; at a limit the leader turns it.
        const bool held = j->limit && (rel != free_rel || j->lower == j->upper);
        const double fa = la + sign * (j->reference + rel);
        const b2Vec2 anchor = b2Mul(lead->GetTransform(), j->local_anchor_leader);
        const b2Rot q{float(fa)};
        // Subtracting the follower's anchor, turned by its new angle, gives the origin at which
        // both anchors meet. The angle therefore has to be settled first.
        const b2Vec2 pos = anchor - b2Mul(q, j->local_anchor_follower);
        fol->SetTransform(pos, float(fa));
        // Its velocity is the leader's at that point, so it reads and pushes like a part of it.
        const b2Vec2 r = pos - lead->GetWorldCenter();
        // Box2D's linear velocity is that of the centre of mass, so r is measured from there. With
        // an angular velocity of 2 and r = (3, 0), the cross product adds (0, 6).
        fol->SetLinearVelocity(lead->GetLinearVelocity() + b2Cross(lead->GetAngularVelocity(), r));
        fol->SetAngularVelocity(held ? lead->GetAngularVelocity() : 0);
    }
}

// dynamic_cast of a null pointer gives null, so for a follow joint this and the setters below
// change only the record. run_follow_joints reads the limits from it but no motor field.
void PhysicsWorld::set_motor_enabled(JointId id, bool on) {
    JointRec* j = joint(id);
    if (!j) return;
    j->motor = on;
    if (auto* w = dynamic_cast<b2WheelJoint*>(j->joint)) w->EnableMotor(on);
    else if (auto* r = dynamic_cast<b2RevoluteJoint*>(j->joint)) r->EnableMotor(on);
    else if (auto* p = dynamic_cast<b2PrismaticJoint*>(j->joint)) p->EnableMotor(on);
}

void PhysicsWorld::set_motor_speed(JointId id, double speed) {
    JointRec* j = joint(id);
    if (!j) return;
    if (!finite(speed)) return warn("motor speed is not a number");
    // The record keeps the caller's unit, which motor_speed() returns as it is. Only the slider's
    // own copy is scaled: 50 pixels per second at pixel_to_metre 0.1 is 5 metres per second.
    j->motor_speed = speed;
    if (auto* w = dynamic_cast<b2WheelJoint*>(j->joint)) w->SetMotorSpeed(float(speed));
    else if (auto* r = dynamic_cast<b2RevoluteJoint*>(j->joint)) r->SetMotorSpeed(float(speed));
    else if (auto* p = dynamic_cast<b2PrismaticJoint*>(j->joint))
        p->SetMotorSpeed(float(speed * def_.pixel_to_metre));
}

double PhysicsWorld::motor_speed(JointId id) const {
    const JointRec* j = joint(id);
    return j ? j->motor_speed : 0;
}

void PhysicsWorld::set_max_motor(JointId id, double v) {
    JointRec* j = joint(id);
    if (!j) return;
    if (!finite(v) || v < 0) return warn("motor torque or force must be a number of 0 or more");
    j->max_motor = v;
    if (auto* w = dynamic_cast<b2WheelJoint*>(j->joint)) w->SetMaxMotorTorque(float(v));
    else if (auto* r = dynamic_cast<b2RevoluteJoint*>(j->joint)) r->SetMaxMotorTorque(float(v));
    else if (auto* p = dynamic_cast<b2PrismaticJoint*>(j->joint)) p->SetMaxMotorForce(float(v));
}

// Works the constants out anew from the bodies' present mass and inertia. A frequency of 0 lets a
// wheel slide freely but makes a weld rigid; kinds without a spring only have their record
// changed.
void PhysicsWorld::set_spring(JointId id, double hz, double ratio) {
    JointRec* j = joint(id);
    if (!j) return;
    if (!finite(hz, ratio) || hz < 0 || ratio < 0)
        return warn("spring frequency and damping ratio must be numbers of 0 or more");
    j->frequency = hz;
    j->damping_ratio = ratio;
    float k, c;
    if (auto* w = dynamic_cast<b2WheelJoint*>(j->joint)) {
        linear_spring(k, c, hz, ratio, w->GetBodyA(), w->GetBodyB());
        w->SetStiffness(k);
        w->SetDamping(c);
    } else if (auto* wj = dynamic_cast<b2WeldJoint*>(j->joint)) {
        angular_spring(k, c, hz, ratio, wj->GetBodyA(), wj->GetBodyB());
        wj->SetStiffness(k);
        wj->SetDamping(c);
    }
}

void PhysicsWorld::set_limits(JointId id, double lower, double upper) {
    JointRec* j = joint(id);
    if (!j) return;
    if (!finite(lower, upper)) return warn("joint limits are not numbers");
    if (lower > upper) {
        warn("joint limits: lower above upper; using them the other way round");
        std::swap(lower, upper);
    }
    const double m = def_.pixel_to_metre;
    // Chosen by kind, not by cast, so that a follow joint, which has no Box2D joint, still gets
    // its new limits in radians. Slider and wheel limits are lengths and go to Box2D alone.
    if (j->kind == JointKind::revolute) {
        j->lower = lower * deg;
        j->upper = upper * deg;
        if (auto* r = dynamic_cast<b2RevoluteJoint*>(j->joint))
            r->SetLimits(float(lower * deg), float(upper * deg));
    } else if (auto* p = dynamic_cast<b2PrismaticJoint*>(j->joint)) {
        p->SetLimits(float(lower * m), float(upper * m));
    } else if (auto* w = dynamic_cast<b2WheelJoint*>(j->joint)) {
        w->SetLimits(float(lower * m), float(upper * m));
    }
}

void PhysicsWorld::set_limit_enabled(JointId id, bool on) {
    JointRec* j = joint(id);
    if (!j) return;
    j->limit = on;
    if (auto* r = dynamic_cast<b2RevoluteJoint*>(j->joint)) r->EnableLimit(on);
    else if (auto* p = dynamic_cast<b2PrismaticJoint*>(j->joint)) p->EnableLimit(on);
    else if (auto* w = dynamic_cast<b2WheelJoint*>(j->joint)) w->EnableLimit(on);
}

double PhysicsWorld::joint_translation(JointId id) const {
    const JointRec* j = joint(id);
    if (!j) return 0;
    double t = 0;
    if (auto* w = dynamic_cast<const b2WheelJoint*>(j->joint)) t = w->GetJointTranslation();
    else if (auto* p = dynamic_cast<const b2PrismaticJoint*>(j->joint)) t = p->GetJointTranslation();
    return t / def_.pixel_to_metre;
}

double PhysicsWorld::joint_angle(JointId id) const {
    const JointRec* j = joint(id);
    if (!j) return 0;
    if (j->follow) {
        // Puts the two bodies back in the definition's order, so the sign agrees with a Box2D
        // hinge whichever body follows, and the angle at creation reads 0.
        const double a = j->follower_is_b ? j->leader->body->GetAngle() : j->follower->body->GetAngle();
        const double b = j->follower_is_b ? j->follower->body->GetAngle() : j->leader->body->GetAngle();
        return (b - a - j->reference) / deg;
    }
    if (auto* r = dynamic_cast<const b2RevoluteJoint*>(j->joint)) return r->GetJointAngle() / deg;
    return 0;
}

PhysPoint PhysicsWorld::joint_anchor(JointId id) const {
    const JointRec* j = joint(id);
    if (!j) return {};
    b2Vec2 p;
    if (j->follow) p = b2Mul(j->leader->body->GetTransform(), j->local_anchor_leader);
    else p = j->joint->GetAnchorA();
    return {p.x / def_.pixel_to_metre, p.y / def_.pixel_to_metre};
}

}  // namespace rt
