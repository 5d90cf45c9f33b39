/*
 * Fires rockets at drones, obstacles and helicopters and checks which target they take, how they
 * fly on when it vanishes and what their blast reaches. The gun only launches; each rocket picks
 * its target in its own step and keeps it as an id in target_id, so a target may die while the
 * rocket is in the air. Reaching the target destroys the rocket, and that destruction does the
 * damage, both directly and over the area. Kills are read from the game's shared list of destroyed
 * objects.
 */
#include "combat/drone.h"
#include "combat/gun_targets.h"
#include "combat/rocket_bullet.h"
#include "combat/rocket_gun.h"
#include "combat_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace combat_test;

namespace {

// The pointers hold only until a step destroys a rocket, so the tests collect them anew after
// stepping.
std::vector<rocket_bullet*> rockets(rt::Game& g) {
    std::vector<rocket_bullet*> out;
    g.each<rocket_bullet>([&](rocket_bullet& r) { out.push_back(&r); });
    return out;
}

}  // namespace

TEST(RocketGun, PriorityPrefersStaticObstaclesAndHelicoptersOverNearness) {
    // The truck at 0, the view's right edge at 1400: the distance limit is 1300.
    struct Case {
        const char* what;
        double static_x, drone_x, heli_x, movable_x;  // < -1e8: not made
        const char* want;
    };
    const double none = -1e9;
    const Case cases[] = {
        {"a static obstacle outranks a drone at the same distance", 600, 600, none, none, "obstacle_static"},
        {"a helicopter at the limit outranks a movable obstacle at the gun", none, none, 1299, 0, "helicopter_boss"},
        {"a drone outranks a movable obstacle nearer", none, 700, none, 100, "drone"},
        {"nothing beyond the limit", none, 1301, none, none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombatGame t;
        auto* gun = t.mount<rocket_gun>(1, 0, 0, 300);
        rt::Instance* st = nullptr;
        // An unused slot holds exactly none, so any real position, 0 included, creates its object.
        if (c.static_x > none) {
            auto* o = t.game.create<obstacle>(c.static_x, 300);
            o->is_static = 1;
            st = o;
        }
        rt::Instance* dr = c.drone_x > none ? t.game.create<drone>(c.drone_x, 300) : nullptr;
        rt::Instance* he = c.heli_x > none ? t.game.create<helicopter_boss>(c.heli_x, 300) : nullptr;
        rt::Instance* mv = c.movable_x > none ? t.game.create<obstacle>(c.movable_x, 300) : nullptr;
        rt::Instance* got = gun->find_nearest_obj_to_shoot(0, 300);
        // A std::string, so that the comparisons below look at the text and not at the addresses
        // of two literals.
        const std::string want = c.want;
        // An empty name expects no target. A movable obstacle is never the expected winner, so
        // choosing one fails the case.
        rt::Instance* expect = want == "obstacle_static" ? st : want == "drone" ? dr : want == "helicopter_boss" ? he : nullptr;
        (void)mv;
        EXPECT_EQ(got, expect);
    }
}

TEST(RocketGun, ASalvoSpreadsOverFreeTargetsAndTheRestExplodeAtTheLaunchPoint) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        CombatGame t(fps);
        auto* gun = t.mount<rocket_gun>(1, 5, 0, 300);  // 10 launches of 5 rockets, area 390
        ASSERT_EQ(gun->count_rockets, 5);
        ASSERT_NEAR(gun->area_radius(), 390, 1e-9);
        // The drones stand 500 px apart, more than the radius of 390, so one blast cannot take
        // both and each needs a rocket of its own.
        const rt::InstanceId a = t.game.create<drone>(700, 100)->id();
        const rt::InstanceId b = t.game.create<drone>(1200, 100)->id();
        gun->shoot();
        EXPECT_EQ(gun->current_ammo, 9);
        ASSERT_EQ(rockets(t.game).size(), 5u);
        t.step();
        // Targets are handed out in the step, not in shoot(), so they are counted only now. Two of
        // the five rockets find a free drone and three are left over.
        int with_target = 0;
        for (rocket_bullet* r : rockets(t.game)) with_target += r->target_id > 0;
        EXPECT_EQ(with_target, 2);
        // Two seconds at either frame rate, enough for both rockets to arrive.
        t.step(static_cast<int>(fps * 2));
        EXPECT_EQ(t.game.find(a), nullptr);
        EXPECT_EQ(t.game.find(b), nullptr);
        EXPECT_TRUE(rockets(t.game).empty());
        EXPECT_EQ(t.glob().list_destroyed_object.as_list().size(), 2u);
    }
}

