// Breaking a picture into debris: where the pieces go, the shape they share, the explosive
// push, their life and fade (not while paused), the dust, the gas bag, and the light
// breakables that shatter on contact.
#include "track/track_fixture.h"

#include "track/break_apart_table.h"
#include "track/climbPart.h"
#include "track/light_destroy_object.h"
#include "track/sprite_particles.h"

#include "core/particle_catalogue.h"
#include "runtime/anim/particles.h"
#include "runtime/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using track_test::TrackGame;

struct DebrisGame : TrackGame {
    DebrisGame() {
        glob().cam0_x = -2000;
        glob().cam0_y = -2000;
        glob().cam0_right = 2000;
        glob().cam0_bottom = 2000;
        make_drone_destroy_sys(game);
        define_particle_catalogue(game);
    }
    rt::PhysicsWorld& world() { return *rt::physics_world(game); }
    std::vector<climbPart*> pieces() {
        std::vector<climbPart*> out;
        game.each<climbPart>([&](climbPart& c) { out.push_back(&c); });
        return out;
    }
    int dust() { return particles_of(game).particle_count(static_cast<int>(glob().drone_destroy_sys)); }
};

const std::vector<prop_part> three = {{"spr_piece_a", 0, 0, 0}, {"spr_piece_b", 40, 0, 0}, {"spr_piece_c", 0, 30, 0}};

TEST(Debris, PiecesLieWhereTheirPictureStoodAndShareTheFirstShape) {
    DebrisGame t;
    break_def d;
    d.parts = &three;
    d.x = 500;
    d.y = 300;
    d.angle = 90;  // a quarter turn counter-clockwise: right becomes up
    d.phy_rotation = -90;
    d.xscale = d.yscale = 2;
    EXPECT_EQ(break_apart(t.game, d), 3);
    const auto p = t.pieces();
    ASSERT_EQ(p.size(), 3u);
    // The last row is made first; offsets turn with the picture but do not scale.
    EXPECT_EQ(p[0]->sprite_name, "spr_piece_c");
    EXPECT_NEAR(p[0]->x, 530, 1e-9);
    EXPECT_NEAR(p[0]->y, 300, 1e-9);
    EXPECT_NEAR(p[1]->x, 500, 1e-9);
    EXPECT_NEAR(p[1]->y, 260, 1e-9);
    for (climbPart* c : p) {
        EXPECT_EQ(c->image_xscale, 2);
        EXPECT_NEAR(t.world().rotation(*c), -90, 1e-4);
        const auto shapes = t.world().debug_shapes(*c);
        ASSERT_EQ(shapes.size(), 1u);
        // Every piece has the first piece's box, whatever its own picture.
        const auto first = t.world().debug_shapes(*p[0]);
        double w0 = 0, w1 = 0;
        for (const auto& q : first[0].points) w0 = std::max(w0, std::fabs(q.x - p[0]->x) + std::fabs(q.y - p[0]->y));
        for (const auto& q : shapes[0].points) w1 = std::max(w1, std::fabs(q.x - c->x) + std::fabs(q.y - c->y));
        EXPECT_NEAR(w0, w1, 0.5);
    }
    EXPECT_EQ(p[0]->is_sample_fixture_object, 1);
}

TEST(Debris, NothingToBreakIntoMakesNothing) {
    DebrisGame t;
    const std::vector<prop_part> none;
    break_def d;
    EXPECT_EQ(break_apart(t.game, d), 0);
    d.parts = &none;
    EXPECT_EQ(break_apart(t.game, d), 0);
    EXPECT_EQ(t.game.count<climbPart>(), 0u);
}

TEST(Debris, AnExplosiveBreakThrowsPiecesAwayFromTheBlast) {
    const std::vector<prop_part> two = {{"spr_piece_a", 0, 0, 0}, {"spr_piece_b", 0, 0, 0}};
    struct push_case {
        bool explosive;
        double coef;
        double first_vx, copy_vx;  // pixels per frame
    } cases[] = {
        {false, 1, 5, 0},         // the first piece keeps the body's speed, the rest start still
        {true, 1, 5 + 20, 40},    // 40 px from the blast: half of that for the first, all of it for the rest
        {true, 0.4, 5 + 8, 16},   // a robot's pieces: 0.4 of the push
    };
    for (const push_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.explosive) + " " + std::to_string(c.coef));
        DebrisGame t;
        break_def d;
        d.parts = &two;
        d.x = 100;
        d.y = 0;
        d.vx = 5;
        d.explosive = c.explosive;
        d.blast_x = 60;
        d.blast_y = 0;
        d.impulse_coef = c.coef;
        break_apart(t.game, d);
        const auto p = t.pieces();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_NEAR(t.world().velocity(*p[0]).x, c.first_vx, 1e-3);
        EXPECT_NEAR(t.world().velocity(*p[1]).x, c.copy_vx, 1e-3);
        EXPECT_NEAR(t.world().velocity(*p[1]).y, 0, 1e-3);
    }
}

