/*
 * Drives the truck through whole frames of a TruckGame and checks it against the garage's tables
 * and against fixed frame counts. A typical test describes the truck, presses start, steps a few
 * frames, then writes one piece of state, such as health_precent or a body's rotation, and steps
 * again, because the truck reacts during the step and not at the write. Results are read from the
 * live objects, the physics world, the globals behind g(), truck_state_of and the renderer's
 * recorded commands. Frame counts are exact, so where a test names an fps, changing it shifts the
 * expected numbers.
 */
#include "truck_fixture.h"

#include <gtest/gtest.h>

#include "core/particle_catalogue.h"
#include "garage/car_tables.h"
#include "vehicle/car_damage.h"

#include <cmath>

using namespace truck_test;

namespace {

// The first three numbers go into the build, the rest are what must come out. So {4, 5, 2, 3, 23,
// 26, 1024} asks for car 4 with body level 5 and wheels level 2, and expects 3 wheels, 23 panels,
// 26 plates and an atlas 1024 wide.
struct AssemblyCase {
    int car, body_level, wheels_level;
    std::size_t wheels, panels, plates;
    int atlas_width;
};

}  // namespace

TEST(TruckAssembly, EachCarIsBuiltFromItsTables) {
    const AssemblyCase cases[] = {
        {1, 0, 0, 2, 15, 0, 512},  {1, 1, 1, 2, 15, 0, 512},  {2, 0, 2, 2, 20, 0, 512},
        {2, 3, 0, 2, 20, 17, 512}, {3, 5, 1, 2, 23, 16, 1024}, {4, 5, 2, 3, 23, 26, 1024},
    };
    for (const AssemblyCase& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.car) + " body level " + std::to_string(c.body_level));
        TruckGame t({.car = c.car, .body_level = c.body_level, .wheels_level = c.wheels_level});
        t.step();
        t.start_press();
        truckRace_& tr = *t.truck;
        EXPECT_EQ(tr.list_fixtures.size(), 2u);
        // The hull's mass does not depend on the car or its levels: the same 2000 is expected in
        // all the cases.
        EXPECT_NEAR(t.world().mass(tr), 2000, 1e-6);
        EXPECT_EQ(t.G().count<new_wheel>(), c.wheels);
        EXPECT_EQ(tr.middle_wheel_object.exists(), c.wheels == 3);
        // Anchors are the table's, at the car scale, relative to the hull.
        const auto anchors = get_wheel_positions(t.G(), c.car);
        // This has to be an assert, since the next lines index the anchors: entry 0 is the back
        // wheel and entry 1 the front one.
        ASSERT_EQ(anchors.size(), c.wheels);
        EXPECT_NEAR(tr.back_wheel_object->x - tr.x, anchors[0].x * 0.54, 1e-6);
        EXPECT_NEAR(tr.front_wheel_object->y - tr.y, anchors[1].y * 0.54, 1e-6);
        EXPECT_EQ(static_cast<std::size_t>(t.panels()), c.panels);
        std::size_t plates = 0;
        // Plates have no count of their own; they hang on the panels, so the total is the sum of
        // the panels' armour lists.
        t.G().each<car_parts>([&](car_parts& p) { plates += p.list_joints_armor.size(); });
        EXPECT_EQ(plates, c.plates);
        EXPECT_EQ(t.renderer->surface_width(tr.texture_atlas), c.atlas_width);
        EXPECT_TRUE(tr.gun.exists());
        // Tyres by the wheels level; car 1's bare wheels are the smallest tyre.
        const int tyre = (c.car == 1 && c.wheels_level == 0) ? 1 : c.wheels_level + 2;
        // Wheels levels 0, 1 and 2 give tyres 2, 3 and 4, except that car 1 at level 0 gets 1.
        EXPECT_EQ(tr.back_wheel_object->tyre, tyre);
        // Breakable panels are in their regions and on the HUD lists; the sum is the table's.
        std::size_t in_regions = 0;
        for (const auto& [k, l] : tr.map_detail_lists) in_regions += l.size();
        std::size_t breakable = 0;
        // The comparison adds 0 or 1 for each row. A factor of 0.95 counts as breakable, while
        // 0.96 or more marks a panel that stays on and so belongs to no region list.
        for (const region_row& r : get_type_positions_car_details(t.G(), c.car)) breakable += r.factor < 0.96;
        EXPECT_EQ(in_regions, breakable);
    }
}

