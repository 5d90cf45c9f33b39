// Mud patches by type and the wheels' damping in them; level sensors; the barn; the level
// check of the pieces whose numbers or names the game cannot use.
#include "track/level_entries.h"
#include "track/sp_dirt.h"
#include "track/sp_sensor.h"
#include "track/static_barn.h"
#include "track/light_destroy_object.h"
#include "track/track_generation.h"
#include "track_fixture.h"
#include "vehicle/truck_fixture.h"

#include "core/gfx_bridge.h"
#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>

namespace {

using track_test::TrackGame;

// The empty on_create keeps the base class from running its own, so a test gets just the pieces it
// asks for through generate_game_object.
struct bare_generation : track_generation {
    void on_create() override {}
};

// The result is dereferenced unchecked, so the text has to be valid JSON.
rt::Value json(const std::string& text) { return *rt::json_read(text).value; }

TEST(Mud, APatchShowsThePictureOfItsTypeTurnedWithItsBox) {
    TrackGame t;
    std::vector<std::string> log;
    t.game.log().set_sink([&](rt::Log::Level, std::string_view l) { log.emplace_back(l); });
    auto* gen = t.game.create<bare_generation>();
    // The type counts from 0 while the picture names count from 1: type 1 shows spr_full_dirt_2,
    // and type 6 asks for spr_full_dirt_7, which does not exist.
    auto* second = static_cast<sp_dirt*>(gen->generate_game_object("dirt", json("[100, 400, 0, 1, 15]")));
    auto* unknown = static_cast<sp_dirt*>(gen->generate_game_object("dirt", json("[900, 400, 0, 6, 0]")));
    ASSERT_NE(second, nullptr);
    t.step();
    EXPECT_EQ(second->sprite_index, sprite_named(t.game, "spr_full_dirt_2"));
    EXPECT_EQ(second->image_angle, 15);
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    // The physics body turns with the opposite sign to the picture, so an image_angle of 15 is a
    // rotation of -15.
    EXPECT_NEAR(w.rotation(*second), -15, 1e-5);
    EXPECT_EQ(w.fixture_count(*second), 1);
    // A type without a picture shows the first, with a line in the log.
    EXPECT_EQ(unknown->sprite_index, sprite_named(t.game, "spr_full_dirt_1"));
    // Counts the matching lines instead of looking for one, so a repeated message fails as well.
    int told = 0;
    for (const std::string& l : log) told += l.find("no picture \"spr_full_dirt_7\", it shows spr_full_dirt_1") != std::string::npos;
    EXPECT_EQ(told, 1) << ::testing::PrintToString(log);
}

TEST(Mud, WheelsInMudAreDampedByTheCar) {
    struct Case {
        int car;
        double damping;
    };
    // The damping in mud depends on the car, and the two cars here expect different values, so one
    // fixed number for both would fail.
    for (const Case c : {Case{1, 100}, Case{3, 34}}) {
        SCOPED_TRACE("car " + std::to_string(c.car));
        truck_test::TruckGame t({.car = c.car, .before_start = [](rt::Game& G) { register_track(G); }});
        t.start_press();
        t.step(30);
        auto* mud = t.G().create<sp_dirt>(t.truck->x, truck_test::TruckGame::road_top, 0);
        // Stretched to three times its width so that it lies under both wheels; the count of 2
        // below depends on that.
        mud->image_xscale = 3;
        t.step(2);
        int damped = 0;
        t.G().each<new_wheel>([&](new_wheel& wh) { damped += std::fabs(t.world().linear_damping(wh) - c.damping) < 1e-6; });
        EXPECT_EQ(damped, 2);
        mud->destroy();
        t.step(2);
        // Leaving the mud has to give each wheel its own default back, and destroying the patch
        // under the wheels counts as leaving.
        t.G().each<new_wheel>([&](new_wheel& wh) { EXPECT_NEAR(t.world().linear_damping(wh), wh.default_linear_damping, 1e-6); });
    }
}

TEST(SetPieceCheck, PiecesWhoseNumbersWouldDivideByZeroAreReportedWithTheirEntry) {
    // Four of the seven pieces are bad. Entry 0 of each kind is good and has to stay unreported.
    // The angles -180 and 180 differ as numbers but lie a whole turn apart, so they are the same
    // angle, just like 15 and 15.
    const rt::Value level = json(R"({"finish": [[9000, 300, 0]], "roads": [[0, [[0, 400], [9000, 400]], 1, 10]],
        "rotate_platform": [[1000, 300, 10, 50, 5, 35, 0], [2000, 300, 15, 15, 5, 35, 0], [3000, 300, -180, 180, 5, 35, 0]],
        "press": [[4000, 0, 0, 300, 0.02, 0], [5000, 0, 0, 0, 0.02, 0]],
        "sensor": [[6000, 0, 0, 100, 100, "upgrade_wheel_voice"], [7000, 0, 0, 100, 100, "room_goto"]]})");
    std::vector<std::string> lines;
    for (const level_problem& p : check_level(level)) lines.push_back(p.describe("lvl_9_for_KV.txt"));
    // Sorting frees the test from the order in which the check visits the kinds. The lines share
    // the file name, so they then follow the kind and index: press, the two platforms, sensor.
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("lvl_9_for_KV.txt: press[1]: field 3 (press_height) must be above 0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("rotate_platform[1]: fields 2 and 3 (left_angle, right_angle) are the same angle"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("rotate_platform[2]"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("sensor[1]: field 5 (func_name) \"room_goto\" is not a script a sensor may run (coef_cars_destroy_load, "),
              std::string::npos)
        << lines[3];
}

