// Generated bridges laid from their templates, their supports and the one-way rule; single
// planks, their off zones and free-standing supports.
#include "track/bridge_part.h"
#include "track/static_bridge_one_part.h"
#include "track/track_bridges.h"
#include "track/track_generation.h"
#include "track_fixture.h"
#include "vehicle/truck_fixture.h"

#include "core/gfx_bridge.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using track_test::TrackGame;

struct bare_generation : track_generation {
    void on_create() override {}
};

rt::Value json(const char* text) { return *rt::json_read(text).value; }

std::vector<bridge_part*> beams_of(rt::Game& G, double id) {
    std::vector<bridge_part*> out;
    G.each<bridge_part>([&](bridge_part& b) {
        if (b.part_id == id) out.push_back(&b);
    });
    return out;
}

struct Beam {
    double x, y, rotation, depth;
};

TEST(Bridges, TemplateZeroIsLaidBeamByBeamWithItsJumpGapAndLayering) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    // The level beam is 256 px wide with its origin at its top left.
    gen->create_bridge(1000, 500, 0, 50, rt::Value::list());
    const auto beams = beams_of(t.game, 1);
    ASSERT_EQ(beams.size(), 13u);
    const Beam want[] = {
        {1000, 500, -23, 50}, {1248, 395, -23, 49}, {1496, 290, -23, 48}, {1744, 185, -23, 47},
        {2000, 76, 0, 46},    {2256, 76, 0, 45},    {2444, 94, -23, 47},  {3250, 105, 0, 43},
        {3506, 105, 0, 42},   {3762, 105, 23, 50},  {4010, 210, 23, 51},  {4258, 315, 23, 52},
        {4506, 420, 23, 38},
    };
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    for (std::size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_DOUBLE_EQ(beams[i]->x, want[i].x);
        EXPECT_DOUBLE_EQ(beams[i]->y, want[i].y);
        EXPECT_NEAR(w.rotation(*beams[i]), want[i].rotation, 1e-5);
        EXPECT_DOUBLE_EQ(beams[i]->depth, want[i].depth);
        EXPECT_TRUE(w.active(*beams[i]));
    }
    // The landing beam: 558 px right of and 116 px below the take-off's next point.
    EXPECT_DOUBLE_EQ(beams[7]->x - (beams[6]->x + 248), 558);
    EXPECT_DOUBLE_EQ(beams[7]->y - (beams[6]->y - 105), 116);
    // Top lines: from 7 px below the beam's place along its drawn angle for its width.
    EXPECT_DOUBLE_EQ(beams[4]->line_check_y1, 83);
    EXPECT_DOUBLE_EQ(beams[4]->line_check_x2, 2256);
    EXPECT_DOUBLE_EQ(beams[4]->line_check_y2, 76);
    const double up_w = beam_width(t.game, beam_shape::up);
    EXPECT_NEAR(beams[0]->line_check_x2, 1000 + up_w * std::cos(23 * M_PI / 180), 1e-9);
    EXPECT_NEAR(beams[0]->line_check_y2, 500 - up_w * std::sin(23 * M_PI / 180), 1e-9);
}

TEST(Bridges, TemplateOneLandsOnASlopeAndPullsTheNextBeamBack) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    gen->create_bridge(0, 0, 1, 30, rt::Value::list());
    const auto beams = beams_of(t.game, 1);
    ASSERT_EQ(beams.size(), 15u);
    const bridge_part& takeoff = *beams[7];
    EXPECT_DOUBLE_EQ(beams[8]->x, takeoff.x + 248 + 550);
    EXPECT_DOUBLE_EQ(beams[8]->y, takeoff.y - 105);
    EXPECT_DOUBLE_EQ(beams[9]->x, beams[8]->x + 248 - 53);
    EXPECT_DOUBLE_EQ(beams[9]->y, beams[8]->y + 105 - 8);
    EXPECT_EQ(beams[8]->is_end_tramplin, 1);
    // Template 2 has no gap: its eleven beams follow edge to edge.
    gen->create_bridge(0, 0, 2, 30, rt::Value::list());
    EXPECT_EQ(beams_of(t.game, 2).size(), 11u);
}