TEST(TruckAssembly, ASecondBuildKeepsAttachedPanelsAndTheGun) {
    TruckGame t({.car = 2, .body_level = 2});
    t.start_press();
    const int panels = t.panels();
    // User event 3 runs the build again over a truck that is already standing. Panels still
    // attached must not be doubled, and the gun must not gain a second parent.
    t.truck->user_event(3);
    EXPECT_EQ(t.panels(), panels);
    EXPECT_EQ(t.G().count_by_name("gun_parent"), 1u);
}

TEST(TruckAssembly, CarThreesFrontDoorTakesItsPlatesReversed) {
    TruckGame t({.car = 3, .body_level = 3});
    t.start_press();
    car_parts* door = nullptr;
    t.G().each<car_parts>([&](car_parts& p) {
        if (p.part_sprite == "spr_car_3_door_front1") door = &p;
    });
    ASSERT_NE(door, nullptr);
    std::vector<std::string> table;
    // Collects the door's plates in table order, to compare with the order in which they were
    // mounted.
    for (const plate_row& r : get_update_parts_with_lvl(t.G(), 3, 3))
        if (r.panel == "spr_car_3_door_front1") table.push_back(r.plate);
    // With a single plate the first and the last would be the same, and the reversal could not be
    // seen.
    ASSERT_GE(table.size(), 2u);
    ASSERT_EQ(door->list_joints_armor.size(), table.size());
    EXPECT_EQ(door->list_joints_armor.front().sprite, table.back());
}

TEST(TruckAssembly, UpgradeValuesFromTheBalanceRows) {
    TruckGame t({.car = 1, .nitro_level = 2, .fps = 30});
    t.start_press();
    const car_upgrade_config& cfg = t.g().struct_car_upgrade_config;
    const auto& E = cfg.engine_levels[0];
    const auto& N = cfg.nitro_levels[12];
    // The engine's first value is lowered by 6 / 29 * 0.2, about 0.041, before it becomes the
    // speed step.
    EXPECT_NEAR(t.truck->increment_speed, E[0] - 6.0 / 29 * 0.2, 1e-9);
    EXPECT_EQ(t.truck->wspeed, E[1]);
    EXPECT_EQ(t.truck->max_nitro_speed, 100);
    EXPECT_EQ(t.truck->fire_nitro, 1);
    // The tank and the drain are scaled to match: 0.85 * N[0] / N[1] divided by 0.85 / (30 * N[1])
    // is 30 * N[0] frames, so at 30 fps a steady burn lasts N[0] seconds.
    EXPECT_NEAR(t.truck->current_value_boost, 0.85 * N[0] / N[1], 1e-9);
    EXPECT_NEAR(t.truck->boost_decrease, 0.85 / (30 * N[1]), 1e-12);
}

TEST(TruckAssembly, ALevelMissingFromTheDamageTableDealsNoExtraDamage) {
    // Car 4 still gets its short shield, and the factor is 1, not the last race's.
    TruckGame t({.car = 4, .level = 9999});
    // Plants a leftover value, so that the 1 expected below proves the start wrote the factor and
    // did not just leave it alone.
    t.g().coef_destroying_car_add = 7;
    t.start_press();
    EXPECT_EQ(t.g().coef_destroying_car_add, 1);
    EXPECT_EQ(t.truck->sheild_max, 60 * 9);
    TruckGame known({.car = 1, .level = 5});
    known.start_press();
    // The damage table is keyed by the level number as text, and the first entry of the row is the
    // one used. A value of 0.1 would give a factor of 1 + 9 * 0.1 = 1.9.
    const double v = known.g().coef_destroying_cars.get("5").at(0).num();
    EXPECT_NEAR(known.g().coef_destroying_car_add, 1 + 9 * v, 1e-12);
}