TEST(SetPieceCheck, TheFixtureLevelsCheckClean) {
    int levels = 0;
    // There is no filter on the extension, so whatever is put into this folder has to be a JSON
    // level.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(GAME_SOURCE_DIR) / "tests/e2e/levels")) {
        const rt::JsonResult doc = rt::json_read(testing_support::read_bytes(e.path()));
        ASSERT_TRUE(doc) << e.path() << ": " << doc.error;
        std::vector<std::string> lines;
        for (const level_problem& p : check_level(*doc.value)) lines.push_back(p.describe(e.path().filename().string()));
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        ++levels;
    }
    // Without this an empty folder would pass.
    EXPECT_GT(levels, 0);
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int lines_with(const std::vector<std::string>& log, const std::string& text) {
    int n = 0;
    for (const std::string& l : log) n += l.find(text) != std::string::npos;
    return n;
}

TEST(Sensor, FiresOnceForTheHullAndNeverForAWheelAlone) {
    truck_test::TruckGame t({.car = 1, .before_start = [](rt::Game& G) { register_track(G); }});
    t.start_press();
    t.step(30);
    const double tx = t.truck->x, ty = t.truck->y;
    // A strip along the road under the hull, which only the wheels reach.
    auto* low = t.G().create<sp_sensor>(tx - 400, truck_test::TruckGame::road_top - 25, 0);
    // The strip starts 25 px above the road and is 20 px high, so it ends 5 px above it. At 800 px
    // wide around the truck it covers the wheels but stays below the hull.
    low->width = 800;
    low->height = 20;
    low->func_name = "upgrade_wheel_voice";
    auto* over = t.G().create<sp_sensor>(tx - 100, ty - 60, 0);
    // Twice the offsets used above, 100 and 60, which centres the box on the truck so that the
    // hull is inside it from the start.
    over->width = 200;
    over->height = 120;
    over->func_name = "upgrade_wheel_voice";
    auto* unknown = t.G().create<sp_sensor>(tx - 100, ty - 60, 0);
    unknown->width = 200;
    unknown->height = 120;
    unknown->func_name = "room_goto";
    // Any script of the game without arguments may be named, not only voice hints.
    auto* saver = t.G().create<sp_sensor>(tx - 100, ty - 60, 0);
    saver->width = 200;
    saver->height = 120;
    saver->func_name = "save_setting";
    // The truck stays in the boxes for several frames, so the counts of one below show that a
    // sensor does not fire again while it is still touched.
    t.step(10);
    // An active of 1 means not yet fired. The strip names the same script as the box over the
    // hull, so the single "runs upgrade_wheel_voice" line also proves that the strip ran nothing.
    EXPECT_EQ(low->active, 1);
    EXPECT_EQ(over->active, 0);
    // A name that may not run still uses the sensor up, which keeps its log line from repeating
    // every frame.
    EXPECT_EQ(unknown->active, 0);
    EXPECT_EQ(lines_with(t.log, "runs upgrade_wheel_voice"), 1);
    EXPECT_EQ(lines_with(t.log, "runs save_setting"), 1);
    EXPECT_EQ(lines_with(t.log, "\"room_goto\" is not a script a sensor may run; it does nothing"), 1);
}

