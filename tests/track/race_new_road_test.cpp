// Road segments: mesh, slabs, shading, drawing, removal and the road queries.
#include "track/race_new_road.h"
#include "track/road_queries.h"
#include "track_fixture.h"

#include "runtime/data/json.h"
#include "runtime/gfx/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using track_test::TrackGame;

race_new_road* road(TrackGame& t, const char* points, double shadow = 1) {
    race_new_road* r = t.game.create<race_new_road>(0, 0, 10);
    r->path_points = *rt::json_read(points).value;
    r->draw_shadow = shadow;
    return r;
}

// The strip's vertices back from the triangle list (triangle k is k, k + 1, k + 2).
std::vector<rt::Vertex> strip_of(const std::vector<rt::Vertex>& list) {
    std::vector<rt::Vertex> s;
    for (std::size_t i = 0; i < list.size(); i += 3) s.push_back(list[i]);
    if (list.size() >= 3) {
        s.push_back(list[list.size() - 2]);
        s.push_back(list[list.size() - 1]);
    }
    return s;
}

int grey_of(const rt::Vertex& v) { return static_cast<int>(v.rgba & 0xFF); }

// Walked in 2 px steps, these paths would never end (or would fill the memory first).
TEST(RaceNewRoad, AnAbsurdlyLongPathIsNotBuilt) {
    for (const char* points : {"[[0, 1e9], [640, 500]]", "[[0, 500], [6.4e302, 500]]"}) {
        SCOPED_TRACE(points);
        TrackGame t;
        race_new_road* r = road(t, points);
        t.step();
        EXPECT_TRUE(r->mesh.empty());
        EXPECT_TRUE(r->binded_list.empty());
    }
}

TEST(RaceNewRoad, AFlatRoadOfTenColumns) {
    TrackGame t;
    race_new_road* r = road(t, "[[0, 500], [640, 500]]");
    t.step();  // timer 0 builds
    ASSERT_EQ(r->mesh.size(), 20u * 3);
    const auto strip = strip_of(r->mesh);
    ASSERT_EQ(strip.size(), 22u);
    const rt::TextureRect tex = t.renderer->sprites().texture_rect(r->ground_sprite, 0);
    const double W = tex.u1 - tex.u0;
    const int expected_m[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8};
    const double H = t.renderer->sprites().get(r->ground_sprite)->height;
    for (int col = 0; col < 11; ++col) {
        const rt::Vertex& top = strip[2 * col];
        const rt::Vertex& bottom = strip[2 * col + 1];
        EXPECT_FLOAT_EQ(top.x, 64.0f * col);
        EXPECT_NEAR(top.y, 500, 1e-3);
        EXPECT_NEAR(bottom.y, 500 + H, 1e-3);
        EXPECT_NEAR((top.u - tex.u0) / W * 9, expected_m[col], 1e-4) << col;
        EXPECT_FLOAT_EQ(top.v, static_cast<float>(tex.v0));
        EXPECT_FLOAT_EQ(bottom.v, static_cast<float>(tex.v1));
        EXPECT_EQ(top.rgba, 0xFFFFFFFFu);
    }
    EXPECT_EQ(r->min_x, 0);
    EXPECT_EQ(r->max_x, 640);
    EXPECT_NEAR(r->path_length, 640, 0.5);

    // Ten slabs, from 48 below the road line down 350 more, static, group 1, friction 3.1.
    ASSERT_EQ(r->binded_list.size(), 10u);
    rt::PhysicsWorld* w = rt::physics_world(t.game);
    EXPECT_EQ(w->body_kind(*r), rt::BodyKind::static_body);
    EXPECT_EQ(w->fixture_group(r->binded_list[0]), 1);
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
    for (const rt::DebugShape& s : w->debug_shapes(*r))
        for (const rt::PhysPoint& p : s.points) {
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            left = std::min(left, p.x), right = std::max(right, p.x);
        }
    EXPECT_NEAR(top, 548, 0.01);
    EXPECT_NEAR(bottom, 898, 0.01);
    EXPECT_NEAR(left, 0, 0.01);
    EXPECT_NEAR(right, 640, 2.01);  // a slab ends at the sample that opened the column
    // Every vertex buffer the renderer holds is the frozen mesh.
    EXPECT_EQ(t.renderer->vertex_buffer_count(r->vertex), 60);
}

