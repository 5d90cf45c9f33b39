/*
 * Mounts a machine gun in a small combat game and watches its magazine (burst_shoot_n), its
 * reserve (all_bullets) and its targets frame by frame. A refill moves rounds from the reserve to
 * the magazine, and a held button spends them, so most tests set these two fields by hand to see
 * one flow without the other. Setting delay_counter to -1 makes the gun ready at once, so that the
 * first round leaves on the first frame. The later tests check which target is chosen and what a
 * round does to it.
 */
#include "combat/machine_gun.h"
#include "combat_fixture.h"

#include <gtest/gtest.h>

using namespace combat_test;

namespace {

// Frames (from 1) on which a round left the magazine while the button was held.
std::vector<int> round_frames(CombatGame& t, machine_gun& gun, int frames) {
    // A shot is seen only as a drop of the magazine across one step. A refill landing in the same
    // frame would hide it, so the caller must empty the reserve first.
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
        const double before = gun.burst_shoot_n;
        t.step();
        if (gun.burst_shoot_n < before) out.push_back(f);
    }
    return out;
}

}  // namespace

TEST(MachineGun, AHeldButtonFiresTheMagazineOnEveryThirdFrameAt30AndFourthAt60) {
    struct Case {
        double fps;
        std::vector<int> frames;
    };
    for (const Case& c : {Case{30, {1, 4, 7, 10, 13}}, Case{60, {1, 5, 9, 13, 17}}}) {
        SCOPED_TRACE(c.fps);
        CombatGame t(c.fps);
        auto* gun = t.mount<machine_gun>(0, 0);
        ASSERT_EQ(gun->burst_shoot_n, 5);
        gun->all_bullets = 0;  // no refill between rounds
        gun->delay_counter = -1;
        t.hold(true);
        // Thirty frames cover the slowest case, whose fifth round leaves on frame 17, and go on
        // long enough to show that an empty magazine fires nothing more.
        EXPECT_EQ(round_frames(t, *gun, 30), c.frames);
        EXPECT_EQ(gun->burst_shoot_n, 0);
    }
}

TEST(MachineGun, ARestingGunRefillsARoundEveryElevenFramesAt30AndTwentyOneAt60) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        CombatGame t(fps);
        auto* gun = t.mount<machine_gun>(0, 0);  // magazine 5, refill pause 10 frames at 30
        gun->burst_shoot_n = 0;
        gun->all_bullets = 3;
        std::vector<int> arrivals;
        std::vector<int> done_sound;  // frames on which the refill was marked finished
        double played = gun->reload_sound_played;
        // A hundred frames reach past the last event at both rates. At 30 the rounds arrive on
        // frames 2, 13 and 24 and the end is marked on 35; at 60 they arrive on 2, 23 and 44 and
        // the end is marked on 65.
        for (int f = 1; f <= 100; ++f) {
            const double before = gun->burst_shoot_n;
            t.step();
            if (gun->burst_shoot_n > before) arrivals.push_back(f);
            if (gun->reload_sound_played > played) done_sound.push_back(f);
            played = gun->reload_sound_played;
        }
        // The pause plus the frame of the refill itself: 10 + 1 at 30, and twice the pause, 20 +
        // 1, at 60.
        const int gap = fps == 30 ? 11 : 21;
        // Frame 1 still counts the shot counter down from 0: the refill starts on frame 2.
        EXPECT_EQ(arrivals, (std::vector<int>{2, 2 + gap, 2 + 2 * gap}));
        EXPECT_EQ(gun->burst_shoot_n, 3);
        EXPECT_EQ(gun->all_bullets, 0);
        // Once, when the reserve could give no more.
        EXPECT_EQ(done_sound, (std::vector<int>{2 + 3 * gap}));
    }
}

TEST(MachineGun, WhileHeldWithAnEmptyMagazineEachArrivingRoundGoesOutAtOnce) {
    CombatGame t;
    auto* gun = t.mount<machine_gun>(0, 0);
    gun->burst_shoot_n = 0;
    gun->all_bullets = 10;
    gun->delay_counter = -1;
    t.hold(true);
    int fired = 0;
    for (int f = 0; f < 60; ++f) {
        const double reserve = gun->all_bullets, mag = gun->burst_shoot_n;
        t.step();
        // A shot counts only on a frame where the reserve stood still, so a refill and a shot are
        // never mixed up in one reading.
        if (gun->all_bullets == reserve && gun->burst_shoot_n < mag) ++fired;
        EXPECT_LE(gun->burst_shoot_n, 1);
    }
    EXPECT_GT(fired, 3);
}

