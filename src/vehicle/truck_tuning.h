// How the truck is weighted, sprung and driven. The values live in "truck_tuning.json" so
// that they can be tuned without a rebuild; a missing or bad entry keeps its default.
#pragma once

#include <string>
#include <vector>

namespace rt {
class Game;
}

struct truck_tuning {
    // Hull.
    double mass = 2000;            // kg, forced after the hull is built
    double torque_per_mass = 6;    // maximum motor torque = mass x this
    double spring_frequency = 17;  // wheel suspension, hertz
    double spring_damping = 0.6;
    double spring_damping_soft = 0.06;  // wheels levels 0 and 1
    double spring_base = 6, spring_load = 11;  // spring under tar balls: base + load x side value
    double hull_density = 50;
    double cabin_friction = 0.4, body_friction = 0;
    double hull_linear_damping = 0.45, hull_angular_damping = 5.5;
    double hull_restitution = 0.09;
    double garage_angular_damping = 4;
    double start_speed = 20;  // pixels per 30-fps frame when the race starts
    // The motor speed of the race buttons is the wheel's ground speed in pixels per 30-fps
    // frame times this; the joint gets the matching turn rate for the wheel's radius.
    double motor_ground_factor = 1.15;
    // Wheels.
    double wheel_density_small = 130, wheel_density = 90;
    double wheel_friction = 3.5;  // times the tyre friction factor of the wheels' state
    double wheel_restitution = 0.01;
    double wheel_linear_damping = 0.48, wheel_angular_damping = 0.01;
    double suspension_guard = 80;  // pixels along the axis before a wheel is put back
    // Panels.
    double panel_density = 0.00002, panel_restitution = 0.01, panel_angular_damping = 0.1,
           panel_friction = 0.5;
    // Driver.
    double rider_half_width = 14, rider_half_height = 30, rider_density = 1, rider_friction = 0.5;
};

// The game's tuning, read from the bundle on first use.
const truck_tuning& truck_tuning_of(rt::Game& game);
// For tests: the tuning a text gives over the defaults, faults to `problems`.
truck_tuning truck_tuning_from_text(const std::string& text, std::vector<std::string>* problems);
