#include "vehicle/gun_stand_in.h"

#include "runtime/physics/physics.h"

void gun_stand_in::on_create() {
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        rt::FixtureDef d = rt::FixtureDef::box(12, 8);
        d.density = 0.5;
        d.group = -1;
        w->bind_fixture(*this, d);
    }
}
