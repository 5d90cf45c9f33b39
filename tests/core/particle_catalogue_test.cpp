// The particle catalogue: its types at the frame rate it was built at, the global systems and
// what every room end does to them.
#include "support/game_fixture.h"
#include "core/main_controller.h"
#include "core/particle_catalogue.h"
#include "fixture.h"
#include "runtime/anim/particles.h"

#include <gtest/gtest.h>

#include <set>

using namespace core_test;

namespace {

// Runs a whole game on the real bundle until it has left rm_start, by which time the catalogue is
// built, and gives the tests short ways to the particle world, the catalogue and the drone system.
// Room changes go through the game itself, so the room-end handling under test runs as it does in
// play. Tests that need a chosen frame rate, or a game without a catalogue, use a bare TestGame
// and call the building functions themselves.
struct ParticleGame {
    CoreGame cg{real_bundle(), temp_dir("save")};
    ParticleGame() {
        cg.start();
        cg.step_until([&] { return cg.g().room() != rm_start; });
    }
    rt::ParticleWorld& pw() { return particles_of(cg.g()); }
    particle_catalogue& cat() { return particles_catalogue(cg.g()); }
    // Read from the globals on each call, because a room end replaces the system and an id kept
    // from before is then dead.
    int drone_sys() { return static_cast<int>(cg.glob().drone_destroy_sys); }
    void change_room(int room) {
        cg.g().goto_room(room);
        // The requested room change is carried out during this step, so callers see the state
        // after the old room's end.
        cg.step();
    }
};

TEST(ParticleCatalogue, BuiltOnceAfterStartUpWithEveryTypeAndSystem) {
    ParticleGame t;
    const main_controller* mc = t.cg.g().first<main_controller>();
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->parts_created, 1);
    std::set<int> ids;
    // These types are also reached through global variables by name. The fallback of -1 makes a
    // missing global fail the check instead of passing as some other type.
    for (const char* name : {"pt_money_baks", "pt_boom_climp_part", "pt_dirt", "pt_laser_black_parts", "laser_sparks"})
        EXPECT_TRUE(t.pw().type_exists(static_cast<int>(t.cg.g().globals().num(name, -1)))) << name;
    const particle_catalogue& c = t.cat();
    for (int id : {c.pt_money_baks, c.pt_drone_parts, c.pt_boom_with_sprite, c.pt_boom_bullet, c.pt_boom_bullet_lite,
                   c.pt_boom_climp_part, c.pt_parts_sand_wheel, c.pt_plus_upgrade_particles,
                   c.pt_up_arrow_upgrade_particles, c.pt_plus_upgrade_particles_no_GUI,
                   c.pt_up_arrow_upgrade_particles_no_GUI, c.pt_garage_car_smoke, c.pt_gas_baloon_phssss,
                   c.pt_part_engine_destroy_flare_small, c.pt_part_destroy_truck_engine_small, c.pt_gas_barrel_smoke,
                   c.pt_part_engine_destroy_flare, c.pt_part_destroy_truck_engine, c.pt_part_car_fire,
                   c.pt_part_car_fire_exaust, c.pt_helicopter_smoke, c.pt_sparks_under_car, c.pt_dirt,
                   c.pt_dirt_nitro, c.pt_dirt_splatter, c.pt_laser_black_parts, c.laser_sparks})
        if (t.pw().type_exists(id)) ids.insert(id);
    // A set keeps one copy of each id, so this fails both when a type was not created and when two
    // names share one id.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(particle_type_count));
    for (int s : {t.drone_sys(), c.ammo_part_sys, c.obstacle_destroy_sys, c.part_upgrade_system})
        EXPECT_TRUE(t.pw().system_exists(s));
    for (int e : {c.pe_boom_climp_part, c.pe_plus_upgrade_particles_no_GUI, c.pe_up_arrow_upgrade_particles_no_GUI})
        EXPECT_TRUE(t.pw().emitter_exists(e));

    // A few values of the tables, as the particles see them.
    const rt::ParticleType& dirt = *t.pw().type(c.pt_dirt);
    // Compared with a freshly made ParticleType, so the check follows the default if that changes.
    EXPECT_EQ(dirt.life_min, rt::ParticleType{}.life_min);  // left at the facility's default
    EXPECT_EQ(dirt.speed_max, 0);
    EXPECT_EQ(dirt.gravity, 0.05);
    EXPECT_EQ(dirt.gravity_dir, 270);
    const rt::ParticleType& bullet = *t.pw().type(c.pt_boom_bullet);
    EXPECT_TRUE(bullet.additive);
    EXPECT_EQ(bullet.shape, rt::ParticleShape::sprite);
    const rt::ParticleType& smoke = *t.pw().type(c.pt_garage_car_smoke);
    EXPECT_EQ(smoke.shape, rt::ParticleShape::sphere);  // the soft blob
    EXPECT_EQ(smoke.orient_incr, 6);
    EXPECT_EQ(smoke.orient_wiggle, 10);
    EXPECT_EQ(smoke.colour[2], 0x0000FF);  // red, with blue in the high byte
    EXPECT_EQ(t.pw().type(c.pt_drone_parts)->random_frame, true);
    EXPECT_EQ(t.pw().type(c.pt_dirt_splatter)->speed_incr, -0.2);
}

