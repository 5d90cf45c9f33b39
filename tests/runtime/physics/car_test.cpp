// A small car (box hull, two wheels on sprung wheel joints with motors) driven over a chain
// road: the whole path a truck takes through the wrapper.
#include "support/game_fixture.h"
#include "physics_fixture.h"

#include <cmath>

namespace physics_test {
namespace {

struct Car {
    probe* hull = nullptr;
    probe* back = nullptr;
    probe* front = nullptr;
    rt::JointId back_joint = rt::no_joint, front_joint = rt::no_joint;
};

double road_y(double x) { return 500 + 12 * std::sin(x / 300); }

ground* make_road(rt::Game& game, rt::PhysicsWorld& w) {
    std::vector<rt::PhysPoint> pts;
    for (double x = -400; x <= 8000; x += 50) pts.push_back({x, road_y(x)});
    rt::FixtureDef fd = rt::FixtureDef::chain(pts);
    fd.friction = 3.1;
    fd.group = 1;
    ground* road = game.create<ground>(0, 0);
    EXPECT_NE(w.bind_fixture(*road, fd), rt::no_fixture);
    return road;
}

Car make_car(rt::Game& game, rt::PhysicsWorld& w) {
    Car c;
    const auto& road = ground::static_class();
    c.hull = game.create<probe>(0, 440);
    c.hull->handles = {&road};
    rt::FixtureDef hull = rt::FixtureDef::box(60, 15);
    hull.density = 50;
    hull.group = -1;
    hull.restitution = 0.09;
    hull.linear_damping = 0.45;
    hull.angular_damping = 5.5;
    EXPECT_NE(w.bind_fixture(*c.hull, hull), rt::no_fixture);

    rt::FixtureDef wheel = rt::FixtureDef::circle(20);
    wheel.density = 20;
    wheel.friction = 2;
    wheel.group = -1;
    wheel.linear_damping = 0.48;
    wheel.angular_damping = 0.01;
    auto make_wheel = [&](double x) {
        probe* p = game.create<probe>(x, 465);
        p->handles = {&road};
        EXPECT_NE(w.bind_fixture(*p, wheel), rt::no_fixture);
        rt::WheelJointDef j;
        j.a = c.hull;
        j.b = p;
        j.anchor_x = x;
        j.anchor_y = 465;
        j.motor = true;
        j.motor_speed = 15;
        j.max_motor_torque = 300;
        j.frequency = 4;
        j.damping_ratio = 0.7;
        const rt::JointId id = w.create_wheel_joint(j);
        EXPECT_NE(id, rt::no_joint);
        return std::make_pair(p, id);
    };
    std::tie(c.back, c.back_joint) = make_wheel(-45);
    std::tie(c.front, c.front_joint) = make_wheel(45);
    return c;
}

struct RunResult {
    double x = 0, y = 0, rotation = 0, max_tilt = 0;
    std::uint64_t updates = 0;
    int wheel_hits = 0;
};

RunResult drive(double fps, double seconds) {
    testing_support::TestGame game;
    game.set_room_speed(fps);
    rt::PhysicsWorld& w = rt::physics_world_create(game);
    make_road(game, w);
    Car car = make_car(game, w);
    RunResult r;
    const int frames = int(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) {
        game.step_frame();
        r.max_tilt = std::max(r.max_tilt, std::abs(w.rotation(*car.hull)));
    }
    r.x = car.hull->x;
    r.y = car.hull->y;
    r.rotation = w.rotation(*car.hull);
    r.updates = w.updates();
    r.wheel_hits = int(car.back->hits.size() + car.front->hits.size());
    // The instance follows its body.
    EXPECT_NEAR(car.hull->x, w.position(*car.hull).x, 1e-9);
    EXPECT_NEAR(car.hull->image_angle, -w.rotation(*car.hull), 1e-9);
    EXPECT_EQ(game.log().errors(), 0);
    return r;
}

TEST(Car, DrivesOverChainRoadAndStaysUpright) {
    const RunResult r = drive(30, 10);
    EXPECT_EQ(r.updates, 800u);  // 80 updates per second
    EXPECT_GT(r.x, 1500);        // it went somewhere
    EXPECT_LT(r.max_tilt, 30);   // never tipped over
    EXPECT_LT(r.y, road_y(r.x)); // and rides on top of the road
    EXPECT_GT(r.y, road_y(r.x) - 100);
    EXPECT_GT(r.wheel_hits, 200);  // the wheels report the road nearly every frame
}

TEST(Car, SameDriveAtAnyFrameRate) {
    // The accumulator runs the same fixed updates whatever the frame rate, so the simulation
    // is the same one; only how many updates fall in each frame differs.
    const RunResult at30 = drive(30, 5);
    for (double fps : {60.0, 144.0, 24.0}) {
        SCOPED_TRACE(fps);
        const RunResult r = drive(fps, 5);
        EXPECT_EQ(r.updates, at30.updates);
        EXPECT_DOUBLE_EQ(r.x, at30.x);
        EXPECT_DOUBLE_EQ(r.rotation, at30.rotation);
    }
}

TEST(Car, WithoutMotorItStaysNearWhereItLanded) {
    testing_support::TestGame game;
    game.set_room_speed(30);
    rt::PhysicsWorld& w = rt::physics_world_create(game);
    make_road(game, w);
    Car car = make_car(game, w);
    w.set_motor_enabled(car.back_joint, false);
    w.set_motor_enabled(car.front_joint, false);
    for (int i = 0; i < 90; ++i) game.step_frame();
    EXPECT_LT(std::abs(car.hull->x), 300);  // no drive: it stays near where it landed
}

}  // namespace
}  // namespace physics_test