TEST(RaceNewRoad, DescentsAreShadedAndAscentsStayLit) {
    struct slope_case {
        const char* points;
        double shadow;
        int grey;
    } cases[] = {
        {"[[0, 500], [640, 1140]]", 1, 140},  // 45 degrees down: 55 %
        {"[[0, 500], [640, -140]]", 1, 255},  // up
        {"[[0, 500], [640, 1140]]", 0, 255},  // shading off
    };
    for (const slope_case& c : cases) {
        SCOPED_TRACE(c.points);
        TrackGame t(false);
        race_new_road* r = road(t, c.points, c.shadow);
        t.step();
        const auto strip = strip_of(r->mesh);
        ASSERT_GE(strip.size(), 4u);
        for (const rt::Vertex& v : strip) EXPECT_NEAR(grey_of(v), c.grey, 1);
    }
}

TEST(RaceNewRoad, ConsecutiveSegmentsLeaveNoGapInTheSlabs) {
    TrackGame t;
    race_new_road* a = road(t, "[[0, 500], [320, 450], [640, 480]]");
    race_new_road* b = road(t, "[[640, 480], [960, 520], [1280, 500]]");
    t.step();
    rt::PhysicsWorld* w = rt::physics_world(t.game);
    // A point just below the road line at the joint is inside a slab of one of them.
    for (double x : {630.0, 639.0, 641.0, 650.0}) {
        const double y = find_path_road_y(t.game, x == 640 ? 639 : x) + 60;
        EXPECT_NE(w->instance_at_point(x, y), nullptr) << x;
    }
    EXPECT_EQ(a->max_x, 640);
    EXPECT_EQ(b->min_x, 640);
}

// The shadow shader at full frame rate under the truck only; the plain stretch elsewhere, at
// 30 fps and on slow devices. Each frame's submits draw every triangle of the segment in view
// once, in order, and none of the one out of view.
TEST(RaceNewRoad, DrawnThroughTheRoadShadersOnlyInView) {
    struct Case {
        double fps;
        bool low_performance;
        double car_x;
        bool shadowed;
    };
    for (const Case& k : {Case{60, false, 320, true}, Case{60, false, 30, true}, Case{60, false, -2000, false},
                          Case{30, false, 320, false}, Case{60, true, 320, false}}) {
        SCOPED_TRACE(testing::Message() << k.fps << " fps, low " << k.low_performance << ", truck at " << k.car_x);
        TrackGame t;
        t.game.set_room_speed(k.fps);
        t.glob().is_low_perfomance_device = k.low_performance ? 1 : 0;
        t.glob().car_pos_x = k.car_x;
        race_new_road* near = road(t, "[[0, 500], [640, 500]]");
        road(t, "[[5000, 500], [5640, 500]]");
        t.step(2);
        const int shadow = t.renderer->shader_find("shd_shadow_car_and_strach_road");
        const int plain = t.renderer->shader_find("shd_strech_road");
        ASSERT_GE(plain, 0);
        const int n = static_cast<int>(near->mesh.size());
        int next = 0, frames = 0;
        std::vector<std::pair<int, int>> shadowed;  // first and count of the shadow's submits
        for (const rt::DrawCommand& c : t.renderer->commands()) {
            if (c.op != "vertex_buffer") continue;
            ASSERT_EQ(c.id, near->vertex);
            EXPECT_EQ(static_cast<rt::Primitive>(static_cast<int>(c.frame)), rt::Primitive::triangle_list);
            if (c.x == 0) next = 0;
            EXPECT_EQ(c.x, next);
            next = static_cast<int>(c.x + c.w);
            if (next == n) ++frames;
            if (c.shader == shadow && shadow >= 0) shadowed.emplace_back(int(c.x), int(c.w));
            else EXPECT_EQ(c.shader, plain);
        }
        EXPECT_EQ(frames, 2);
        ASSERT_EQ(shadowed.size(), k.shadowed ? 2u : 0u);
        for (const auto& [first, count] : shadowed) {
            // The shadow's triangles reach under the truck, and the far end of the segment is plain.
            EXPECT_EQ(first % 3, 0);
            EXPECT_LE(near->mesh[std::size_t(first)].x, k.car_x);
            EXPECT_GE(near->mesh[std::size_t(first + count - 1)].x, k.car_x);
            EXPECT_LT(first + count, n);
        }
    }
}

TEST(RaceNewRoad, FarBehindTheCameraItGoesWithItsBuffer) {
    TrackGame t;
    race_new_road* r = road(t, "[[0, 500], [640, 500]]");
    t.step();
    const int buffer = r->vertex;
    const std::vector<rt::FixtureId> slabs = r->binded_list;
    ASSERT_FALSE(slabs.empty());
    t.glob().cam0_x = 640 + 3100 + 1;
    t.step(60);
    EXPECT_EQ(t.game.count<race_new_road>(), 0u);
    EXPECT_EQ(t.renderer->vertex_buffer_count(buffer), 0);
    for (rt::FixtureId id : slabs) EXPECT_FALSE(rt::physics_world(t.game)->fixture_exists(id));
}