TEST(MachineGun, TargetChoiceKeepsToTheLimitTheScanOrderAndStopsUnder300) {
    struct Target {
        bool drone;  // else an obstacle; drones come first in the scan
        double x;
    };
    struct Case {
        const char* what;
        std::vector<Target> targets;
        int chosen;  // index into targets, -1 none
    };
    // Truck at x 0, view's right edge at 1400: the limit is 1050 px from the gun at x 0.
    const Case cases[] = {
        {"beyond the limit", {{false, 1060}}, -1},
        {"within the limit", {{false, 1040}}, 0},
        {"not 100 px ahead of the truck", {{false, 100}}, -1},
        {"nearer of one kind", {{false, 800}, {false, 500}}, 1},
        {"an earlier kind under 300 ends the scan", {{true, 290}, {false, 250}}, 0},
        {"an earlier kind over 300 loses to a nearer later one", {{true, 420}, {false, 250}}, 1},  // the drone's box ~85 px nearer
        {"a tie keeps the first", {{false, 600}, {false, 600}}, 0},
    };
    // A fresh game for each case, so earlier targets cannot be chosen. In the case at 420 the
    // drone's box begins near 335 px, still over 300, so the scan goes on and finds the obstacle
    // at 250. At 290 the drone is already under 300 and the nearer obstacle is never looked at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombatGame t;
        auto* gun = t.mount<machine_gun>(0, 0);
        std::vector<rt::Instance*> made;
        for (const Target& tg : c.targets) {
            rt::Instance* i = tg.drone ? static_cast<rt::Instance*>(t.game.create_by_name("drone", tg.x, 300))
                                       : t.game.create<obstacle>(tg.x, 300);
            ASSERT_NE(i, nullptr);
            made.push_back(i);
        }
        // Targets were created in list order, so in the tie the expected one is the first made.
        EXPECT_EQ(gun->find_nearest_obj_to_shoot(), c.chosen < 0 ? nullptr : made[static_cast<std::size_t>(c.chosen)]);
    }
}

TEST(MachineGun, EachRoundTakesItsEffectByTargetKindAndLeavesATrace) {
    CombatGame t;
    auto* gun = t.mount<machine_gun>(0, 3);  // damage 0.4 of full health a round
    auto* ob = t.game.create<obstacle>(500, 300);
    auto* box = t.game.create<box_bonus>(450, 300);
    // Keeps the box alive under fire, so it goes on shielding the obstacle behind it.
    box->not_destroy = 1;
    gun->delay_counter = -1;
    t.hold(true);
    t.step();
    // The box is nearer: it is chosen, and survives.
    EXPECT_TRUE(box->alive());
    EXPECT_DOUBLE_EQ(ob->current_box_health, 100);
    ASSERT_EQ(gun->lines_list.size(), 1u);
    box->destroy();
    // Enough for exactly one more round, which now reaches the obstacle: 100 - 0.4 * 100 = 60.
    t.step(3);
    EXPECT_DOUBLE_EQ(ob->current_box_health, 60);
    // No target: rounds still go, without a trace.
    ob->destroy();
    const double mag = gun->burst_shoot_n;
    t.step(30);
    EXPECT_LT(gun->burst_shoot_n, mag);
    EXPECT_TRUE(gun->lines_list.empty());  // the old traces faded
}

TEST(MachineGun, TheParameterMapSetsEveryKeyAndAddAmmoOnlyLogs) {
    CombatGame t;
    auto* gun = t.mount<machine_gun>(0, 5);
    const rt::ValueMap m = gun_parameter_map(t.game, 0, 5);
    for (const auto& [k, v] : m) EXPECT_EQ(gun->get(k).num(-99), v.num()) << k;
    EXPECT_EQ(gun->max_bullets, 130);
    // The reserve is already at its 130, and the call must leave it there; the log line is the
    // only trace of it.
    gun->add_ammo(30);
    EXPECT_EQ(gun->all_bullets, 130);
    EXPECT_NE(std::find_if(t.log.begin(), t.log.end(), [](const std::string& l) { return l.find("Not override! (add_ammo)") != std::string::npos; }), t.log.end());
}

TEST(MachineGun, ARoundIntoADroneKillsItAsACrashDoesPayingOneDrone) {
    CombatGame t;
    auto* gun = t.mount<machine_gun>(0, 0);
    rt::Instance* d = t.game.create_by_name("drone", 500, 300);
    ASSERT_NE(d, nullptr);
    // Taken while the drone lives, because its pointer must not be used once the round has killed
    // it.
    const rt::InstanceId id = d->id();
    gun->delay_counter = -1;
    t.hold(true);
    t.step(3);
    EXPECT_EQ(t.game.find(id), nullptr);
    const rt::ValueList& kills = t.glob().list_destroyed_object.as_list();
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].text(), "spr_drone");
    // Name and cost go into two separate lists, so both must grow by one for one kill.
    EXPECT_EQ(t.glob().list_destroyed_object_cost.as_list().size(), 1u);
}