TEST(TruckAssembly, TheAtlasComesBackAfterTheSurfacesAreDropped) {
    TruckGame t({.car = 2, .body_level = 1});
    t.start_press();
    t.step();
    car_parts* p = t.first<car_parts>();
    const double w = p->texture_width;
    // Counts the decal points over all the ids in the map, so a hit recorded under any of them
    // shows up.
    auto decals = [&] {
        std::size_t n = 0;
        for (const auto& [id, l] : t.truck->map_points_decal) n += l.size();
        return n;
    };
    t.truck->draw_sprite_on_armor(p->x, p->y);
    const std::size_t painted = decals();
    // Without at least one decal painted here, the unchanged count checked after the loss would
    // prove nothing.
    ASSERT_GE(painted, 1u);
    t.renderer->drop_surfaces();
    EXPECT_FALSE(t.renderer->surface_exists(t.truck->texture_atlas));
    // A hit while it is lost leaves no decal behind.
    t.truck->draw_sprite_on_armor(p->x, p->y);
    EXPECT_EQ(decals(), painted);
    t.step();
    EXPECT_TRUE(t.renderer->surface_exists(t.truck->texture_atlas));
    // Panels keep their own handle to the atlas. After the rebuild it has to equal the truck's
    // current one, or they would draw from a surface that is gone.
    EXPECT_EQ(p->surface_texture, t.truck->texture_atlas);
    EXPECT_EQ(p->texture_width, w);
}

TEST(TruckState, GlobalsFollowTheHullEveryEndStep) {
    TruckGame t({.car = 1});
    t.start_press();
    t.step(30);
    // The physics body is the source here; the globals are copies that must agree with it once the
    // step is over.
    const rt::PhysPoint p = t.world().position(*t.truck);
    const rt::PhysPoint v = t.world().velocity(*t.truck);
    EXPECT_NEAR(t.g().car_pos_x, p.x, 1e-9);
    EXPECT_NEAR(t.g().car_pos_y, p.y, 1e-9);
    EXPECT_NEAR(t.g().car_phy_speed_x, v.x, 1e-9);
    EXPECT_NEAR(t.g().car_phy_speed_y, v.y, 1e-9);
    EXPECT_NEAR(t.g().car_phy_speed, std::hypot(v.x, v.y), 1e-9);
    EXPECT_NEAR(truck_state_of(t.G()).car_phy_rotation, t.world().rotation(*t.truck), 1e-9);
    EXPECT_EQ(t.g().car_boost_value, t.truck->current_value_boost);
    // After 30 steps the list holds just three records, so old ones are dropped. The newest is at
    // the back, with the x velocity at index 1.
    EXPECT_EQ(t.truck->list_speeds.size(), 3u);
    EXPECT_NEAR(t.truck->list_speeds.back()[1], v.x, 1e-9);
}

TEST(TruckDriving, DrivesToTheFinishByItselfAndABrakeStopsIt) {
    TruckGame t({.car = 1, .fps = 60});
    t.step();
    t.start_press();
    const double finish = 6000;
    long frames = 0;
    // The cap of 3600 frames, a minute at 60 fps, lets a stuck truck fail the test instead of
    // hanging it. The pass mark below is half of that.
    while (t.truck->x < finish && frames < 60 * 60) {
        t.step();
        ++frames;
    }
    EXPECT_GE(t.truck->x, finish) << "after " << frames << " frames";
    EXPECT_LT(frames, 60 * 30) << "the level clock is far longer";
    EXPECT_EQ(t.attached_panels(), t.panels());
    EXPECT_EQ(t.g().health_precent, 1);
    EXPECT_GT(t.truck->x, t.first<new_wheel>()->x - 400);  // the wheels came along
    // Brake: the truck stops, then reverses.
    t.first<brake_pedal>()->mt_over = 1;
    int stop = 0;
    while (t.world().velocity(*t.truck).x > 0.05 && stop < 600) {
        t.step();
        ++stop;
    }
    // 300 frames are 5 seconds at 60 fps; the loop runs on to 600 so that a slow stop is told
    // apart from none.
    EXPECT_LT(stop, 300);
    t.step(120);
    EXPECT_LT(t.world().velocity(*t.truck).x, 0);
}

