// The room rectangle an instance's picture covers: its sprite's bounding box under its scales
// and drawn angle (the box around the turned box).
#pragma once

#include "runtime/physics/fixture_def.h"

#include <vector>

namespace rt {
class Game;
class Instance;
}

struct room_box {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double centre_x() const { return (left + right) / 2; }
    double centre_y() const { return (top + bottom) / 2; }
};

// Without a sprite (or without drawing) the box is the instance's point.
room_box instance_box(rt::Game& game, const rt::Instance& inst);
// The gap between two boxes; 0 when they touch or overlap.
double box_gap(const room_box& a, const room_box& b);

// The sprite's bounding box at the instance's scales, unturned, as four points about its
// origin (clockwise on screen from the top left); none without a sprite.
std::vector<rt::PhysPoint> sprite_box_outline(rt::Game& game, const rt::Instance& inst);
