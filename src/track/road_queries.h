// Road queries: the road's height and direction at an x, for whatever flies or rolls along it.
#pragma once

#include "runtime/anim/path.h"

namespace rt {
class Game;
class Instance;
}  // namespace rt

struct path_hit {
    double x = 0;          // the path's x found near the x asked for
    double y = 0;          // the path's y there
    double direction = 0;  // degrees counter-clockwise (y down), towards 20 px further along
};

// Binary search of the path by fraction for the point whose x lies within `tolerance` of x; the
// last point tried serves when none does. (The game's modes 0, 1 and 2 read y, [x, y] and
// direction of the result.)
path_hit find_point_in_path(const rt::SmoothPath& path, double x, double tolerance = 20);

// The path of the first road segment whose min_x < x < max_x, or null.
const rt::SmoothPath* find_path_road_match_x(rt::Game& game, double x);
// The road's y at x, or 0 where no segment covers x.
double find_path_road_y(rt::Game& game, double x);
// The road's direction at x in degrees, or 0 where no segment covers x.
double find_path_road_angle(rt::Game& game, double x);

// Whether `self`'s own fixtures, placed at (x, y) at angle 0, overlap any of the ground set
// (road, bridge parts, planks, springboards, rotating platforms, barns), tested in that order.
bool check_overlap_with_objects(rt::Game& game, const rt::Instance& self, double x, double y);