TEST(TruckDamage, PanelsBreakOffAtTheirFactors) {
    TruckGame t({.car = 1});
    t.start_press();
    t.step();
    // Runs once: the assert below guarantees that p is set, which ends the loop. The header only
    // gives p its scope.
    for (car_parts* p = nullptr; !p;) {
        t.G().each<car_parts>([&](car_parts& c) {
            if (!p && c.is_destroing_part > 0.5) p = &c;
        });
        ASSERT_NE(p, nullptr);
        const double f = p->destructibility_factor_relative_to_other_parts;
        // A panel with factor f falls when health reaches 1 - f. With f = 0.3 it still holds at
        // 0.71 and drops at 0.70.
        t.g().health_precent = 1 - f + 0.01;
        t.step();
        EXPECT_TRUE(p->attached());
        // The allowance for swinging grows as the panel's own health falls: at half health it is
        // (1 - 0.5) * 7 = 3.5.
        EXPECT_NEAR(p->max_add_angle, (1 - p->health_detail) * 7, 1e-9);
        t.g().health_precent = 1 - f;
        t.step();
        EXPECT_FALSE(p->attached());
        EXPECT_EQ(t.world().body_kind(*p), rt::BodyKind::dynamic);
        // The static panels stay.
        t.g().health_precent = 0.01;
        t.step();
        t.G().each<car_parts>([&](car_parts& c) { EXPECT_EQ(c.attached(), c.is_destroing_part < 0.5) << c.part_sprite; });
        // A repair token puts the fallen ones back.
        t.g().health_precent = 1;
        // Health is back at 1 by now, so the step that follows does not knock the rejoined panels
        // off again. The call also goes to panels that never fell, and the total must still come
        // out right.
        t.G().each<car_parts>([&](car_parts& c) { c.rejoin(*t.truck); });
        t.step();
        EXPECT_EQ(t.attached_panels(), t.panels());
    }
}

TEST(TruckDamage, FrontWheelDropsBelowAFifthAndComesBack) {
    TruckGame t({.car = 2});
    t.start_press();
    t.step(10);
    new_wheel* front = t.truck->front_wheel_object.get();
    // The limit itself still holds the wheel: 0.2 keeps it on, and the 0.1 set next drops it.
    t.g().health_precent = 0.2;
    t.step();
    EXPECT_TRUE(front->attached());
    t.g().health_precent = 0.1;
    t.step();
    EXPECT_FALSE(front->attached());
    // The truck keeps a copy of the wheel's joint. It must be no_joint while the wheel is off and
    // equal the wheel's own joint again after the repair.
    EXPECT_EQ(t.truck->front_wheel_joint, rt::no_joint);
    // Losing the front wheel leaves a fifth of the engine's power, and getting it back restores
    // the full 1.
    EXPECT_EQ(t.truck->coef_wheels_lost_engine_power, 0.2);
    EXPECT_EQ(truck_state_of(t.G()).car_without_front_wheel, 1);
    t.g().health_precent = 0.7;
    t.step();
    EXPECT_TRUE(front->attached());
    EXPECT_EQ(t.truck->front_wheel_joint, front->joint);
    EXPECT_EQ(t.truck->coef_wheels_lost_engine_power, 1);
    EXPECT_EQ(truck_state_of(t.G()).car_without_front_wheel, 0);
}

TEST(TruckDamage, StuckTruckLosesHealthEverySecond) {
    TruckGame t({.car = 1, .fps = 30});
    t.start_press();
    t.step(5);
    t.truck->max_x_race = 1e9;  // far behind its furthest point
    int first_hit = -1;
    for (int i = 0; i < 400 && first_hit < 0; ++i) {
        t.step();
        if (t.g().health_precent < 1) first_hit = i + 1;
    }
    // More than 7 s stuck, then once the damage counter passes the frame rate.
    EXPECT_EQ(first_hit, 30 * 7 + 1 + 31);
    EXPECT_NEAR(t.g().health_precent, 0.85, 1e-9);
    // The counter starts over after a hit, so 31 more frames bring the next loss of 0.15.
    t.step(31);
    EXPECT_NEAR(t.g().health_precent, 0.70, 1e-9);
}

