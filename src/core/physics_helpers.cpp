/*
 * Gives an instance its main fixture, measured from its sprite, and steers bodies by velocity. The
 * shape is worked out in pixels about the instance's position, then filled with the material
 * values and bound through the room's physics world. The caller's `main_fixture` carries the
 * fixture id and collision group from one call to the next, so the same struct must be passed each
 * time.
 */
#include "core/physics_helpers.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

#include <cmath>

namespace {

// The sprite measures the fixture; without a drawing runtime there is nothing to measure.
const rt::Sprite* sprite_of(rt::Instance& self) {
    rt::Renderer* r = renderer_of(self.game());
    return (r && self.sprite_index >= 0) ? r->sprites().get(self.sprite_index) : nullptr;
}

// Absolute scales keep the corner order the same when an instance is mirrored with a negative
// scale.
rt::FixtureDef shape_for(const rt::Instance& self, const rt::Sprite& s, const fixture_with_origin_def& def) {
    const double sx = std::fabs(self.image_xscale), sy = std::fabs(self.image_yscale);
    if (def.shape == shape_sprite_frame) {
        // `scale` multiplies offsets from the origin, so the frame shrinks towards the origin, not
        // its corner: a 100 by 40 frame with origin (50, 20) at scale 0.5 spans (-25, -10) to (25,
        // 10).
        const double ox = s.xorigin * sx, oy = s.yorigin * sy;
        const double w = s.width * sx, h = s.height * sy, k = def.scale;
        return rt::FixtureDef::polygon({{-ox * k, -oy * k},
                                        {(-ox + w) * k, -oy * k},
                                        {(-ox + w) * k, (-oy + h) * k},
                                        {-ox * k, (-oy + h) * k}});
    }
    if (def.shape == shape_circle) return rt::FixtureDef::circle(s.width * sx / 2);
    // The bounding box relative to the position (inclusive pixel edges, so right + 1).
    const double l = (s.bbox_left - s.xorigin) * sx, t = (s.bbox_top - s.yorigin) * sy;
    // With the origin at 0, a box from pixel 2 to pixel 9 covers 8 pixels, hence the 1 added
    // before scaling.
    const double r = (s.bbox_right + 1 - s.xorigin) * sx, b = (s.bbox_bottom + 1 - s.yorigin) * sy;
    return rt::FixtureDef::polygon({{l, t}, {r, t}, {r, b}, {l, b}});
}

}  // namespace

bool init_fixture_with_origin(rt::Instance& self, main_fixture& fix, const fixture_with_origin_def& def) {
    rt::Game& game = self.game();
    rt::PhysicsWorld* world = rt::physics_world(game);
    if (!world) {
        game.log().once("fixture:noworld:" + self.class_name(), rt::Log::Level::error,
                        "init_fixture_with_origin: " + self.class_name() + " outside a physics room");
        return false;
    }
    const rt::Sprite* s = sprite_of(self);
    if (!s) {
        game.log().once("fixture:nosprite:" + self.class_name(), rt::Log::Level::error,
                        "init_fixture_with_origin: " + self.class_name() + " has no sprite to measure");
        return false;
    }
    // The checks above return before this point, so without a world or sprite the old fixture
    // stays. From here on it is gone, and a refused shape leaves the instance with none.
    if (fix.fix_grnd_id != rt::no_fixture) {
        world->remove_fixture(fix.fix_grnd_id);
        fix.fix_grnd_id = rt::no_fixture;
    }
    rt::FixtureDef f = shape_for(self, *s, def);
    f.density = fix.density;
    f.restitution = 0.02;
    f.linear_damping = 0.1;
    f.angular_damping = def.angular_damping;
    f.sensor = def.sensor;
    f.friction = def.friction;
    // A given group is stored in `fix`, so later calls that keep the group reuse it.
    if (def.collision_group != keep_collision_group) fix.collision_group = def.collision_group;
    f.group = fix.collision_group;
    fix.fix_grnd_id = world->bind_fixture(self, f);
    if (fix.fix_grnd_id == rt::no_fixture) return false;
    world->set_active(self, true);
    return true;
}

void move_phy_to_point(rt::Instance& self, double x, double y, bool x_only) {
    rt::PhysicsWorld* world = rt::physics_world(self.game());
    if (!world || !world->has_body(self)) return;
    const rt::PhysPoint p = world->position(self);
    // A body at x 10 sent to x 14 gets speed 4. The offset is taken at the time of the call, so
    // following a moving point needs a fresh call each frame.
    if (x_only) world->set_velocity_x(self, x - p.x);
    else world->set_velocity(self, x - p.x, y - p.y);
}
