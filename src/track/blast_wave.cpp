/*
 * Pushes nearby bodies away from a point, using blast_force for the strength and each body's mass
 * centre for distance and direction.
 */
#include "track/blast_wave.h"

#include "track/climbPart.h"
#include "track/obstacle.h"

#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "vehicle/car.h"

#include <cmath>

namespace {

constexpr double metres_per_pixel = 0.016;
constexpr double push = 60;

void push_one(rt::PhysicsWorld& w, rt::Instance& inst, double x, double y, double radius) {
    if (!w.has_body(inst)) return;
    const rt::PhysPoint c = w.mass_centre(inst);
    // Cheap test on x alone before the full distance. The negated form also rejects a NaN.
    if (!(std::fabs(c.x - x) < radius)) return;
    const double dx = c.x - x, dy = c.y - y;
    const double d = std::hypot(dx, dy);
    if (!(d < radius)) return;
    const double f = blast_force(w.mass(inst), d, radius);
    // At the very centre the direction is 0 degrees, as a direction to the same point is.
    const double ux = d > 0 ? dx / d : 1, uy = d > 0 ? dy / d : 0;
    // Applied at the mass centre, so the push adds no spin.
    w.apply_force(inst, c.x, c.y, f * ux, f * uy);
}

}  // namespace

double blast_force(double mass, double d, double radius) {
    if (!(radius > 0) || !(d < radius)) return 0;
    // Scaling by mass gives equal acceleration: 2 kg at 350 of 700 gets 2 / 0.016 * 60 * 0.5 =
    // 3750.
    return mass / metres_per_pixel * push * (1 - d / radius);
}

void create_blast_wave(rt::Game& game, double x, double y, double radius, bool include_car) {
    rt::PhysicsWorld* w = rt::physics_world(game);
    if (!w) return;
    game.each<obstacle>([&](obstacle& o) { push_one(*w, o, x, y, radius); });
    game.each<climbPart>([&](climbPart& c) { push_one(*w, c, x, y, radius); });
    // Boxes are looked up by class name and skipped if that class is not registered.
    if (const rt::ClassInfo* box = game.classes().find("box_bonus"))
        game.each<rt::Instance>([&](rt::Instance& b) {
            if (b.is_a(*box)) push_one(*w, b, x, y, radius);
        });
    if (include_car) game.each<car_>([&](car_& c) { push_one(*w, c, x, y, radius); });
}