TEST(SetDamageCar, ClampsMergesAndRespectsTheShield) {
    TruckGame t;
    auto& list = truck_state_of(t.G()).car_destroy_precent_list;
    // While the shield is on, a hit neither lowers health nor opens a damage record.
    t.g().sheild_activate = 1;
    set_damage_car(t.G(), 0.3);
    EXPECT_EQ(t.g().health_precent, 1);
    EXPECT_TRUE(list.empty());
    t.g().sheild_activate = 0;
    set_damage_car(t.G(), 0.1);
    // Health drops at once with each call, but hits that arrive while a record is open are added
    // to its amount at index 1: 0.1 + 0.2 gives one record of 0.3.
    set_damage_car(t.G(), 0.2);  // merged: the first is still open
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0][1], 0.3, 1e-12);
    EXPECT_NEAR(t.g().health_precent, 0.7, 1e-12);
    list[0][5] = 1;  // its hold has run out
    // Damage is cut to the health that is left. With 0.7 remaining, a hit of 5 is recorded as 0.7
    // in a new record, and health stops at 0 instead of going below it.
    set_damage_car(t.G(), 5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[1][1], 0.7, 1e-12);
    EXPECT_EQ(t.g().health_precent, 0);
    EXPECT_GE(list[1][2], -50);
    EXPECT_LE(list[1][3], -100);
    // A negative hit counts as nothing; taken as given, it would turn the 0.7 into -0.3.
    set_damage_car(t.G(), -1);  // merges nothing into the open record
    EXPECT_NEAR(list[1][1], 0.7, 1e-12);
    t.g().god_mode = 1;
    set_damage_car(t.G(), 0.1);
    EXPECT_EQ(list.size(), 2u);
    added_health_car(t.G(), 0.15);
    EXPECT_NEAR(t.g().health_precent, 0.15, 1e-12);
    added_health_car(t.G(), -0.5);
    // Plain sums would give 0.15 - 0.5 + 2 = 1.65, so the upper limit is what makes this exactly
    // 1.
    added_health_car(t.G(), 2);
    EXPECT_EQ(t.g().health_precent, 1);
}

TEST(TruckWreck, PanelsAndWheelsComeLooseAndTheDriverWalksOff) {
    TruckGame t({.car = 3, .fps = 30});
    t.start_press();
    t.step(20);
    // Lets go of the panels and wheels at once; no step is needed before the checks that follow.
    t.truck->release_parts();
    EXPECT_EQ(t.attached_panels(), 0);
    t.G().each<car_parts>([](car_parts& p) { EXPECT_EQ(p.is_end_destroyed, 1); });
    t.G().each<new_wheel>([](new_wheel& w) { EXPECT_FALSE(w.attached()); });
    t.G().create_by_name("rider_run", t.truck->x, t.truck->y - 40, t.truck->depth - 50);
    // Two seconds at 30 fps with five frames to spare, enough for the pick-up animations to give
    // way to the walk.
    t.step(2 * 30 + 5);
    // Starts from any instance so that the pointer is usable if the search finds no rider; the
    // class name check below then fails cleanly.
    const rt::Instance* rider = t.G().first<rt::Instance>();
    t.G().each<rt::Instance>([&](rt::Instance& i) {
        if (i.class_name() == "rider_run") rider = &i;
    });
    ASSERT_EQ(rider->class_name(), "rider_run");
    // His skeleton plays the picking-up animations, then the walk.
    auto* sk = t.G().service<rt::SkeletonSystem>();
    EXPECT_GE(sk->skeleton_of(*rider), 0);
    EXPECT_EQ(sk->animation_get(*rider), "walk");
    EXPECT_EQ(rider->get("animation").text(), "walk");
    EXPECT_LT(rider->image_xscale, 0);  // facing left
    EXPECT_LT(t.world().velocity(*rider).x, 0);
    t.step(2 * 30 + 5);
    EXPECT_EQ(rider->get("end_screen_created").num(), 1);
    EXPECT_EQ(t.truck->alpha_end_screen, 0.4);
}