TEST(Debris, PiecesLiveAboutThreeSecondsFadeOutAndDoNotAgeWhilePaused) {
    DebrisGame t;
    t.glob().coef_framerate = 0.5;  // 60 frames per second
    break_def d;
    d.parts = &three;
    break_apart(t.game, d);
    auto p = t.pieces();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_GE(p[0]->start, 150);
    EXPECT_LE(p[0]->start, 190);
    for (int i = 1; i < 3; ++i) {
        EXPECT_LE(p[i]->start, p[0]->start);
        EXPECT_GE(p[i]->start, p[0]->start - 30);
    }
    const double life = p[0]->start;
    t.glob().now_paused = 1;
    t.step(20);
    EXPECT_EQ(p[0]->start, life);
    t.glob().now_paused = 0;
    p[0]->start = 8;
    t.step();
    EXPECT_EQ(p[0]->image_alpha, 1);
    t.step(4);
    EXPECT_NEAR(p[0]->image_alpha, 3.0 / 7, 1e-9);
    const int dust_before = t.dust();
    const rt::Ref<climbPart> first(p[0]);
    t.step(3);
    EXPECT_FALSE(first.exists());
    EXPECT_EQ(t.dust() - dust_before, 5);
}

TEST(Debris, PiecesOutOfViewGoButHiddenGatePiecesAndFlyingBagsStay) {
    DebrisGame t;
    const std::vector<prop_part> one = {{"spr_piece_a", 0, 0, 0}};
    break_def d;
    d.parts = &one;
    d.x = 3000;  // right of the view
    break_apart(t.game, d);
    climbPart* gate = make_gate_piece(t.game, "spr_piece_b", 3000, 0, 0, 0.62);
    const rt::Ref<climbPart> g(gate);
    EXPECT_FALSE(t.world().active(*gate));
    EXPECT_FALSE(gate->visible);
    t.step();
    EXPECT_EQ(t.game.count<climbPart>(), 1u);
    EXPECT_TRUE(g.exists());
    // Once the gate breaks its pieces are debris like any other.
    t.world().set_active(*gate, true);
    gate->visible = true;
    t.step();
    EXPECT_FALSE(g.exists());
}

TEST(Debris, ARemovalAtRoomEndLeavesNoDust) {
    DebrisGame t;
    break_def d;
    d.parts = &three;
    break_apart(t.game, d);
    const int before = t.dust();
    for (climbPart* c : t.pieces()) c->on_room_end();
    EXPECT_EQ(t.game.count<climbPart>(), 0u);
    EXPECT_EQ(t.dust(), before);
}

TEST(Debris, AGasBagFliesWithoutAgeingThenExplodes) {
    DebrisGame t;
    t.game.set_room_speed(30);
    t.glob().cam0_x = t.glob().cam0_y = -100000;  // the bag never nears an edge
    t.glob().cam0_right = t.glob().cam0_bottom = 100000;
    const std::vector<prop_part> bag = {{gas_bag_sprite, 0, 0, 0}};
    break_def d;
    d.parts = &bag;
    d.obstacle_debris = true;
    break_apart(t.game, d);
    climbPart* b = t.pieces().at(0);
    const rt::Ref<climbPart> ref(b);
    const double life = b->start;
    t.step(2);
    EXPECT_EQ(b->is_barrel, 1);
    EXPECT_GE(b->time_boom, 0.5);
    EXPECT_LT(b->time_boom, 1.3);
    const double flight = std::ceil(b->time_boom * 30);
    t.step(static_cast<int>(flight) - 2);
    ASSERT_TRUE(ref.exists());
    EXPECT_EQ(b->start, life);
    t.step(3);
    EXPECT_FALSE(ref.exists());
    EXPECT_EQ(t.game.count<sprite_particles>(), 1u);
    // Debris of a light breakable never flies.
    break_def plain = d;
    plain.obstacle_debris = false;
    break_apart(t.game, plain);
    t.step(3);
    EXPECT_EQ(t.pieces().at(0)->is_barrel, 0);
}

TEST(LightBreakable, ShattersOnATouchWithItsSoundAndPaysNothing) {
    EXPECT_STREQ(light_break_sound("spr_second_floor_window_back_full"), "snd_window_break");
    EXPECT_STREQ(light_break_sound("spr_gates_second"), "snd_gate_break");
    EXPECT_STREQ(light_break_sound("spr_enemy_robot_anim"), "snd_robot_break");
    EXPECT_STREQ(light_break_sound("spr_helicopter"), "snd_barrier_break");

    DebrisGame t;
    auto* l = t.game.create<light_destroy_object>(0, 0, 0);
    l->sprite_index = t.renderer->sprites().find("spr_gates_first");
    l->user_event(0);
    EXPECT_TRUE(t.world().has_body(*l));
    const std::vector<prop_part>* parts = get_prop_parts(t.game, "spr_gates_first");
    l->destroy();
    EXPECT_EQ(t.game.count<climbPart>(), parts ? parts->size() : 0u);
    EXPECT_EQ(t.glob().list_destroyed_object.size(), 0u);

    // Made only to shatter: it goes as soon as it has read its pieces.
    auto* f = t.game.create<light_destroy_object>(0, 0, 0);
    f->fast_destroy = 1;
    const rt::Ref<light_destroy_object> fr(f);
    f->user_event(0);
    EXPECT_FALSE(fr.exists());
}

}  // namespace
