#include "combat/gun_targets.h"

#include "runtime/gfx/sprites.h"
#include "track/obstacle.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/sprite_info.h"

#include <algorithm>
#include <cmath>

target_box box_of(rt::Game& game, const rt::Instance& inst) {
    const rt::Sprite* s = inst.sprite_index >= 0 ? sprite_of(game, inst.sprite_index) : nullptr;
    if (!s || s->bbox_right < s->bbox_left) return {inst.x, inst.y, inst.x, inst.y};
    const double l = (s->bbox_left - s->xorigin) * inst.image_xscale, r = (s->bbox_right + 1 - s->xorigin) * inst.image_xscale;
    const double t = (s->bbox_top - s->yorigin) * inst.image_yscale, b = (s->bbox_bottom + 1 - s->yorigin) * inst.image_yscale;
    const double a = inst.image_angle * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    target_box out{1e300, 1e300, -1e300, -1e300};
    for (double px : {l, r})
        for (double py : {t, b}) {
            // Counter-clockwise on screen, y down.
            const double rx = inst.x + px * c + py * sn, ry = inst.y - px * sn + py * c;
            out.left = std::min(out.left, rx);
            out.right = std::max(out.right, rx);
            out.top = std::min(out.top, ry);
            out.bottom = std::max(out.bottom, ry);
        }
    return out;
}

double box_gap(const target_box& a, const target_box& b) {
    const double dx = std::max({0.0, a.left - b.right, b.left - a.right});
    const double dy = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(dx, dy);
}

rt::PhysPoint phy_pos(rt::Game& game, const rt::Instance& inst) {
    rt::PhysicsWorld* w = rt::physics_world(game);
    return w && w->has_body(inst) ? w->position(inst) : rt::PhysPoint{inst.x, inst.y};
}

int target_kind_of(const rt::Instance& inst) {
    // The most derived kind wins (a drone family class named after its own kind).
    for (const rt::ClassInfo* c = &inst.class_info(); c; c = c->parent)
        for (std::size_t k = 0; k < gun_target_kinds.size(); ++k)
            if (c->name == gun_target_kinds[k]) return static_cast<int>(k);
    return -1;
}

void destroy_drone(rt::Instance& drone) {
    if (!drone.alive()) return;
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
    const double amount = static_cast<double>(game.random().integer(2, 4)) * w->mass(obstacle);
    w->apply_impulse(obstacle, p.x, p.y - 15, amount, 0);
}