namespace {

// Carries only the two fields the truck's load needs, registered by name. With both at 1 a ball
// counts as weighing on the truck.
class big_black_ball : public rt::Instance {
    RT_OBJECT(big_black_ball, rt::Instance)
public:
    double joint = 1, progress_up = 1;
    static void declare_fields(rt::Fields<big_black_ball>& f) {
        f.add("joint", &big_black_ball::joint);
        f.add("progress_up", &big_black_ball::progress_up);
    }
};

}  // namespace

TEST(TruckDriving, TarBallsWeighOnTheirSideAndEightStopTheDrive) {
    TruckGame t({.car = 1});
    t.start_press();
    t.step(5);
    // Each ball takes 1/8 off the drive and 1/6 off the side it is on. One to the right gives
    // 0.875 and 1 - 1/6, and the left side stays at 1.
    t.G().create<big_black_ball>(t.truck->x + 100, t.truck->y);
    t.step();
    EXPECT_NEAR(t.truck->damping_speed, 0.875, 1e-9);
    EXPECT_NEAR(t.truck->right_side_load_value, 1 - 1.0 / 6, 1e-9);
    EXPECT_EQ(t.truck->left_side_load_value, 1);
    // Seven more on the left make eight in all, so the drive is 1 - 8/8 = 0. The left side would
    // be 1 - 7/6, below zero, and is held at 0.
    for (int i = 0; i < 7; ++i) t.G().create<big_black_ball>(t.truck->x - 100, t.truck->y);
    t.step();
    EXPECT_EQ(t.truck->damping_speed, 0);
    EXPECT_EQ(t.truck->left_side_load_value, 0);
}

TEST(TruckDriving, NitroDrainsInTheAirWithoutPushingAndRefillsToFull) {
    TruckGame t({.car = 1, .fps = 30});
    t.start_press();
    t.step(20);
    t.world().set_position(*t.truck, t.truck->x, -3000);  // high above the road
    // The wheels are bodies of their own, joined to the hull, so they have to move with it or the
    // joints would be stretched by the jump.
    t.G().each<new_wheel>([&](new_wheel& w) { t.world().set_position(w, w.x, -3000); });
    t.step();
    t.truck->acting = 1;
    t.truck->current_speed_boost = 0;
    const double tank = t.truck->current_value_boost;
    const double vx = t.world().velocity(*t.truck).x;
    t.step();
    // One frame with nitro on costs exactly one boost_decrease, even though in the air it adds no
    // speed.
    EXPECT_NEAR(t.truck->current_value_boost, tank - t.truck->boost_decrease, 1e-12);
    EXPECT_EQ(t.truck->current_speed_boost, 0);
    EXPECT_LE(t.world().velocity(*t.truck).x, vx + 1e-6);
    t.truck->add_value_boost(0.3);
    t.truck->add_value_boost(5);
    EXPECT_EQ(t.truck->current_value_boost, 1);
}

TEST(TruckDriving, UpsideDownForNinetyFramesPutsItBackOnItsWheels) {
    TruckGame t({.car = 2, .fps = 30});
    t.start_press();
    t.step(10);
    int restored_at = -1;
    for (int i = 1; i <= 120 && restored_at < 0; ++i) {
        // The angle is forced back and the spin cancelled each frame, so the truck cannot roll
        // over by itself and only the rescue can bring the rotation near 0.
        t.world().set_rotation(*t.truck, 180);
        t.world().set_angular_velocity(*t.truck, 0);
        t.step();
        if (std::fabs(t.world().rotation(*t.truck)) < 1) restored_at = i;
    }
    // The count has to exceed 90, so the truck is turned back on frame 91 and not on frame 90.
    EXPECT_EQ(restored_at, 91);
}

