// The contact rule (groups, handlers, ancestry), sensors, contact points and collision events.
#include "physics_fixture.h"

#include <box2d/b2_world.h>

#include <cmath>

namespace physics_test {
namespace {

using rt::ClassInfo;

struct RuleCase {
    const char* name;
    int box_group, floor_group;
    bool box_handles_floor, floor_handles_box;
    bool collide;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ContactRule : public PhysicsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRule, DecidesWhetherABoxLandsAndWhoHearsIt) {
    const RuleCase& c = GetParam();
    ground* fl = floor(300, c.floor_group);
    probe* box = make(0, 250, dynamic_box(10, c.box_group));
    if (c.box_handles_floor) box->handles = {&ground::static_class()};
    if (c.floor_handles_box) fl->handles = {&probe::static_class()};
    frames(45);
    if (c.collide) {
        EXPECT_NEAR(box->y, 290, 1.5);  // resting on the floor's top at 300
    } else {
        EXPECT_GT(box->y, 400);  // fell through
    }
    // Events go only to the side that handles the other, and only when the pair collides.
    EXPECT_EQ(!box->hits.empty(), c.collide && c.box_handles_floor);
    EXPECT_EQ(!fl->hits.empty(), c.collide && c.floor_handles_box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactRule,
    ::testing::Values(
        RuleCase{"same_positive_group_no_handler", 1, 1, false, false, true},
        RuleCase{"same_positive_group_with_handler", 1, 1, true, false, true},
        RuleCase{"same_negative_group_even_with_handlers", -1, -1, true, true, false},
        RuleCase{"no_group_no_handler", 0, 0, false, false, false},
        RuleCase{"different_groups_no_handler", 1, 2, false, false, false},
        RuleCase{"box_handles_floor", 0, 0, true, false, true},
        RuleCase{"floor_handles_box", -1, 1, false, true, true},
        RuleCase{"both_handle", -1, 0, true, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, HandlerForParentClassCoversSubclasses) {
    ground* fl = floor(300);
    fl->handles = {&probe::static_class()};  // a probe_child is a probe
    probe_child* box = make<probe_child>(0, 250, dynamic_box(10));
    frames(45);
    EXPECT_NEAR(box->y, 290, 1.5);
    EXPECT_GT(fl->hits_with(*box), 0);
}

TEST_F(PhysicsTest, EventOncePerPairPerFrameAfterTheUpdates) {
    // 80 updates per second at 30 fps: two or three updates a frame, one event a frame.
    ground* fl = floor(300);
    probe* box = make(0, 289, dynamic_box(10));
    box->handles = {&ground::static_class()};
    // A box of two fixtures still makes one event per frame with the floor.
    rt::FixtureDef second = rt::FixtureDef::box(5, 5);
    second.centre_x = 20;
    second.centre_y = 5;
    second.density = 1;
    ASSERT_NE(world->bind_fixture(*box, second), rt::no_fixture);
    bool world_locked_in_event = true;
    box->on_hit = [&](probe&, rt::Instance&, const rt::CollisionInfo&) {
        world_locked_in_event = world->box2d().IsLocked();
    };
    frames(30);
    EXPECT_EQ(box->hits_with(*fl), 30);
    for (std::size_t i = 1; i < box->hits.size(); ++i)
        EXPECT_EQ(box->hits[i].frame, box->hits[i - 1].frame + 1);
    EXPECT_FALSE(world_locked_in_event);
}

TEST_F(PhysicsTest, ContactPointsOfABoxRestingFlat) {
    ground* fl = floor(300);
    fl->handles = {&probe::static_class()};
    probe* box = make(100, 285, dynamic_box(15));
    rt::FixtureDef round = rt::FixtureDef::circle(20);
    round.density = 1;
    probe* ball = make(300, 280, round);
    frames(60);
    // The latest event for each: two points on the box's bottom corners, one under the ball.
    rt::CollisionInfo bi, ci;
    for (const Hit& h : fl->hits) {
        if (h.other == box->id()) bi = h.info;
        if (h.other == ball->id()) ci = h.info;
    }
    ASSERT_EQ(bi.point_count, 2);
    const double lo = std::min(bi.point_x[0], bi.point_x[1]);
    const double hi = std::max(bi.point_x[0], bi.point_x[1]);
    EXPECT_NEAR(lo, 85, 1);
    EXPECT_NEAR(hi, 115, 1);
    EXPECT_NEAR(bi.point_y[0], 300, 1);
    EXPECT_NEAR(bi.point_y[1], 300, 1);
    ASSERT_EQ(ci.point_count, 1);
    EXPECT_NEAR(ci.point_x[0], 300, 1);
    EXPECT_NEAR(ci.point_y[0], 300, 1);
    // The normal points from the floor (the receiver) towards the box: up on screen.
    EXPECT_NEAR(bi.normal_x, 0, 1e-3);
    EXPECT_NEAR(bi.normal_y, -1, 1e-3);
}

TEST_F(PhysicsTest, NormalFacesTheOtherForEachSide) {
    ground* fl = floor(300);
    fl->handles = {&probe::static_class()};
    probe* box = make(0, 289, dynamic_box(10));
    box->handles = {&ground::static_class()};
    frames(3);
    ASSERT_FALSE(box->hits.empty());
    ASSERT_FALSE(fl->hits.empty());
    EXPECT_NEAR(box->hits.back().info.normal_y, 1, 1e-3);  // box towards floor: down
    EXPECT_NEAR(fl->hits.back().info.normal_y, -1, 1e-3);
}

TEST_F(PhysicsTest, SensorReportsWithoutPushing) {
    probe* zone = game.create<probe>(0, 200);
    rt::FixtureDef z = rt::FixtureDef::box(100, 30);
    z.sensor = true;
    ASSERT_NE(world->bind_fixture(*zone, z), rt::no_fixture);
    zone->handles = {&probe::static_class()};
    probe* box = make(0, 100, dynamic_box(10));
    std::vector<double> ys;
    zone->on_hit = [&](probe&, rt::Instance& other, const rt::CollisionInfo& info) {
        EXPECT_EQ(info.point_count, 0);  // sensors have no points
        ys.push_back(other.y);
    };
    frames(60);
    EXPECT_GT(box->y, 400);  // fell straight through
    ASSERT_FALSE(ys.empty());
    // Only while overlapping during one of the frame's updates (it falls < 30 px a frame).
    for (double y : ys) EXPECT_NEAR(y, 200, 30 + 10 + 30);
    EXPECT_LT(zone->hits.size(), 20u);
}

TEST_F(PhysicsTest, KinematicBodyMeetsStaticOnesByOverlap) {
    // Box2D makes no contact between two bodies that are not dynamic; the layer still reports
    // them to whoever handles the pair (a shield against a static obstacle).
    ground* obstacle = floor(300);
    probe* shield = game.create<probe>(0, 290);
    rt::FixtureDef s = rt::FixtureDef::box(20, 20);
    s.kinematic = true;
    s.density = 10;
    ASSERT_NE(world->bind_fixture(*shield, s), rt::no_fixture);
    ASSERT_EQ(world->body_kind(*shield), rt::BodyKind::kinematic);
    shield->handles = {&ground::static_class()};
    frames(2);
    ASSERT_EQ(shield->hits_with(*obstacle), 2);
    const rt::CollisionInfo& info = shield->hits.back().info;
    EXPECT_EQ(info.point_count, 2);
    for (int i = 0; i < info.point_count; ++i) EXPECT_NEAR(info.point_y[i], 300, 11);
    // Not handled: no report. Switched off: no report.
    shield->handles.clear();
    frames(1);
    EXPECT_EQ(shield->hits.size(), 2u);
    shield->handles = {&ground::static_class()};
    world->set_active(*shield, false);
    frames(1);
    EXPECT_EQ(shield->hits.size(), 2u);
}

TEST_F(PhysicsTest, NoEventsWhilePaused) {
    ground* fl = floor(300);
    probe* box = make(0, 289, dynamic_box(10));
    box->handles = {&ground::static_class()};
    frames(2);
    const std::size_t before = box->hits.size();
    world->pause();
    const double y = box->y;
    frames(10);
    EXPECT_EQ(box->hits.size(), before);
    EXPECT_EQ(world->last_frame_updates(), 0);
    world->resume();
    frames(1);
    EXPECT_GT(box->hits.size(), before);
    EXPECT_NEAR(box->y, y, 1);
    (void)fl;
}

}  // namespace
}  // namespace physics_test
