// Mud patches by type and the wheels' damping in them; the level check of the pieces whose
// numbers the game cannot use.
#include "track/level_entries.h"
#include "track/sp_dirt.h"
#include "track/track_generation.h"
#include "track_fixture.h"
#include "vehicle/truck_fixture.h"

#include "core/gfx_bridge.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using track_test::TrackGame;

struct bare_generation : track_generation {
    void on_create() override {}
};

rt::Value json(const std::string& text) { return *rt::json_read(text).value; }

TEST(Mud, APatchShowsThePictureOfItsTypeTurnedWithItsBox) {
    TrackGame t;
    std::vector<std::string> log;
    t.game.log().set_sink([&](rt::Log::Level, std::string_view l) { log.emplace_back(l); });
    auto* gen = t.game.create<bare_generation>();
    auto* second = static_cast<sp_dirt*>(gen->generate_game_object("dirt", json("[100, 400, 0, 1, 15]")));
    auto* unknown = static_cast<sp_dirt*>(gen->generate_game_object("dirt", json("[900, 400, 0, 6, 0]")));
    ASSERT_NE(second, nullptr);
    t.step();
    EXPECT_EQ(second->sprite_index, sprite_named(t.game, "spr_full_dirt_2"));
    EXPECT_EQ(second->image_angle, 15);
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    EXPECT_NEAR(w.rotation(*second), -15, 1e-5);
    EXPECT_EQ(w.fixture_count(*second), 1);
    // A type without a picture shows the first, with a line in the log.
    EXPECT_EQ(unknown->sprite_index, sprite_named(t.game, "spr_full_dirt_1"));
    int told = 0;
    for (const std::string& l : log) told += l.find("no picture \"spr_full_dirt_7\", it shows spr_full_dirt_1") != std::string::npos;
    EXPECT_EQ(told, 1) << ::testing::PrintToString(log);
}

TEST(Mud, WheelsInMudAreDampedByTheCar) {
    struct Case {
        int car;
        double damping;
    };
    for (const Case c : {Case{1, 100}, Case{3, 34}}) {
        SCOPED_TRACE("car " + std::to_string(c.car));
        truck_test::TruckGame t({.car = c.car, .before_start = [](rt::Game& G) { register_track(G); }});
        t.start_press();
        t.step(30);
        auto* mud = t.G().create<sp_dirt>(t.truck->x, truck_test::TruckGame::road_top, 0);
        mud->image_xscale = 3;
        t.step(2);
        int damped = 0;
        t.G().each<new_wheel>([&](new_wheel& wh) { damped += std::fabs(t.world().linear_damping(wh) - c.damping) < 1e-6; });
        EXPECT_EQ(damped, 2);
        mud->destroy();
        t.step(2);
        t.G().each<new_wheel>([&](new_wheel& wh) { EXPECT_NEAR(t.world().linear_damping(wh), wh.default_linear_damping, 1e-6); });
    }
}

TEST(SetPieceCheck, PiecesWhoseNumbersWouldDivideByZeroAreReportedWithTheirEntry) {
    const rt::Value level = json(R"({"finish": [[9000, 300, 0]], "roads": [[0, [[0, 400], [9000, 400]], 1, 10]],
        "rotate_platform": [[1000, 300, 10, 50, 5, 35, 0], [2000, 300, 15, 15, 5, 35, 0], [3000, 300, -180, 180, 5, 35, 0]],
        "press": [[4000, 0, 0, 300, 0.02, 0], [5000, 0, 0, 0, 0.02, 0]]})");
    std::vector<std::string> lines;
    for (const level_problem& p : check_level(level)) lines.push_back(p.describe("lvl_9_for_KV.txt"));
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("lvl_9_for_KV.txt: press[1]: field 3 (press_height) must be above 0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("rotate_platform[1]: fields 2 and 3 (left_angle, right_angle) are the same angle"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("rotate_platform[2]"), std::string::npos) << lines[2];
}

}  // namespace
