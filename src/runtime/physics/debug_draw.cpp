/*
 * Strokes an instance's shapes, which the world hands over already placed in room pixels, so only
 * the body's angle is needed besides.
 */
#include "runtime/physics/debug_draw.h"

#include "runtime/gfx/renderer.h"
#include "runtime/physics/world.h"

#include <cmath>

namespace rt {

void physics_debug_draw(Renderer& r, const PhysicsWorld& world, const Instance& inst, int colour) {
    const double turn = world.rotation(inst) * 3.14159265358979323846 / 180;
    for (const DebugShape& s : world.debug_shapes(inst)) {
        if (s.kind == ShapeKind::circle) {
            r.draw_circle(s.centre.x, s.centre.y, s.radius, colour, 1, true);
            r.draw_line(s.centre.x, s.centre.y, s.centre.x + s.radius * std::cos(turn),
                        s.centre.y + s.radius * std::sin(turn), 1, colour, 1);
            continue;
        }
        const std::size_t n = s.points.size();
        // Written as i + 1 < n because n is unsigned: with no points, n - 1 would wrap to a huge
        // count.
        for (std::size_t i = 0; i + 1 < n; ++i)
            r.draw_line(s.points[i].x, s.points[i].y, s.points[i + 1].x, s.points[i + 1].y, 1,
                        colour, 1);
        // Two points are already joined by the loop above, so closing them would draw the same
        // line twice.
        if (s.loop && n > 2)
            r.draw_line(s.points[n - 1].x, s.points[n - 1].y, s.points[0].x, s.points[0].y, 1,
                        colour, 1);
    }
}

}  // namespace rt