TEST(RocketGun, ARocketWhoseTargetIsGoneTakesTheNextAndStartsANewArc) {
    CombatGame t;
    auto* gun = t.mount<rocket_gun>(1, 0, 0, 300);
    auto* first = t.game.create<drone>(1000, 100);
    auto* second = t.game.create<drone>(1100, 500);
    // A single rocket, so the second drone stays free for it to turn to.
    gun->count_rockets = 1;
    gun->shoot();
    t.step(3);
    rocket_bullet* r = rockets(t.game).at(0);
    ASSERT_EQ(r->target_id, static_cast<double>(first->id()));
    destroy_drone(*first);
    // The rocket's place before the step that retargets it; the new arc must begin exactly there.
    const double rx = r->x, ry = r->y;
    t.step();
    EXPECT_EQ(r->target_id, static_cast<double>(second->id()));
    EXPECT_EQ(r->start_x, rx);
    EXPECT_EQ(r->start_y, ry);
    // Progress along the path starts over with the new arc instead of carrying on from the old
    // one.
    EXPECT_LT(r->cur_pos, 0.5);
}

TEST(RocketGun, RetargetingFromTheTargetsOwnPlaceIsReachedAtOnce) {
    CombatGame t;
    auto* gun = t.mount<rocket_gun>(1, 0, 0, 300);
    gun->count_rockets = 1;
    gun->shoot();
    rocket_bullet* r = rockets(t.game).at(0);
    // A target exactly where the rocket is: no distance to divide by.
    auto* o = t.game.create<obstacle>(r->x, r->y);
    // The rocket may already explode in the first step, so it is looked up by id and its pointer
    // is read only if it is still there.
    const rt::InstanceId rid = r->id();
    t.step();
    if (t.game.find(rid)) {
        EXPECT_EQ(r->target_id, static_cast<double>(o->id()));
        EXPECT_TRUE(std::isfinite(r->cur_speed));
        EXPECT_TRUE(std::isfinite(r->x));
        t.step();
    }
    EXPECT_TRUE(rockets(t.game).empty());
    EXPECT_LT(o->current_box_health, 100);  // hit directly and by the area
}

TEST(RocketGun, TheAreaHitsDronesAndObstaclesWithinItsRadiusOnly) {
    CombatGame t;
    auto* gun = t.mount<rocket_gun>(1, 5, 0, 300);  // radius 390
    auto* target = t.game.create<obstacle>(800, 300);
    // Far more than the blast can take, so the obstacles survive and their loss can be measured.
    target->current_box_health = 1000;
    auto* near_drone = t.game.create<drone>(800, 300 - 380);
    // 400 px across and 10 down is just over 400 px away, outside the radius, while the other
    // drone at 380 is inside.
    auto* far_drone = t.game.create<drone>(800 + 400, 300 + 10);
    auto* near_ob = t.game.create<obstacle>(800 - 300, 300);
    near_ob->current_box_health = 1000;
    auto* heli = t.game.create<helicopter_boss>(800, 300 + 100);
    auto* r = t.game.create<rocket_bullet>(800, 300);
    r->init_target(*target);
    // No frame is stepped here: the whole blast happens within destroy().
    r->destroy();
    EXPECT_FALSE(near_drone->alive());
    EXPECT_TRUE(far_drone->alive());
    // The target is hit twice (directly and by the area), its neighbour once.
    EXPECT_LE(target->current_box_health, 1000 - 300);
    EXPECT_GE(near_ob->current_box_health, 1000 - 300);
    EXPECT_LE(near_ob->current_box_health, 1000 - 150);
    // The helicopter is only 100 px away and still keeps its full health, because the area damage
    // passes it by.
    EXPECT_EQ(heli->health_helicopter, 1);
    (void)gun;
}

// The launch sounds an octave up.
TEST(RocketGun, ARocketsLaunchSoundPlaysAtPitchTwo) {
    CombatGame t(30, true);
    // Stops the test here when there is no audio, since the pitch is read through this pointer
    // below.
    ASSERT_NE(t.audio, nullptr);
    auto* r = t.game.create<rocket_bullet>(100, 300);
    ASSERT_TRUE(r->launch_voice);
    EXPECT_DOUBLE_EQ(t.audio->pitch(r->launch_voice), 2);
}

