// Springboards of both shapes and the rock pile: its single damage by distance and its speed
// hold, counted in frames at any frame rate.
#include "track/springboard.h"
#include "track/track_generation.h"
#include "track_fixture.h"
#include "vehicle/truck_fixture.h"

#include "core/gfx_bridge.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using track_test::TrackGame;

struct bare_generation : track_generation {
    void on_create() override {}
};

rt::Value json(const std::string& text) { return *rt::json_read(text).value; }

TEST(Springboards, ShapesAreTurnedAndScaledAboutTheRampsPlace) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    // Four fields: angle 0, scale 1.
    auto* plain = static_cast<springboard*>(gen->generate_game_object("springboard", json("[100, 400, 0, 5]")));
    auto* turned = static_cast<springboard*>(gen->generate_game_object("springboard", json("[100, 400, 1, 5, 90, 2]")));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    t.step();
    ASSERT_EQ(plain->outline.size(), 4u);
    EXPECT_DOUBLE_EQ(plain->outline[1].x, 406);
    EXPECT_DOUBLE_EQ(plain->outline[1].y, -176);
    EXPECT_EQ(plain->list_draw.size(), 3u);
    EXPECT_DOUBLE_EQ(plain->list_draw.at(1).at(3).num(), 23.68);
    // Shape 1 turned a quarter counter-clockwise and doubled: (467, -264) -> (-528, -934).
    ASSERT_EQ(turned->outline.size(), 4u);
    EXPECT_NEAR(turned->outline[1].x, -528, 1e-9);
    EXPECT_NEAR(turned->outline[1].y, -934, 1e-9);
    EXPECT_NEAR(turned->list_draw.at(2).at(3).num(), 97.06, 1e-9);
    EXPECT_NEAR(turned->list_draw.at(1).at(1).num(), -260, 1e-9);
    EXPECT_NEAR(turned->list_draw.at(1).at(2).num(), -454, 1e-9);
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    EXPECT_EQ(w.fixture_count(*turned), 1);
    EXPECT_EQ(w.fixture_group(turned->fixture), 1);
}

TEST(Springboards, AnUnknownShapeHasNoBodyAndDrawsNothing) {
    TrackGame t;
    t.draw_own_sprites();
    for (double shape : {-1.0, 2.0}) {
        auto* s = t.game.create<springboard>(0, 0, 0);
        s->type_springboard_n = shape;
        t.step();
        EXPECT_EQ(rt::physics_world(t.game)->fixture_count(*s), 0);
        EXPECT_EQ(s->list_draw.size(), 0u);
    }
}

TEST(SpringboardRock, DamageFallsWithDistanceToNothingAt900) {
    struct Case {
        double dx, damage;
    };
    for (const Case c : {Case{0, 0.25}, Case{450, 0.125}, Case{-450, 0.125}, Case{900, 0}}) EXPECT_DOUBLE_EQ(rock_damage(c.dx), c.damage);
    EXPECT_LT(rock_damage(1200), 0);
}

struct RockRun : truck_test::TruckGame {
    springboard_rock* rock = nullptr;
    explicit RockRun(double fps) : TruckGame({.car = 1, .fps = fps, .before_start = [](rt::Game& G) { register_track(G); }}) {
        start_press();
        step(40);  // standing on the road
        // The pile sunk in the road just under the truck, so that the wheels touch it at once.
        rock = G().create<springboard_rock>(truck->x + 450, road_top + 50, 0);
        rock->image_xscale = rock->image_yscale = 1;
    }
};

TEST(SpringboardRock, TheFirstContactHurtsOnceAndTheSpeedHoldLastsTenFrames) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE("fps " + std::to_string(fps));
        RockRun r(fps);
        const double health = r.g().health_precent;
        r.step(2);

        ASSERT_EQ(r.rock->hit_auto, 1);
        // The truck was 450 px from the pile: an eighth of its health.
        EXPECT_NEAR(health - r.g().health_precent, 0.125, 0.01);
        const double after = r.g().health_precent;
        // While the hold runs a fast truck is held to 8 px a frame, for ten frames after the
        // last contact, whatever the frame rate.
        const double rx = r.rock->x, ry = r.rock->y;
        r.world().set_position(*r.rock, rx, ry + 5000);
        for (int i = 1; i <= 9; ++i) {
            r.world().set_velocity_x(*r.truck, 20);
            r.step();
            EXPECT_LE(std::fabs(r.world().velocity(*r.truck).x), 8.0 + 1e-6) << "frame " << i;
        }
        r.world().set_velocity_x(*r.truck, 20);
        r.step();
        EXPECT_FALSE(r.rock->timer_running(2));
        EXPECT_GT(std::fabs(r.world().velocity(*r.truck).x), 8.0);
        // Back on the pile: no second damage.
        r.world().set_position(*r.rock, r.truck->x + 300, ry);
        for (int i = 0; i < 30 && !r.rock->timer_running(2); ++i) r.step();
        EXPECT_TRUE(r.rock->timer_running(2));
        EXPECT_DOUBLE_EQ(r.g().health_precent, after);
    }
}

TEST(SpringboardRock, PiecesFollowThePictureAtItsScale) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    auto* rock = static_cast<springboard_rock*>(gen->generate_game_object("springboard_rock", json("[1000, 500, 10, 1.15, [0, 0], 4]")));
    ASSERT_NE(rock, nullptr);
    t.step();
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    EXPECT_EQ(w.fixture_count(*rock), 16);
    EXPECT_NEAR(w.rotation(*rock), -10, 1e-5);
    // The pile's lowest point (429, 180) x 1.15, turned with the pile, is solid.
    const double a = 10 * M_PI / 180;
    const double lx = 420 * 1.15, ly = 170 * 1.15;
    EXPECT_NE(w.instance_at_point(1000 + lx * std::cos(a) + ly * std::sin(a), 500 - lx * std::sin(a) + ly * std::cos(a)), nullptr);
}

// The pieces sit at their points less the picture centre's offset from the origin: the
// pile's own picture has its origin at its centre, a picture with its origin at its top left
// corner (1200 x 360) moves the pieces up and left by half its size.
TEST(SpringboardRock, PiecesAreBoundAtTheirPointsLessTheCentresOffset) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    auto* rock = static_cast<springboard_rock*>(gen->generate_game_object("springboard_rock", json("[1000, 500, 0, 1, [0, 0], 4]")));
    ASSERT_NE(rock, nullptr);
    rock->sprite_index = sprite_named(t.game, "spr_menu_hill_1");
    t.step();
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    EXPECT_NE(w.instance_at_point(1000 + 420 - 600, 500 + 170 - 180), nullptr);
    EXPECT_EQ(w.instance_at_point(1000 + 420 + 600, 500 + 170 + 180), nullptr);
}

}  // namespace