// Lifetimes count steps and speeds are per step, so the two scale in opposite directions. With the
// coefficient 30 / fps, 60 frames a second gives 0.5: a life of 15 to 30 steps becomes 30 to 60,
// still half a second to a second, and an arrow speed of 1 to 3 becomes 0.5 to 1.5, the same
// distance per second.
TEST(ParticleCatalogue, UpgradeSparklesLastTheSameInSecondsAtAnyRate) {
    const struct {
        double fps;
        double life_min, life_max, arrow_min, arrow_max;
    } cases[] = {{30, 15, 30, 1, 3}, {60, 30, 60, 0.5, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        testing_support::TestGame game;
        // Must be set before the catalogue is defined, since the types take their scaled values at
        // that moment.
        globals_of(game).coef_framerate = 30 / c.fps;
        make_drone_destroy_sys(game);
        define_particle_catalogue(game);
        const particle_catalogue& cat = particles_catalogue(game);
        rt::ParticleWorld& pw = particles_of(game);
        for (int id : {cat.pt_plus_upgrade_particles, cat.pt_up_arrow_upgrade_particles,
                       cat.pt_plus_upgrade_particles_no_GUI, cat.pt_up_arrow_upgrade_particles_no_GUI}) {
            EXPECT_DOUBLE_EQ(pw.type(id)->life_min, c.life_min);
            EXPECT_DOUBLE_EQ(pw.type(id)->life_max, c.life_max);
        }
        EXPECT_DOUBLE_EQ(pw.type(cat.pt_up_arrow_upgrade_particles)->speed_min, c.arrow_min);
        EXPECT_DOUBLE_EQ(pw.type(cat.pt_up_arrow_upgrade_particles)->speed_max, c.arrow_max);
        // The variant outside the GUI has its own top speed, 1.6 at 30 frames a second and 0.8 at
        // 60.
        EXPECT_DOUBLE_EQ(pw.type(cat.pt_up_arrow_upgrade_particles_no_GUI)->speed_max, 1.6 * 30 / c.fps);
        EXPECT_DOUBLE_EQ(pw.type(cat.pt_sparks_under_car)->life_max, 30);  // other types are not scaled
    }
}

TEST(ParticleCatalogue, RoomEndClearsTheRaceSystemsAndRemakesTheDroneSystem) {
    ParticleGame t;
    // Held by reference, so the ids read after the room changes are the current ones.
    particle_catalogue& c = t.cat();
    t.change_room(rm_race_2);
    t.pw().create_particles(c.ammo_part_sys, 0, 0, c.pt_dirt, 4);
    t.pw().create_particles(c.obstacle_destroy_sys, 0, 0, c.pt_dirt, 4);
    t.pw().create_particles(c.part_upgrade_system, 0, 0, c.pt_plus_upgrade_particles_no_GUI, 3);
    // An emitter added later to a race system must go at the room end together with that system's
    // particles.
    const int car_fire = t.pw().emitter_create(c.obstacle_destroy_sys);
    for (int i = 0; i < 3; ++i) {
        const int before = t.drone_sys();
        // The test stands in rm_race_2, so the order menu, race, menu makes each pass a real room
        // change.
        t.change_room(i % 2 ? rm_race_2 : rm_main_menu);
        EXPECT_FALSE(t.pw().system_exists(before));
        EXPECT_TRUE(t.pw().system_exists(t.drone_sys()));
    }
    EXPECT_EQ(t.pw().particle_count(c.ammo_part_sys), 0);
    EXPECT_EQ(t.pw().particle_count(c.obstacle_destroy_sys), 0);
    EXPECT_FALSE(t.pw().emitter_exists(car_fire));
    // Checked as more than zero, not as exactly 3, because sparkles age during the three steps;
    // their shortest life is well above that.
    EXPECT_GT(t.pw().particle_count(c.part_upgrade_system), 0);  // left alone
    // A breaking debris piece still shows its burst of 5 in the current system.
    t.pw().emitter_region(c.pe_boom_climp_part, {0, 10, 0, 10});
    // The drone system has been remade three times by now. The catalogue's emitter has to belong
    // to the newest one, or the burst would not be counted there.
    t.pw().emitter_burst(c.pe_boom_climp_part, c.pt_boom_climp_part, 5);
    EXPECT_EQ(t.pw().particle_count(t.drone_sys()), 5);
}

TEST(ParticleCatalogue, RoomEndBeforeTheCatalogueOnlyRemakesTheDroneSystem) {
    testing_support::TestGame game;
    make_drone_destroy_sys(game);
    const int first = static_cast<int>(globals_of(game).drone_destroy_sys);
    // Room end may run before the catalogue exists. The drone system is still replaced, under a
    // new id, while the catalogue's ids must stay at -1 and not be filled in by half.
    particles_room_end(game, false);
    const int second = static_cast<int>(globals_of(game).drone_destroy_sys);
    EXPECT_NE(first, second);
    EXPECT_TRUE(particles_of(game).system_exists(second));
    EXPECT_FALSE(particles_of(game).system_exists(first));
    EXPECT_EQ(particles_catalogue(game).pe_boom_climp_part, -1);
    EXPECT_EQ(particles_catalogue(game).ammo_part_sys, -1);
}

}  // namespace