TEST(Bridges, EveryBridgeTakesTheNextNumberAndUnknownTemplatesLayNothing) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    t.glob().generated_bridge_id = 7;  // it is never reset between races
    gen->create_bridge(0, 0, 2, 0, rt::Value::list());
    gen->create_bridge(5000, 0, 2, 0, rt::Value::list());
    EXPECT_EQ(beams_of(t.game, 8).size(), 11u);
    EXPECT_EQ(beams_of(t.game, 9).size(), 11u);
    const std::size_t before = t.game.count<bridge_part>();
    EXPECT_EQ(gen->generate_game_object("bridges", json("[9000, 0, 3, 0, []]")), nullptr);
    EXPECT_EQ(t.game.count<bridge_part>(), before);
    EXPECT_EQ(t.glob().generated_bridge_id, 9);
    rt::Instance* made = gen->generate_game_object("bridges", json("[9000, 0, 2, 0, []]"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<bridge_part*>(made)->part_id, 10);
}

TEST(Bridges, SupportsStandUnderTheChosenBeamsDownToTheirGround) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    gen->create_bridge(1000, 500, 0, 50, json("[[4, 700], [4, 100], [2, 650], [10, 720]]"));
    const auto beams = beams_of(t.game, 1);
    ASSERT_EQ(beams.size(), 13u);
    // Rows with supports: 2, every level beam and row 10.
    for (std::size_t i = 0; i < 13; ++i) {
        const bool carries = i == 2 || i == 4 || i == 5 || i == 7 || i == 8 || i == 10;
        EXPECT_EQ(beams[i]->list_draw.size(), carries ? 3u : 0u) << "row " << i;
    }
    const int support = sprite_named(t.game, "spr_bridge_platform_support_beam");
    const int foot = sprite_named(t.game, "spr_bridge_platform_foot_plate");
    const double h = 256;  // the support beam's picture
    // Row 4: the first pair counts; attached at (x + 286, y + 203), down to 700 + 75.
    const bridge_part& level = *beams[4];
    const rt::Value& rows = level.list_draw;
    const double s = std::fabs(level.y + 203 - 805) / h;
    EXPECT_EQ(rows.at(0).at(0).num(), support);
    EXPECT_DOUBLE_EQ(rows.at(0).at(1).num(), level.x + 286);
    EXPECT_DOUBLE_EQ(rows.at(0).at(2).num(), 775 - h * s);
    EXPECT_DOUBLE_EQ(rows.at(0).at(4).num(), s);
    EXPECT_DOUBLE_EQ(rows.at(0).at(2).num(), level.y + 203 - 30);  // 30 px above its attachment
    EXPECT_EQ(rows.at(1).at(0).num(), foot);
    EXPECT_DOUBLE_EQ(rows.at(1).at(2).num(), 775);
    EXPECT_EQ(rows.at(2).at(0).num(), sprite_named(t.game, "spr_bridge_platform_pillar_head"));
    EXPECT_DOUBLE_EQ(rows.at(2).at(1).num(), level.x + 287);
    // The down-slope support's bracket is mirrored.
    EXPECT_EQ(beams[10]->list_draw.at(2).at(3).num(), -1);
    // A level beam without a pair stands on y 0: its support runs upward to y 75.
    EXPECT_EQ(beams[5]->support_y, 0);
    EXPECT_DOUBLE_EQ(beams[5]->list_draw.at(1).at(2).num(), 75);
}

TEST(Bridges, TheSensorSwitchesOffItsBridgeOnceTheTruckTouchesIt) {
    truck_test::TruckGame t({.car = 1, .before_start = [](rt::Game& G) { register_track(G); }});
    t.start_press();
    t.step(2);
    auto* gen = t.G().create<bare_generation>();
    gen->create_bridge(3000, 300, 2, 0, rt::Value::list());
    const double id = t.g().generated_bridge_id;
    auto* other_bridge = t.G().create<bridge_part>(9000, 300, 0);
    other_bridge->on_user_event(0);
    auto* sensor = t.G().create<bridge_sensor>(t.truck->x - 400, t.truck->y - 25, 0);
    sensor->bridge_id = id;
    t.step(3);
    EXPECT_EQ(sensor->is_collided, 1);
    for (bridge_part* b : beams_of(t.G(), id)) EXPECT_FALSE(t.world().active(*b));
    EXPECT_TRUE(t.world().active(*other_bridge));
}

TEST(Bridges, ABeamCrossedByRaysBothWaysEndsTheFrameSwitchedOff) {
    truck_test::TruckGame t({.car = 1, .before_start = [](rt::Game& G) { register_track(G); }});
    t.start_press();
    t.step(5);
    // A tall slope beam through the truck: its top line meets an upward and a downward ray.
    auto* through = t.G().create<static_bridge_one_part>(t.truck->x - 150, t.truck->y + 60, 0);
    through->init_object(json("[0, 0, 0, 1, 0, 0]"));
    through->line_check_x1 = t.truck->x - 400;
    through->line_check_y1 = t.truck->y + 400;
    through->line_check_x2 = t.truck->x + 400;
    through->line_check_y2 = t.truck->y - 400;
    auto* below = t.G().create<static_bridge_one_part>(t.truck->x, t.truck->y + 150, 0);
    below->init_object(json("[0, 0, 0, 0, 0, 0]"));
    t.world().set_active(*below, false);
    // Not tested by the truck before it has been drawn once: the truck's test comes before
    // the drawing in a frame.
    t.step();
    EXPECT_FALSE(t.world().active(*below));
    EXPECT_LT(below->dist_to_car, 1000);
    t.step();
    EXPECT_TRUE(t.world().active(*below));
    EXPECT_FALSE(t.world().active(*through));
}

