// The wall that closes the race world on the left, against a real truck.
#include "truck_fixture.h"

#include <gtest/gtest.h>

#include "track/back_wall.h"

#include <algorithm>

using namespace truck_test;

namespace {

// The truck's leftmost point: its hull's outline and its wheels.
double left_edge(TruckGame& t) {
    double left = t.truck->x;
    for (const rt::DebugShape& s : t.world().debug_shapes(*t.truck))
        for (const rt::PhysPoint& p : s.points) left = std::min(left, p.x);
    t.G().each<new_wheel>([&](new_wheel& w) { left = std::min(left, w.x - w.wheel_rad); });
    return left;
}

TEST(BackWall, AReversingTruckStopsAtItAndStaysInTheWorld) {
    for (const bool with_wall : {true, false}) {
        SCOPED_TRACE(with_wall ? "with the wall" : "without");
        TruckGame t({.fps = 30});
        t.step();
        t.start_press();
        constexpr double wall_x = -900;
        if (with_wall) {
            // Made far off and moved by hand, as the camera does: the body goes with it.
            back_wall* wall = t.G().create<back_wall>(-2600, 0, -100);
            t.step();
            move_back_wall(*wall, wall_x, 300);
        }
        t.first<truck_test::brake_pedal>()->mt_over = 1;  // brake, then reverse
        double leftmost = 1e9;
        for (int i = 0; i < 150; ++i) {
            t.step();
            leftmost = std::min(leftmost, left_edge(t));
        }
        if (with_wall) {
            EXPECT_GT(leftmost, wall_x + back_wall::half_width - 3);
            EXPECT_NEAR(t.world().velocity(*t.truck).x, 0, 1);
            EXPECT_NEAR(t.truck->y, 344, 60);  // on the road, not pushed over or under
        } else {
            EXPECT_LT(leftmost, wall_x - 200);  // the test reverses far enough to reach it
        }
    }
}

}  // namespace
