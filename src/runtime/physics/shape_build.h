// Turns a FixtureDef into a Box2D shape. Box2D asserts on degenerate input (too few or too
// many points, zero area, repeated chain points, NaN), so every check happens here and a bad
// shape is refused with a reason instead.
#pragma once

#include "runtime/physics/fixture_def.h"

#include <box2d/b2_shape.h>

#include <memory>
#include <string>

namespace rt::physics_detail {

struct BuiltShape {
    std::unique_ptr<b2Shape> shape;
    std::string error;  // set when the shape was refused
};

BuiltShape build_shape(const FixtureDef& def, double metres_per_pixel);

}  // namespace rt::physics_detail
