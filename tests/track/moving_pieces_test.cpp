// The rotating platform's swing, rests and motor loop; the press's cycle and its crush.
#include "track/press.h"
#include "track/rotate_platform.h"
#include "track/track_generation.h"
#include "track_fixture.h"
#include "vehicle/truck_fixture.h"

#include "runtime/audio/audio.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using track_test::TrackGame;

struct bare_generation : track_generation {
    void on_create() override {}
};

rt::Value json(const std::string& text) { return *rt::json_read(text).value; }

truck_test::TruckDef with_track(double fps = 60) {
    return {.car = 1, .fps = fps, .before_start = [](rt::Game& G) { register_track(G); }};
}

TEST(RotatePlatform, SwingsRestsAndSwingsBack) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    auto* p = static_cast<rotate_platform*>(gen->generate_game_object("rotate_platform", json("[0, 0, -10, 10, 5, 35, 0]")));
    ASSERT_NE(p, nullptr);
    // Twenty degrees at 5 x 0.1 degrees a frame: forty frames a swing.
    t.step();
    EXPECT_DOUBLE_EQ(p->speed_move, 0.025);
    EXPECT_DOUBLE_EQ(p->current_pos, 0.025);
    t.step(39);
    EXPECT_DOUBLE_EQ(p->current_pos, 1);
    EXPECT_EQ(p->delay_timer, 35);
    EXPECT_DOUBLE_EQ(p->swing_angle, 10);
    EXPECT_NEAR(p->image_angle, 10, 1e-3);
    t.step(35);
    EXPECT_EQ(p->delay_timer, 0);
    EXPECT_DOUBLE_EQ(p->current_pos, 1);
    t.step();
    EXPECT_DOUBLE_EQ(p->current_pos, 0.975);
    EXPECT_LT(p->swing_angle, 10);
}

TEST(RotatePlatform, AClockwiseSwingStartsWithARestAtTheLeftAngle) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    // From 170 to -170 the short way is 20 degrees counter-clockwise; from 10 to -10, clockwise.
    EXPECT_DOUBLE_EQ(angle_difference(170, -170), 20);
    EXPECT_DOUBLE_EQ(angle_difference(10, -10), -20);
    EXPECT_DOUBLE_EQ(angle_difference(0, 180), -180);
    auto* p = static_cast<rotate_platform*>(gen->generate_game_object("rotate_platform", json("[0, 0, 10, -10, 5, 20, 0]")));
    t.step();
    EXPECT_EQ(p->current_pos, 0);
    EXPECT_EQ(p->delay_timer, 20);
    EXPECT_DOUBLE_EQ(p->speed_move, 0.025);
    EXPECT_NEAR(p->image_angle, 10, 1e-3);
    t.step(21);
    EXPECT_GT(p->current_pos, 0);
    EXPECT_LT(p->swing_angle, 10);
}

TEST(RotatePlatform, EqualAnglesAreSkippedWithALogLine) {
    TrackGame t;
    std::vector<std::string> log;
    t.game.log().set_sink([&](rt::Log::Level, std::string_view l) { log.emplace_back(l); });
    auto* gen = t.game.create<bare_generation>();
    EXPECT_EQ(gen->generate_game_object("rotate_platform", json("[700, 0, 15, 15, 5, 35, 0]")), nullptr);
    EXPECT_EQ(gen->generate_game_object("rotate_platform", json("[700, 0, 15, 375, 5, 35, 0]")), nullptr);
    EXPECT_EQ(t.game.count<rotate_platform>(), 0u);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("rotating platform at x 700 is skipped"), std::string::npos) << log[0];
}

TEST(RotatePlatform, TheMotorIsHeardByDistanceAndSilentAtRest) {
    truck_test::TruckDef def = with_track(30);
    def.before_start = [](rt::Game& G) {
        register_track(G);
        rt::AudioDef a;
        a.bundle_dir = GAME_BUNDLE_DIR;
        a.open_device = false;
        G.attach(std::make_unique<rt::Audio>(G, a));
        globals_of(G).gameProgress["effect_on"] = 1;
        globals_of(G).gameProgress["effect_gain"] = 0.8;
    };
    truck_test::TruckGame t(def);
    t.start_press();
    t.step(2);
    auto* p = t.G().create<rotate_platform>(t.truck->x + 1800, 0, 0);
    p->left_angle = 0;
    p->right_angle = 40;
    ASSERT_GT(p->start_gain, 0);
    EXPECT_EQ(p->loop_gain(), 0);
    t.step(3);
    const double d = std::fabs(t.g().car_pos_x - p->x);
    EXPECT_NEAR(p->loop_gain(), p->start_gain * (1 - d / 3600), 0.01);
    // Beyond 3500 px the loop keeps the gain it had.
    const double kept = p->loop_gain();
    t.world().set_position(*p, p->x + 3000, p->y);
    t.step();
    EXPECT_NEAR(p->loop_gain(), kept, 1e-9);
    // At rest it is silent.
    while (p->delay_timer <= 0) t.step();
    t.step();
    EXPECT_EQ(p->loop_gain(), 0);
}

