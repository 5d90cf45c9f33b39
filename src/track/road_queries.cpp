/*
 * Answers where the road is at a given x and whether an object would touch the ground there.
 * Height and angle queries first pick the segment covering x, then search its path for the
 * matching point. The overlap test uses the physics world instead of the paths, and reports false
 * when there is none.
 */
#include "track/road_queries.h"

#include "track/race_new_road.h"

#include "core/utils.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"

#include <cmath>

namespace {

// The ground set in the order it is tested; the kinds not in the game yet are skipped.
constexpr const char* ground_set[] = {"race_new_road",  "bridge_part",     "static_bridge_one_part",
                                      "springboard",    "rotate_platform", "static_barn"};

}  // namespace

// The search relies on x growing along the path from start to end.
path_hit find_point_in_path(const rt::SmoothPath& path, double x, double tolerance) {
    path_hit hit;
    const double length = path.length();
    if (path.point_count() == 0) return hit;
    // A path without length gives its first point and direction 0, which also keeps the divisions
    // below from dividing by zero.
    if (!(length > 0)) {
        hit.x = path.point(0).x;
        hit.y = path.point(0).y;
        return hit;
    }
    double lo = 0, hi = 1, mid = 0, fx = 0;
    // Ten pixels as a fraction of the path. Moving the bounds past mid by this much makes the loop
    // end even if no point is within tolerance.
    const double s = 10 / length;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        fx = path.x_at(mid);
        if (std::fabs(fx - x) <= tolerance) break;
        if (fx > x) hi = mid - s;
        else lo = mid + s;
    }
    hit.x = fx;
    hit.y = path.y_at(mid);
    double ax = 0, ay = 0;
    path.position_at(mid + 20 / length, ax, ay);
    hit.direction = point_direction(fx, hit.y, ax, ay);
    return hit;
}

const rt::SmoothPath* find_path_road_match_x(rt::Game& game, double x) {
    const rt::SmoothPath* found = nullptr;
    game.each<race_new_road>([&](race_new_road& r) {
        if (!found && r.min_x < x && x < r.max_x) found = &r.path_road;
    });
    return found;
}

double find_path_road_y(rt::Game& game, double x) {
    const rt::SmoothPath* p = find_path_road_match_x(game, x);
    return p ? find_point_in_path(*p, x).y : 0;
}

double find_path_road_angle(rt::Game& game, double x) {
    const rt::SmoothPath* p = find_path_road_match_x(game, x);
    return p ? find_point_in_path(*p, x).direction : 0;
}

bool check_overlap_with_objects(rt::Game& game, const rt::Instance& self, double x, double y) {
    const rt::PhysicsWorld* world = rt::physics_world(game);
    if (!world) return false;
    for (const char* name : ground_set) {
        const rt::ClassInfo* c = game.classes().find(name);
        if (!c) continue;
        if (world->overlap(self, x, y, 0, {c})) return true;
    }
    return false;
}
