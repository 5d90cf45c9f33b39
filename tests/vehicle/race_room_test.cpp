// The truck in the game's own race room on level 1: built by a Start press from the garage,
// it drives off over the generated road by itself.
#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "runtime/anim/particles.h"
#include "runtime/device/services.h"
#include "runtime/gfx/recording_renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/physics.h"
#include "support/temp_dir.h"
#include "track/back_wall.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/truck_race.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TruckInTheRaceRoom, StartPressBuildsItAndItDrivesOverLevelOne) {
    testing_support::TempDir save;
    testing_support::TestGame G;
    G.log().set_sink([](rt::Log::Level, std::string_view) {});
    G.clock().set_simulated(true);
    rt::ServicesDef s;
    s.paths = {std::filesystem::path(GAME_BUNDLE_DIR), save.path()};
    s.device.headless = true;
    s.device.desktop = true;
    rt::attach_services(G, s);
    auto rr = std::make_unique<rt::RecordingRenderer>(&G.log());
    rr->sprites().load_manifest(std::string(GAME_BUNDLE_DIR) + "/sprites");
    rt::Renderer* r = &G.attach<rt::Renderer>(std::move(rr));
    G.attach(std::make_unique<rt::ParticleWorld>(G)).set_renderer(r);
    app::Options opt;
    const int first = setup_game(G, opt);
    globals_of(G).room_override = 0;
    globals_of(G).level_override = 1;
    G.start(first);
    for (int i = 0; i < 400 && G.room() != 0; ++i) G.step_frame();
    ASSERT_EQ(G.room(), 0);
    G.step_frame();
    truckRace_* truck = G.first<truckRace_>();
    ASSERT_NE(truck, nullptr);
    rt::Instance* tg = nullptr;
    G.each<rt::Instance>([&](rt::Instance& i) {
        if (i.class_name() == "track_generation") tg = &i;
    });
    ASSERT_NE(tg, nullptr);
    // Every race button but the forward pedal, which no code of the race makes.
    EXPECT_EQ(G.count_by_name("race_back_gas"), 1u);
    EXPECT_EQ(G.count_by_name("race_gas"), 0u);
    // The wall that closes the world stands behind the truck, not in it.
    rt::Instance* wall = G.first<back_wall>();
    ASSERT_NE(wall, nullptr);
    EXPECT_LT(wall->x + 40, truck->x - 300);

    // The Start press, as far as the truck relies on it.
    rt::PhysicsWorld* w = rt::physics_world(G);
    tg->set("start_out_zoom", 1);
    rt::Instance* garage = nullptr;
    G.each<rt::Instance>([&](rt::Instance& i) {
        if (i.class_name() == "main_draw_garage") garage = &i;
    });
    ASSERT_NE(garage, nullptr);
    const rt::Value at = garage->get("car_preview_position");
    w->set_position(*truck, at.at(0).num(), at.at(1).num());
    for (int e : {1, 2, 3, 10}) truck->user_event(e);
    G.step_frame();
    EXPECT_EQ(truck->started, 1);
    EXPECT_FALSE(w->paused());
    const double x0 = truck->x;
    for (int i = 0; i < 60 * 12; ++i) {
        // No pedal yet: drive as the released brake pedal does.
        truck->pedal_motors(false);
        G.step_frame();
    }
    EXPECT_GT(truck->x - x0, 2000) << "from " << x0 << " to " << truck->x;
    EXPECT_LT(std::fabs(std::remainder(w->rotation(*truck), 360.0)), 60);
    int on = 0, all = 0;
    G.each<car_parts>([&](car_parts& p) {
        ++all;
        on += p.attached();
    });
    EXPECT_EQ(on, all);
    EXPECT_EQ(G.count<new_wheel>(), 2u);
}