TEST(RotatePlatform, CarriesTheTruckAsItSwings) {
    truck_test::TruckGame t(with_track(60));
    // A deck high above the road, the truck dropped on it.
    t.start_press(-200, -300);
    auto* p = t.G().create<rotate_platform>(-200, 0, 0);
    p->left_angle = 0;
    p->right_angle = 8;
    // A swing up, a rest and a swing back with the truck on the deck.
    t.step(60);
    EXPECT_LT(p->current_pos, 1);
    EXPECT_LT(t.truck->y, p->y - 150);
    EXPECT_LT(t.truck->x, p->x + 600);
}

TEST(Press, ZeroHeightIsSkippedAndATallPressCyclesMoreSlowly) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    EXPECT_EQ(gen->generate_game_object("press", json("[100, 0, 0, 0, 0.02, 0]")), nullptr);
    auto* p = static_cast<press*>(gen->generate_game_object("press", json("[100, 0, 0, 400, 0.02, 0]")));
    ASSERT_NE(p, nullptr);
    t.step();
    EXPECT_DOUBLE_EQ(p->press_speed, 0.005);
    ASSERT_NE(p->head.get(), nullptr);
    EXPECT_EQ(p->head->depth, p->depth - 1);
    // The cycle advances per frame and starts again after reaching its end.
    const double at = p->curve_pos;
    t.step(10);
    EXPECT_NEAR(p->curve_pos, at + 0.05, 1e-9);
    p->curve_pos = 1;
    t.step();
    EXPECT_EQ(p->curve_pos, 0);
}

struct PressRun : truck_test::TruckGame {
    press* p = nullptr;
    PressRun() : TruckGame(with_track(60)) {
        start_press();
        step(2);
        // Over the truck, its head coming down to just above the road.
        p = G().create<press>(truck->x, road_top - 480, 0);
        p->press_height = 380;
        p->press_speed = 0.02;
        step();
    }
};

TEST(Press, AHeadComingDownOnTheTruckCrushesItOnceAndStops) {
    PressRun r;
    const double health = r.g().health_precent;
    press_head* head = r.p->head.get();
    ASSERT_NE(head, nullptr);
    for (int i = 0; i < 200 && head->is_collided == 0; ++i) r.step();
    ASSERT_EQ(head->is_collided, 1);
    EXPECT_NEAR(health - r.g().health_precent, 0.35, 1e-9);
    EXPECT_FALSE(r.world().active(*head));
    EXPECT_FALSE(r.world().active(*r.p));
    const double y = head->y;
    r.step(300);
    EXPECT_NEAR(r.g().health_precent, health - 0.35, 1e-9);
    EXPECT_EQ(head->y, y);
}

TEST(Press, OnlyAHeadStraddlingTheTrucksTopWhileComingDownCounts) {
    PressRun r;
    press_head* head = r.p->head.get();
    ASSERT_NE(head, nullptr);
    r.world().set_active(*r.p, false);  // the press holds still for the test
    const rt::CollisionInfo touch;
    struct Case {
        double head_y_from_truck;
        double moving_down;
        bool counts;
    };
    // The head's picture reaches 114 px below its place and 44 px above it.
    const Case cases[] = {{-130, 1, true}, {-130, 0, false}, {-400, 1, false}, {60, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.head_y_from_truck) + (c.moving_down ? " down" : " up"));
        head->steps_collision = 0;
        head->y = r.truck->y + c.head_y_from_truck;
        head->moving_down = c.moving_down;
        head->on_collision(*r.truck, touch);
        EXPECT_EQ(head->steps_collision, c.counts ? 1 : 0);
    }
    // Counted frames must come close together: ten frames apart, the count starts again.
    head->y = r.truck->y - 130;
    head->moving_down = 1;
    head->steps_collision = 0;
    head->on_collision(*r.truck, touch);
    r.step(11);
    EXPECT_EQ(head->steps_collision, 0);
    EXPECT_EQ(head->is_collided, 0);
}

}  // namespace