TEST(TruckDriving, GroundContactSetsLandedAtMostOncePerThirtyFrames) {
    TruckGame t({.car = 1});
    t.truck->landed = 0;
    t.truck->landing_signal();
    EXPECT_EQ(t.truck->landed, 1);
    t.truck->landed = 0;
    t.step(10);
    t.truck->landing_signal();
    EXPECT_EQ(t.truck->landed, 0);
    // 10 + 21 makes 31 frames since the accepted signal, just past the wait; the call after 10
    // frames was ignored.
    t.step(21);
    t.truck->landing_signal();
    EXPECT_EQ(t.truck->landed, 1);
}

namespace {

// Its fields are registered by name. The type defaults to -1, the lowest used in the cases below,
// and each case overwrites it.
class obstacle : public rt::Instance {
    RT_OBJECT(obstacle, rt::Instance)
public:
    double is_static = 1, static_obstacle_type = -1;
    static void declare_fields(rt::Fields<obstacle>& f) {
        f.add("is_static", &obstacle::is_static);
        f.add("static_obstacle_type", &obstacle::static_obstacle_type);
    }
};

// A stand-in beam of its own name, apart from the track's class.
namespace stand_in {
class bridge_part : public rt::Instance {
    RT_OBJECT(bridge_part, rt::Instance)
public:
    double dist_to_car = 100, line_check_x1 = 0, line_check_y1 = 0, line_check_x2 = 0, line_check_y2 = 0;
    static void declare_fields(rt::Fields<bridge_part>& f) {
        f.add("dist_to_car", &bridge_part::dist_to_car);
        f.add("line_check_x1", &bridge_part::line_check_x1);
        f.add("line_check_y1", &bridge_part::line_check_y1);
        f.add("line_check_x2", &bridge_part::line_check_x2);
        f.add("line_check_y2", &bridge_part::line_check_y2);
    }
    void on_create() override {
        rt::FixtureDef d = rt::FixtureDef::box(100, 8);
        d.group = 1;
        rt::physics_world(game())->bind_fixture(*this, d);
    }
    // Sets only the line that the truck is checked against, 100 to each side of cx. The body stays
    // where it was created, so callers pass the same point to both.
    void place(double cx, double top) {
        line_check_x1 = cx - 100, line_check_x2 = cx + 100, line_check_y1 = line_check_y2 = top;
    }
};
}  // namespace stand_in

}  // namespace

TEST(TruckDriving, HeavyCarsRamStaticObstaclesUpToTheirLimit) {
    struct Case {
        int car;
        double type;
        bool rammed;
    };
    // Car 3 breaks through types -1 and 1 but not 2, car 4 manages 2 but not 3, and car 2 rams
    // nothing, not even -1.
    const Case cases[] = {{3, -1, true}, {3, 1, true}, {3, 2, false}, {4, 2, true}, {4, 3, false}, {2, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.car) + " type " + std::to_string(c.type));
        TruckGame t({.car = c.car});
        t.start_press();
        t.step(20);
        obstacle* o = t.G().create<obstacle>(t.truck->x + 60, t.truck->y, 0);
        o->sprite_index = t.renderer->sprites().find("spr_coin_icon");
        o->static_obstacle_type = c.type;
        // Ramming destroys the obstacle, which would leave the plain pointer dangling. The
        // reference can still be asked whether it exists.
        const rt::Ref<obstacle> ref(o);
        t.step();
        EXPECT_EQ(!ref.exists(), c.rammed);
    }
}

TEST(TruckDriving, BridgeBeamsCarryFromBelowAndLetThroughFromAbove) {
    TruckGame t({.car = 1});
    t.start_press();
    t.step(5);
    stand_in::bridge_part* below = t.G().create<stand_in::bridge_part>(t.truck->x + 200, t.truck->y + 100, 0);
    below->place(t.truck->x + 200, t.truck->y + 100);
    stand_in::bridge_part* above = t.G().create<stand_in::bridge_part>(t.truck->x, t.truck->y - 300, 0);
    above->place(t.truck->x, t.truck->y - 300);
    // Switched off beforehand, so that finding it active after the step proves the truck turned it
    // on. Y grows downwards, so + 100 is below the truck.
    t.world().set_active(*below, false);
    t.step();
    EXPECT_TRUE(t.world().active(*below));
    EXPECT_FALSE(t.world().active(*above));
}

