/*
 * Gives an invisible instance a tall physics box that stops only the truck's hull and wheels, and
 * moves instance and body together.
 */
#include "track/back_wall.h"

#include "runtime/physics/physics.h"
#include "vehicle/car.h"
#include "vehicle/new_wheel.h"

void back_wall::on_create() {
    sprite_index = -1;
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w) return;
    rt::FixtureDef d = rt::FixtureDef::box(half_width, half_height);
    // Zero density makes the body static, so the truck cannot push it away.
    d.density = 0;
    d.friction = 0;
    d.restitution = 0;
    d.linear_damping = d.angular_damping = 0.1;
    d.group = 0;
    w->bind_fixture(*this, d);
}

bool back_wall::handles_collision_with(const rt::Instance& other) const {
    // The truck's hull and wheels; everything else may pass.
    return other.is<car_>() || other.is<new_wheel>();
}

void move_back_wall(rt::Instance& wall, double x, double y) {
    wall.x = x;
    wall.y = y;
    // Without a body only the instance moves.
    if (rt::PhysicsWorld* w = rt::physics_world(wall.game()); w && w->has_body(wall)) w->set_position(wall, x, y);
}
