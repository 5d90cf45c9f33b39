// Joint definitions. Anchors are room pixels; angles are degrees in the physics sense
// (clockwise on screen); springs are given as a frequency and a damping ratio.
#pragma once

#include <cstdint>

namespace rt {

class Instance;

using JointId = std::uint64_t;  // 0: no joint
inline constexpr JointId no_joint = 0;

enum class JointKind { none, wheel, revolute, prismatic, weld };

// Suspension: b slides along the axis (fixed in a) on a spring and turns freely.
struct WheelJointDef {
    Instance* a = nullptr;  // the hull
    Instance* b = nullptr;  // the wheel
    double anchor_x = 0, anchor_y = 0;
    double axis_x = 0, axis_y = 1;
    bool motor = false;
    double motor_speed = 0;       // radians per second, positive turns clockwise on screen
    double max_motor_torque = 0;  // newton metres
    double frequency = 0;         // hertz; 0 means no spring: b slides freely on the axis
    double damping_ratio = 0.7;
    bool collide_connected = false;
};

// A hinge. Between a dynamic and a kinematic body the kinematic one rides on the other by
// constraint: it follows its anchor and turns with it, never holding the dynamic body back.
struct RevoluteJointDef {
    Instance* a = nullptr;
    Instance* b = nullptr;
    double anchor_x = 0, anchor_y = 0;
    bool limit = false;
    double lower = 0, upper = 0;  // degrees of b relative to a
    bool motor = false;
    double motor_speed = 0;       // radians per second
    double max_motor_torque = 0;  // newton metres
    bool collide_connected = false;
};

// A slider along an axis fixed in a.
struct PrismaticJointDef {
    Instance* a = nullptr;
    Instance* b = nullptr;
    double anchor_x = 0, anchor_y = 0;
    double axis_x = 1, axis_y = 0;
    bool limit = false;
    double lower = 0, upper = 0;  // pixels along the axis
    bool motor = false;
    double motor_speed = 0;      // pixels per second
    double max_motor_force = 0;  // newtons
    bool collide_connected = false;
};

// Glues b to a; a frequency above 0 makes the glue springy.
struct WeldJointDef {
    Instance* a = nullptr;
    Instance* b = nullptr;
    double anchor_x = 0, anchor_y = 0;
    double reference_angle = 0;  // degrees of b relative to a
    double frequency = 0;
    double damping_ratio = 0;
    bool collide_connected = false;
};

}  // namespace rt