// Turning through upside down queues one of the two backflip lines, then waits two seconds.
TEST(TruckDriving, ASomersaultQueuesABackflipLineOnceInTwoSeconds) {
    TruckGame t({.car = 1, .fps = 30});
    t.start_press();
    t.step(70);  // the line's start-up cool-down has run out
    auto lines = [&] {
        int n = 0;
        for (const std::string& l : t.log) n += l.find("/backflip_") != std::string::npos;
        return n;
    };
    EXPECT_EQ(lines(), 0);
    // The step from 170 to 190 passes 180 and queues the line. The step from 530 to 550 passes
    // 540, which is 180 a full turn later.
    for (double r : {90.0, 170.0, 190.0, 260.0, 350.0, 530.0, 550.0}) {
        t.world().set_rotation(*t.truck, r);
        t.world().set_angular_velocity(*t.truck, 0);
        t.step();
    }
    EXPECT_EQ(lines(), 1);  // 550 passes 540 inside the cool-down
    t.step(61);
    // From 550 to 910 the truck passes 900, which is 180 + 2 * 360, and 61 frames have outlasted
    // the two seconds at 30 fps.
    t.world().set_rotation(*t.truck, 910);
    t.step();
    EXPECT_EQ(lines(), 2);
}

TEST(TruckDamage, BurningTruckFlaresEveryFrameAndPuffsEveryThird) {
    TruckGame t({.car = 2});
    define_particle_catalogue(t.G());
    t.start_press();
    t.step(10);
    t.g().health_precent = 0.1;  // every smoke point
    t.step(30);
    // Empties the command list so that the counts cover a single frame's drawing.
    t.renderer->clear_commands();
    t.step();
    int puffs = 0, flares = 0;
    for (const auto& c : t.renderer->commands()) {
        if (c.op != "sprite") continue;
        puffs += c.name == "spr_particle_engine_smoke";
        flares += c.name == "spr_particle_flare";
    }
    // Four points, 31 frames, none old enough to fade: 11 puffs each, not 31.
    EXPECT_EQ(puffs, 44);
    EXPECT_GT(flares, 44) << "a flare every frame from each point";
}

// Long burning: the plume is at its steady size. Its quads, summed in sprite areas, are the
// truck's fill on a software rasteriser, which once cost more than the whole road.
TEST(TruckDamage, SteadyBurningPlumeStaysWithinItsFill) {
    TruckGame t({.car = 2});
    define_particle_catalogue(t.G());
    t.start_press();
    t.step(10);
    t.g().health_precent = 0.1;
    t.step(400);
    double fill = 0;
    int puffs = 0, flares = 0;
    for (int f = 0; f < 30; ++f) {
        t.renderer->clear_commands();
        t.step();
        for (const auto& c : t.renderer->commands()) {
            if (c.op != "sprite") continue;
            const bool puff = c.name == "spr_particle_engine_smoke", flare = c.name == "spr_particle_flare";
            puffs += puff;
            flares += flare;
            // Each quad counts as its share of one full sprite: a puff at scale 0.5 by 0.5 adds
            // 0.25. The absolute value keeps a mirrored quad from being subtracted.
            if (puff || flare) fill += std::fabs(c.xscale * c.yscale);
        }
    }
    fill /= 30;
    // The plume once covered 83 of them; now about 38.
    EXPECT_LT(fill, 50) << "smoke and flares per frame, in 128-pixel sprite areas";
    // The lower limits stop the fill from being met by dropping the plume. The division is between
    // integers, so passing takes at least 41 * 30 = 1230 puffs over the 30 frames.
    EXPECT_GT(puffs / 30, 40) << "still a plume at every point";
    EXPECT_GT(flares / 30, 40) << "still flames at every point";
}
