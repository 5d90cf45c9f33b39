// Physics helpers that physics-driven objects call on themselves: hold a body on a moving
// point, and give an instance its one main fixture built from its sprite.
#pragma once

#include "runtime/physics/world.h"

namespace rt {
class Instance;
}

// The fields an object keeps for its main fixture.
struct main_fixture {
    rt::FixtureId fix_grnd_id = rt::no_fixture;  // the bound fixture, none until made
    double density = 0;                          // 0 makes a static body
    int collision_group = 0;
};

inline constexpr int keep_collision_group = -99999;
inline constexpr int shape_sprite_frame = 0;  // the frame, anchored at the sprite's origin
inline constexpr int shape_circle = 99999;    // half the drawn width, about the origin
// Any other shape code: the instance's current bounding box.

struct fixture_with_origin_def {
    int shape = shape_sprite_frame;
    double scale = 1;  // shape 0 only
    double friction = 0.2;
    int collision_group = keep_collision_group;
    double angular_damping = 0.1;
    bool sensor = false;
};

// Replaces the instance's main fixture by a new one of the given shape and wakes its body.
// False (and a log line) when there is no world, no sprite to measure or the shape is refused.
bool init_fixture_with_origin(rt::Instance& self, main_fixture& fix, const fixture_with_origin_def& def = {});

// Sets the body's velocity to the whole offset to the point, so that it would reach it in one
// frame; with `x_only` only the horizontal speed changes.
void move_phy_to_point(rt::Instance& self, double x, double y, bool x_only = false);