TEST(RaceNewRoad, ItStaysWhileTheCameraIsNear) {
    TrackGame t;
    road(t, "[[0, 500], [640, 500]]");
    t.glob().cam0_x = 640 + 3100 - 1;
    t.step(200);
    EXPECT_EQ(t.game.count<race_new_road>(), 1u);
}

TEST(RaceNewRoad, RoadHeightNearTheTruckKeepsItsValueOverAGap) {
    TrackGame t;
    road(t, "[[0, 500], [640, 500]]");
    road(t, "[[1000, 300], [1640, 300]]");
    t.step();
    t.glob().car_pos_x = 320;
    t.step();
    EXPECT_NEAR(t.glob().approximate_location_road_y, 550, 0.5);
    t.glob().car_pos_x = 800;  // over the gap
    t.step();
    EXPECT_NEAR(t.glob().approximate_location_road_y, 550, 0.5);
    t.glob().car_pos_x = 1320;
    t.step();
    EXPECT_NEAR(t.glob().approximate_location_road_y, 350, 0.5);
}

TEST(RaceNewRoad, TooFewPointsBuildNothing) {
    TrackGame t;
    race_new_road* r = road(t, "[[0, 500]]");
    t.step(2);
    EXPECT_TRUE(r->mesh.empty());
    EXPECT_TRUE(r->binded_list.empty());
    EXPECT_EQ(r->vertex, -1);
    path_points_refresh(nullptr, rt::Value::list());  // no path: nothing happens
}

TEST(RoadQueries, HeightAndDirectionAgainstKnownPoints) {
    TrackGame t(false);
    road(t, "[[0, 500], [1000, 300]]");     // rising: 11.31 degrees
    road(t, "[[2000, 300], [3000, 500]]");  // falling
    t.step();
    struct query_case {
        double x, y, direction;
    } cases[] = {
        {500, 400, 11.31},   {100, 480, 11.31},  {900, 320, 11.31},
        {2500, 400, 348.69}, {2250, 350, 348.69},
        {0, 0, 0},  // exactly at min_x: not covered
        {1500, 0, 0},  // between segments
        {-50, 0, 0},   {3100, 0, 0},
    };
    for (const query_case& c : cases) {
        SCOPED_TRACE(c.x);
        // Within the 20 px tolerance in x, the height is off by at most 20 x the slope.
        EXPECT_NEAR(find_path_road_y(t.game, c.x), c.y, c.y == 0 ? 0 : 4.1);
        EXPECT_NEAR(find_path_road_angle(t.game, c.x), c.direction, 0.5);
    }
    EXPECT_EQ(find_path_road_match_x(t.game, 1000), nullptr);
    EXPECT_NE(find_path_road_match_x(t.game, 999), nullptr);
}

TEST(RoadQueries, FindPointOnACurvedPathAndAtItsEnds) {
    rt::SmoothPath p;
    for (int i = 0; i <= 20; ++i) p.add_point(i * 100, 500 + 100 * std::sin(i * 0.5));
    for (double x : {0.0, 5.0, 333.0, 1234.0, 1999.0, 2000.0}) {
        const path_hit h = find_point_in_path(p, x);
        EXPECT_NEAR(h.x, x, 20) << x;
    }
    // Below the search's step of 10 px along the path, a tolerance is met only by chance: the
    // search ends within about one step.
    const path_hit tight = find_point_in_path(p, 1050, 0.5);
    EXPECT_NEAR(tight.x, 1050, 10);
    // Nothing within the tolerance beyond the path: the last point tried serves.
    const path_hit beyond = find_point_in_path(p, 5000, 20);
    EXPECT_NEAR(beyond.x, 2000, 15);
    rt::SmoothPath empty;
    EXPECT_EQ(find_point_in_path(empty, 10).y, 0);
}

TEST(RoadQueries, OverlapWithTheGround) {
    TrackGame t;
    road(t, "[[0, 500], [640, 500]]");
    rt::Instance* p = t.game.create<rt::Instance>(-1000, -1000);
    t.step();
    rt::FixtureDef d = rt::FixtureDef::box(10, 10);
    d.density = 1;
    rt::physics_world(t.game)->bind_fixture(*p, d);
    EXPECT_TRUE(check_overlap_with_objects(t.game, *p, 320, 600));
    EXPECT_FALSE(check_overlap_with_objects(t.game, *p, 320, 400));
    EXPECT_FALSE(check_overlap_with_objects(t.game, *p, 900, 600));
}

}  // namespace