TEST(Sensor, TheScriptsAreTheGamesScriptsWithoutArgumentsAndNoRoomCode) {
    // The list of names and the lookup are two ways to the same scripts; each name below has to be
    // found by both.
    const std::vector<std::string> names = sensor_script_names();
    for (const char* name : {"upgrade_wheel_voice", "save_setting", "stop_physics", "resume_physics", "show_reward",
                             "release_all_devices", "select_random_car_part", "remove_help"}) {
        EXPECT_NE(find_sensor_script(name), nullptr) << name;
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // The lookup needs the exact name: an empty one finds nothing, and Save_setting fails on its
    // capital letter alone.
    for (const char* name : {"", "room_goto", "road_room_init", "main_menu_room_init", "set_damage_car", "Save_setting"})
        EXPECT_EQ(find_sensor_script(name), nullptr) << name;
}

TEST(Barn, FloorAndRoofStandAndItsWindowsAndGatesShatter) {
    TrackGame t;
    auto* gen = t.game.create<bare_generation>();
    // Three fields: the grass is drawn.
    auto* barn = static_cast<static_barn*>(gen->generate_game_object("barn", json("[3000, 100, 20]")));
    // The fourth field set to 0 turns the grass off. This barn stands 6000 px away, so the point
    // queries at x 3000 cannot meet it, and its pieces serve as a control when the first barn
    // goes.
    auto* bare = static_cast<static_barn*>(gen->generate_game_object("barn", json("[9000, 100, 20, 0]")));
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(barn->draw_grass, 1);
    EXPECT_EQ(bare->draw_grass, 0);
    t.step();
    rt::PhysicsWorld& w = *rt::physics_world(t.game);
    EXPECT_EQ(w.fixture_count(*barn), 2);
    EXPECT_EQ(w.instance_at_point(3000, 100 - 10), barn);   // the floor
    EXPECT_EQ(w.instance_at_point(3000, 100 - 450), barn);  // the roof
    // Pieces are matched to their barn through id_destroy. The checks below use fixed positions in
    // this list, so they depend on the order in which the game hands the pieces out.
    std::vector<light_destroy_object*> pieces;
    t.game.each<light_destroy_object>([&](light_destroy_object& p) {
        if (p.id_destroy.id() == barn->id()) pieces.push_back(&p);
    });
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_NEAR(pieces[0]->x, 3000 - 942, 1e-3);
    // One less than the barn's own depth of 20.
    EXPECT_EQ(pieces[0]->depth, 19);
    // The pieces hang on the barn without turning.
    t.step(30);
    // Thirty frames of gravity would have moved a loose piece well beyond half a pixel.
    EXPECT_NEAR(pieces[2]->y, 100 + 199, 0.5);
    // A shattered window leaves nothing behind for the barn to remove; the rest go with it.
    pieces[0]->destroy();
    // Two barns with four pieces each make eight. One shattered leaves seven, and the barn then
    // takes its other three, which leaves four.
    t.step();
    EXPECT_EQ(t.game.count<light_destroy_object>(), 7u);
    barn->destroy();
    t.step();
    EXPECT_EQ(t.game.count<light_destroy_object>(), 4u);  // the other barn's
}

TEST(Barn, TheFrontWallsFadeAsTheTruckComesNear) {
    struct Case {
        double dx, alpha;
    };
    // The walls are solid from 2600 px outwards and stay at 0.15 from 1070 px inwards. Halfway, at
    // (1070 + 2600) / 2 = 1835, the alpha is halfway too: (0.15 + 1) / 2 = 0.575. The side from
    // which the truck comes makes no difference.
    for (const Case c : {Case{2600, 1}, Case{5000, 1}, Case{1835, 0.575}, Case{-1835, 0.575}, Case{1070, 0.15}, Case{0, 0.15}})
        EXPECT_NEAR(barn_wall_alpha(c.dx), c.alpha, 1e-9) << c.dx;
    TrackGame t;
    t.draw_own_sprites();
    auto* barn = t.game.create<static_barn>(5000, 100, 0);
    // No truck exists in this game, so its position is set by hand in the globals, where the barn
    // reads it during the step.
    t.glob().car_pos_x = 5000 - 1835;
    t.step();
    EXPECT_NEAR(barn->alpha_walls, 0.575, 1e-9);
}

}  // namespace
