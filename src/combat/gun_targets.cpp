/*
 * Locates and classifies gun targets and applies the effects that guns share: destroying a drone,
 * marking an obstacle for a blast and pushing it.
 */
#include "combat/gun_targets.h"

#include "track/obstacle.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"

rt::PhysPoint phy_pos(rt::Game& game, const rt::Instance& inst) {
    rt::PhysicsWorld* w = rt::physics_world(game);
    return w && w->has_body(inst) ? w->position(inst) : rt::PhysPoint{inst.x, inst.y};
}

// scan_targets compares this index with the kind it is visiting, so an instance is visited under
// its nearest listed class and not again under a listed ancestor.
int target_kind_of(const rt::Instance& inst) {
    // The most derived kind wins (a drone family class named after its own kind).
    for (const rt::ClassInfo* c = &inst.class_info(); c; c = c->parent)
        for (std::size_t k = 0; k < gun_target_kinds.size(); ++k)
            if (c->name == gun_target_kinds[k]) return static_cast<int>(k);
    return -1;
}

void destroy_drone(rt::Instance& drone) {
    if (!drone.alive()) return;
    // Set first, so that the drone's destroy code can already read it.
    drone.set("destroying", 1);
    drone.destroy();
}

void blast_obstacle_at(rt::Instance& t, double x, double y) {
    t.set("destroy_with_rocket", 1);
    if (auto* o = dynamic_cast<obstacle*>(&t)) o->rocket_destroy_pos = {x, y};
}

void push_obstacle(rt::Game& game, rt::Instance& obstacle) {
    if (obstacle.get("is_static").truthy()) return;
    rt::PhysicsWorld* w = rt::physics_world(game);
    if (!w || !w->has_body(obstacle)) return;
    const rt::PhysPoint p = w->position(obstacle);
    // Scaling by mass gives light and heavy obstacles the same change of speed: a draw of 3 on a
    // mass of 5 is an impulse of 15.
    const double amount = static_cast<double>(game.random().integer(2, 4)) * w->mass(obstacle);
    w->apply_impulse(obstacle, p.x, p.y - 15, amount, 0);
}
