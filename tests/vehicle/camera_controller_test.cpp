/*
 * Checks the zoom, view position, back wall and shake that a camera produces while it follows a
 * bare physics body. The fixture makes the body first, because the camera finds its target by id.
 * A test then picks a mode (following, gliding to a point, or switched off), steps frames, and
 * reads the camera's fields and the shared cam0 globals. Zoom and position ease towards their
 * goals, so checks of a settled value come after some hundreds of frames.
 */
#include "race_fixture.h"

#include "runtime/gfx/graphics.h"
#include "vehicle/camera_controller.h"

#include <cmath>

using namespace race_test;

namespace {

struct Camera : ::testing::Test {
    RaceGame rg;
    camera_controller* cam = nullptr;
    test_body* truck = nullptr;
    rt::PhysicsWorld* world = nullptr;

    void SetUp() override {
        world = rt::physics_world(rg.game);
        truck = rg.game.create<test_body>(500, 300, -200);
        cam = rg.game.create<camera_controller>(0, 0, -300);
        cam->target_id = static_cast<double>(truck->id());
        // Puts the road line level with the truck, so height adds nothing to the zoom until a test
        // moves one of them.
        rg.glob().approximate_location_road_y = truck->y;
    }
    void follow() {
        cam->camera_zoom_need = 0;
        cam->move_by_target = 1;
    }
    void drive(double vx, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Set again before every step, so that whatever the physics does to the speed in one
            // frame does not add up, and the truck keeps its height.
            world->set_velocity(*truck, vx, 0);
            rg.step();
        }
    }
    rt::Instance* wall() { return rg.game.find(static_cast<rt::InstanceId>(cam->back_wall_id)); }
};

TEST_F(Camera, MakesItsWallAndStartsAtTheViewSize) {
    ASSERT_NE(wall(), nullptr);
    EXPECT_EQ(wall()->x, -1000);
    EXPECT_EQ(cam->default_camera_width, 1280);
    EXPECT_EQ(cam->prew_height, 720);
    EXPECT_DOUBLE_EQ(cam->shake_fade, 0.25);
}

TEST_F(Camera, StandingTruckSettlesAtTheRestingZoomAndSpeedAddsToIt) {
    follow();
    drive(0, 400);
    EXPECT_NEAR(cam->camera_zoom, 0.85, 1e-3);
    EXPECT_NEAR(cam->camera_width, 1280 * 0.85, 1);
    // The truck sits a fifth of the view from the left edge.
    EXPECT_NEAR(truck->x - rg.glob().cam0_x, 0.2 * cam->camera_width, 1);
    drive(20, 5);
    EXPECT_NEAR(cam->camera_speed_zoom, 0.3, 0.005);
    // With 0.3 from speed, the sum of 1.43 puts the standard zoom near 1.13.
    EXPECT_NEAR(cam->standard_zoom + cam->camera_speed_zoom, 1.43, 0.01);
}

TEST_F(Camera, SpeedZoomIsTheSameAtSixtyFramesPerSecond) {
    rg.set_fps(60);
    follow();
    drive(10, 5);  // 10 px per frame at 60 fps is 20 at 30
    EXPECT_NEAR(cam->camera_speed_zoom, 0.3, 0.005);
}

TEST_F(Camera, HeightAboveTheRoadZoomsOutAndIsCapped) {
    follow();
    // Y grows downwards, so a larger road y lifts the truck above it. The 2000 is cut to 500,
    // which adds 500 / 720 / 2, about 0.347, to the resting 0.85.
    rg.glob().approximate_location_road_y = truck->y + 2000;  // far above the road
    drive(0, 200);
    EXPECT_DOUBLE_EQ(cam->current_diff, 500);
    EXPECT_NEAR(cam->camera_ground_zoom, 500.0 / 720 / 2, 1e-6);
    EXPECT_NEAR(cam->camera_zoom, 0.85 + 500.0 / 720 / 2, 1e-3);
    // Below the road line counts as no height.
    rg.glob().approximate_location_road_y = truck->y - 300;
    drive(0, 200);
    EXPECT_DOUBLE_EQ(cam->current_diff, 0);
}

TEST_F(Camera, PausedGameFreezesTheZoomButNotThePosition) {
    follow();
    drive(0, 3);
    const double zoom = cam->camera_zoom;
    rg.glob().now_paused = 1;
    world->set_position(*truck, 3000, 300);
    const double x0 = rg.glob().cam0_x;
    drive(0, 3);
    EXPECT_DOUBLE_EQ(cam->camera_zoom, zoom);
    EXPECT_GT(rg.glob().cam0_x, x0 + 100);
}

TEST_F(Camera, FinishHoldsTheRightEdgeAndLocksTheParallax) {
    auto* tg = rg.game.create<quiet_generation>();
    auto* shelter = rg.game.create<quiet_shelter>(2000, 300);
    tg->finish_insatnce = shelter;
    auto* decor = rg.game.create<quiet_decor>();
    follow();
    // Far beyond the shelter at 2000, so plain following would carry the view past it; the right
    // edge must stop at 2050 instead.
    world->set_position(*truck, 5000, 300);
    drive(0, 200);
    EXPECT_NEAR(rg.glob().cam0_right, 2050, 1e-6);
    EXPECT_EQ(decor->get("lock_paralax").num(), 1);
    EXPECT_NEAR(decor->get("shftx").num(), rg.glob().cam0_x + rg.glob().cam0_width / 2, 1e-6);
    world->set_position(*truck, 500, 300);
    drive(0, 200);
    EXPECT_EQ(decor->get("lock_paralax").num(), 0);
}

