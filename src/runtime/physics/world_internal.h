// Records behind PhysicsWorld's handles; shared by the physics sources only.
#pragma once

#include "runtime/physics/world.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

namespace rt {

struct PhysicsWorld::BodyRec {
    InstanceId id = no_instance;
    Instance* inst = nullptr;  // valid while the instance lives; sweep() drops dead ones
    b2Body* body = nullptr;
    std::vector<FixtureRec*> fixtures;
    bool kinematic_requested = false;
};

struct PhysicsWorld::FixtureRec {
    FixtureId id = no_fixture;
    b2Fixture* fixture = nullptr;
    BodyRec* body = nullptr;
    bool kinematic = false;
    double density = 0;
    int group = 0;
};

struct PhysicsWorld::JointRec {
    JointId id = no_joint;
    JointKind kind = JointKind::none;
    b2Joint* joint = nullptr;  // null for a follow constraint
    InstanceId a = no_instance, b = no_instance;
    double frequency = 0, damping_ratio = 0;
    // Follow constraint: `follower` rides on `leader` at the anchor, turning with it within
    // the limits (radians of the follower relative to the leader past the reference angle).
    bool follow = false;
    bool follower_is_b = true;
    b2Vec2 local_anchor_leader{0, 0}, local_anchor_follower{0, 0};
    double reference = 0, lower = 0, upper = 0;
    bool limit = false;
    BodyRec* leader = nullptr;
    BodyRec* follower = nullptr;
    // Kept for reading and setting on a follow constraint (it has no motor of its own).
    bool motor = false;
    double motor_speed = 0, max_motor = 0;
};

struct PhysicsWorld::PendingEvent {
    InstanceId ida = no_instance, idb = no_instance;
    CollisionInfo info;  // for a; b gets the normal turned round
    std::uint64_t update = 0;  // the world update the points come from
};

namespace physics_detail {
// Box2D keeps floats: a number beyond this becomes infinity there or loses all meaning.
constexpr double max_number = 1e15;
inline bool finite(double v) { return std::isfinite(v) && std::abs(v) <= max_number; }
inline bool finite(double a, double b) { return finite(a) && finite(b); }
// Positions and sizes in metres stay inside this: far beyond any level, well inside float.
constexpr double max_metres = 1e5;
inline bool in_world(double px, double metre) { return finite(px) && std::abs(px * metre) <= max_metres; }
constexpr double deg = 3.14159265358979323846 / 180.0;
}  // namespace physics_detail

}  // namespace rt