TEST(Planks, EntriesGiveTheirTypeTiltPillarAndOffZone) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    // Six fields: no off zone, a level plank at angle 0.
    auto* plain = static_cast<static_bridge_one_part*>(gen->generate_game_object("bridge_one_part", json("[100, 300, 5, 0, 1, 600]")));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->enable_off_zone, 0);
    EXPECT_EQ(plain->image_angle, 0);
    EXPECT_EQ(plain->list_draw.size(), 3u);
    EXPECT_EQ(t.game.count<deactivate_one_bridge_part>(), 0u);
    EXPECT_EQ(plain->dist_to_car, 9999999);
    // A tilted level plank: its support keeps the unturned offsets.
    auto* tilted = static_cast<static_bridge_one_part*>(
        gen->generate_game_object("bridge_one_part", json("[100, 300, 5, 0, 1, 600, 0, [0, 0, 1, 1], 12]")));
    EXPECT_EQ(tilted->image_angle, 12);
    EXPECT_NEAR(w.rotation(*tilted), -12, 1e-5);
    EXPECT_DOUBLE_EQ(tilted->list_draw.at(0).at(1).num(), 386);
    EXPECT_DOUBLE_EQ(tilted->list_draw.at(2).at(2).num(), 439);
    // Slopes turn by 23 degrees; their pillars take the slope offsets.
    auto* up = static_cast<static_bridge_one_part*>(gen->generate_game_object("bridge_one_part", json("[0, 0, 5, 1, 1, 400]")));
    EXPECT_NEAR(w.rotation(*up), -23, 1e-5);
    EXPECT_DOUBLE_EQ(up->list_draw.at(0).at(1).num(), 209);
    auto* down = static_cast<static_bridge_one_part*>(gen->generate_game_object("bridge_one_part", json("[0, 0, 5, 2, 0, 400]")));
    EXPECT_NEAR(w.rotation(*down), 23, 1e-5);
    EXPECT_EQ(down->list_draw.size(), 0u);
    EXPECT_GT(down->line_check_y2, down->line_check_y1);
    // An off zone is a box over its rectangle.
    gen->generate_game_object("bridge_one_part", json("[0, 0, 5, 0, 0, 0, 1, [100, 200, 500, 260]]"));
    t.step();
    auto* zone = t.game.first<deactivate_one_bridge_part>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->x, 300);
    EXPECT_EQ(zone->y, 230);
    EXPECT_EQ(zone->depth, -1000);
}

TEST(Planks, AnOffZoneSwitchesThePlankOffWhileTheTruckIsInIt) {
    truck_test::TruckGame t({.car = 1, .before_start = [](rt::Game& G) { register_track(G); }});
    t.start_press();
    t.step(2);
    // A plank far ahead whose off zone lies around the truck.
    const double tx = t.truck->x, ty = t.truck->y;
    auto* p = t.G().create<static_bridge_one_part>(tx + 3000, ty, 0);
    const std::string zone = "[" + std::to_string(tx - 300) + ", " + std::to_string(ty - 200) + ", " +
                             std::to_string(tx + 300) + ", " + std::to_string(ty + 200) + "]";
    p->init_object(json(("[0, 0, 0, 0, 0, 0, 1, " + zone + "]").c_str()));
    t.step(3);
    EXPECT_FALSE(t.world().active(*p));
}

TEST(Planks, AFreeStandingSupportPutsItsFootAlongItsAngle) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    struct Case {
        double angle, fx, fy;
    };
    for (const Case c : {Case{0, 100, 380}, Case{90, 280, 200}}) {
        auto* s = static_cast<static_bridge_one_part_beam_support*>(gen->generate_game_object(
            "one_part_beam_support", json(("[100, 200, 0, 180, " + std::to_string(c.angle) + "]").c_str())));
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->xx_support_plate, c.fx, 1e-9);
        EXPECT_NEAR(s->yy_support_plate, c.fy, 1e-9);
        EXPECT_DOUBLE_EQ(s->image_yscale, 180.0 / 256);
    }
}

}  // namespace