TEST_F(Camera, WallTrailsTheFurthestViewAndStopsTheWayBack) {
    follow();
    world->set_position(*truck, 10000, 300);
    double furthest = -1e9, bottom = 0;
    for (int i = 0; i < 100; ++i) {
        drive(0, 1);
        // Only a new furthest view moves the wall, so the bottom edge is kept from that same frame
        // and not from the last one.
        if (rg.glob().cam0_x > furthest) {
            furthest = rg.glob().cam0_x;
            bottom = rg.glob().cam0_bottom;
        }
    }
    EXPECT_NEAR(wall()->x, furthest - 2900, 1e-6);
    EXPECT_NEAR(wall()->y, bottom, 1e-6);
    world->set_position(*truck, 0, 300);
    drive(0, 200);
    EXPECT_NEAR(rg.glob().cam0_x, furthest - 2900, 1e-6);
    EXPECT_NEAR(wall()->x, furthest - 2900, 1e-6);  // it never moves back
}

TEST_F(Camera, StrongShakeTimeline) {
    follow();
    drive(0, 50);
    screen_shake(rg.game, 2);
    std::vector<double> mags;
    int ended = 0;
    // The limit of 25 keeps a shake that does not stop from hanging the test; ended then stays 0
    // and the check below fails.
    for (int f = 1; f <= 25 && !ended; ++f) {
        drive(0, 1);
        mags.push_back(cam->shake_magnitude);
        if (cam->shake == 0) ended = f;
    }
    EXPECT_EQ(mags[0], 10);
    EXPECT_EQ(mags[2], 10);
    // Index 3 is the fourth frame, the first to fade, by 0.7. At that rate fifteen drops, on
    // frames 4 to 18, use up the 10, which agrees with the end at frame 18.
    EXPECT_NEAR(mags[3], 9.3, 1e-9);
    EXPECT_EQ(ended, 18);
    EXPECT_EQ(cam->x_shake_magnitude, 0);
}

TEST_F(Camera, SecondShakeRestartsWithoutAJumpAndPresetsDiffer) {
    follow();
    drive(0, 50);
    screen_shake(rg.game, 2);
    drive(0, 5);
    const double off = cam->x_shake_magnitude;
    screen_shake(rg.game, 1);
    // The new preset replaces time, magnitude and fade at once, but the current offset stays until
    // the next step.
    EXPECT_EQ(cam->x_shake_magnitude, off);
    EXPECT_EQ(cam->shake_time, 15);
    EXPECT_EQ(cam->shake_magnitude, 3);
    EXPECT_EQ(cam->shake_fade, 0.3);
    screen_shake(rg.game, 0);
    EXPECT_EQ(cam->shake_time, 7);
    EXPECT_EQ(cam->shake_magnitude, 2);
    EXPECT_EQ(cam->shake_fade, 0.4);
    RaceGame empty(false);
    screen_shake(empty.game, 2);  // no camera: nothing
}

TEST_F(Camera, GlideModeEasesToThePointAndTheAskedZoom) {
    cam->move_to_position = rt::Value(rt::ValueList{-300, 200});
    cam->camera_zoom_need = 1;
    cam->camera_zoom_need_value = 0.6;
    drive(0, 200);
    EXPECT_NEAR(cam->camera_zoom, 0.6, 1e-6);
    EXPECT_NEAR(rg.glob().cam0_x + rg.glob().cam0_width / 2, -300, 1);
    EXPECT_NEAR(rg.glob().cam0_y + rg.glob().cam0_height / 2, 200, 1);
}

TEST_F(Camera, DisabledCameraDescribesTheRealView) {
    rt::Graphics gfx(*rg.renderer);
    // Without the Graphics service the globals keep their values; with it they follow the view.
    drive(0, 2);
    cam->camera_controller_enable = 0;
    // A value written by hand stays as the left edge, and the right edge is worked out from it.
    rg.glob().cam0_x = 123;
    drive(0, 2);
    EXPECT_EQ(rg.glob().cam0_speed_x, 0);
    EXPECT_EQ(rg.glob().cam0_speed_y, 0);
    EXPECT_EQ(rg.glob().cam0_right, 123 + rg.glob().cam0_width);
}

TEST(CameraFramings, GarageTable) {
    EXPECT_EQ(update_car_camera_positions(2).at(2).num(), 0.76);
    EXPECT_EQ(update_car_camera_positions(3).at(0).num(), 719.14);
    EXPECT_EQ(update_car_camera_positions(4).at(1).num(), 411.5);
    // A number without a framing gives an empty list, so callers must check the size before
    // indexing.
    EXPECT_EQ(update_car_camera_positions(7).size(), 0u);
}

}  // namespace
