/*
 * Flies a helicopter boss ahead of a truck on a flat road and checks its waking, speed, weapons,
 * crash and finish, along with the blast, bomb and rocket it relies on. BossRace builds the race
 * and the boss; wake() must run before its counters or flight are tested, and hold() pins it so
 * that distance plays no part. ShelterRace adds the shelter whose passing ends the race. Most
 * tests step frame by frame and compare counters, object counts or the truck's health, often at 30
 * and 60 fps to tell what is timed in frames from what is timed in seconds.
 */
#include "combat/bomb.h"
#include "combat/fly_roket.h"
#include "combat/helicopter_boss.h"
#include "../vehicle/truck_fixture.h"
#include "core/castomize_decoration.h"
#include "core/mt_obj.h"
#include "core/tween_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/physics/world.h"
#include "track/climbPart.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/rider_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace truck_test;

namespace stand_in {

// The results screen as far as the boss's ending writes it.
class end_game_background : public rt::Instance {
    RT_OBJECT(end_game_background, rt::Instance)
public:
    std::string fail_reason;
    // Exposes fail_reason by name; the finish test reads "helicopter" back from it.
    static void declare_fields(rt::Fields<end_game_background>& f) {
        f.add("fail_reason", &end_game_background::fail_reason);
    }
};

}  // namespace stand_in

namespace {

using end_screen_stand_in = stand_in::end_game_background;

// The wrecked truck's driver, standing still.
class quiet_rider : public rider_run {
    RT_OBJECT(quiet_rider, rider_run)
public:
    // The empty overrides leave a driver who is present in the race but does nothing, which is all
    // the boss's ending looks for.
    void on_create() override {}
    void on_step() override {}
    void on_draw() override {}
    void on_destroy() override {}
};

// A started truck on its flat road (top at 400) with a boss `dx` px ahead of it at y 100.
struct BossRace {
    TruckGame t;
    helicopter_boss* h = nullptr;
    explicit BossRace(double dx = 1000, double fps = 30) : t(TruckDef{.fps = fps}) {
        // The class has to be known to the game before the boss's ending can create the results
        // screen.
        t.G().classes().add<end_screen_stand_in>();
        t.G().create<tween_manager>();
        t.start_press();
        t.step();
        h = t.G().create<helicopter_boss>(t.truck->x + dx, 100, -10);
    }
    game_globals& g() { return t.g(); }
    // Awake from the next frame on.
    void wake() {
        t.step();
        // A failed ASSERT here leaves wake() but not the calling test, which goes on.
        ASSERT_EQ(h->start_moving, 1);
    }
    // Holds the boss where it is, so that only its counters and hatches move.
    void hold(double px, double py) {
        // Has to be repeated before each frame, since the boss's own step gives it speed again.
        h->position_x = px;
        h->position_y = py;
        h->speed_x = 0;
    }
    int count_bombs() { return static_cast<int>(t.G().count<bomb>()); }
};

}  // namespace

TEST(HelicopterBoss, SleepsUntilTheCameraEdgePlus300PassesIt) {
    BossRace r(3000);
    game_globals& g = r.g();
    // The boss wakes once the view's right edge is less than 300 px short of it: 301 leaves it
    // asleep, 299 wakes it.
    g.cam0_right = r.h->x - 301;
    r.t.step(5);
    EXPECT_EQ(r.h->start_moving, 0);
    EXPECT_FALSE(r.t.world().active(*r.h));
    EXPECT_EQ(r.h->counter_spawn_bomb, 0);
    EXPECT_EQ(r.h->speed_x, 0);
    g.cam0_right = r.h->x - 299;
    r.t.step();
    EXPECT_EQ(r.h->start_moving, 1);
    EXPECT_TRUE(r.t.world().active(*r.h));
    EXPECT_EQ(r.h->speed_x, 0);  // the waking frame does nothing else
    r.t.step();
    EXPECT_GT(r.h->speed_x, 0);
}

TEST(HelicopterBoss, FliesAtTheSpeedItsDistanceToTheTruckAsksForAtAnyFrameRate) {
    struct Case {
        double dx, share, rate;  // speed_x moves `rate` of the way toward share x wspeed
    };
    for (double fps : {30.0, 60.0})
        for (const Case c : {Case{3000, 0.2, 0.02}, Case{1000, 0.6, 0.02}, Case{-600, 1, 0.2}}) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + std::to_string(c.dx) + " px ahead");
            BossRace r(c.dx, fps);
            r.wake();
            // Speed is still zero here, because the waking frame does not move the boss.
            const double x0 = r.h->position_x;
            r.t.step();
            // One frame's step from rest: at 1000 px ahead it is 0.02 x 0.6 = 0.012 of wspeed, at
            // 600 px behind 0.2 x 1 = 0.2.
            const double want = c.rate * c.share * r.t.truck->wspeed;
            EXPECT_NEAR(r.h->speed_x, want, 1e-9);  // per frame, not scaled by the frame rate
            // The new speed already moves the boss in the frame that sets it.
            EXPECT_NEAR(r.h->position_x - x0, want, 1e-9);
            // Flying on, it leans with its speed by 30 degrees at most.
            for (int f = 0; f < 90; ++f) {
                r.t.step();
                // The extra half degree is tolerance on the limit of 30.
                ASSERT_LE(std::abs(r.h->drawn_angle()), 30.5) << f;
            }
        }
}

TEST(HelicopterBoss, ClimbsWhereNoRoadLiesAheadOfIt) {
    // The test road has no path, so the height reference is the boss's own height.
    BossRace r(1000);
    r.wake();
    const double y0 = r.h->y;
    r.h->position_y = y0;
    r.t.step();
    // The goal is 750 px above the reference and a frame covers 8 % of the way, so the first one
    // climbs 60 px; up is negative.
    EXPECT_NEAR(r.h->position_y, y0 - 0.08 * 750, 1e-6);
}

TEST(HelicopterBoss, OpensItsHatchesAndDropsBombsAndRocketsOnTheirCounters) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        BossRace r(800, fps);
        r.h->time_reload_bomb = 3;
        r.wake();
        const int F = static_cast<int>(fps);
        std::vector<int> bomb_at, hatch_at, rocket_made_at, rocket_launched_at;
        int rockets = 0, launched = 0;
        // Runs just long enough to see the second rocket appear, on frame 3 x F + 2.
        for (int f = 1; f <= 3 * F + 2; ++f) {
            r.hold(r.h->x, r.h->y);
            // Read before the step, so that a change can be credited to frame f. The sign is the
            // hatch's direction: -1 closing, 1 opening.
            const double hatch = r.h->bomb_animation_speed;
            const int bombs = r.count_bombs();
            r.t.step();
            if (r.count_bombs() > bombs) bomb_at.push_back(f);
            if (hatch < 0 && r.h->bomb_animation_speed > 0) hatch_at.push_back(f);
            const int now = static_cast<int>(r.t.G().count<fly_roket>());
            if (now > rockets) rocket_made_at.push_back(f);
            rockets = now;
            int l = 0;
            r.t.G().each<fly_roket>([&](fly_roket& k) { l += k.launched() ? 1 : 0; });
            // A rise is recorded and a fall is not, so a rocket that explodes leaves no entry.
            if (l > launched) rocket_launched_at.push_back(f);
            launched = l;
        }
        // The hatch opens in the last second; the bomb falls once the counter passes 3 s.
        EXPECT_EQ(hatch_at, (std::vector<int>{2 * F + 1}));
        // At 30 fps the hatch opens on frame 61 and the bomb falls on frame 91; the extra frame is
        // there because the counter must exceed its limit, not just reach it.
        EXPECT_EQ(bomb_at, (std::vector<int>{3 * F + 1}));
        // A rocket rides the hatch from the first second and drops after the second.
        EXPECT_EQ(rocket_made_at, (std::vector<int>{F + 1, 3 * F + 2}));
        // The counter starts again at the launch, so the second rocket comes F + 1 frames later:
        // 61 + 31 = 92 at 30 fps.
        EXPECT_EQ(rocket_launched_at, (std::vector<int>{2 * F + 1}));
    }
}

TEST(HelicopterBoss, ABombReloadOfOneSecondOrLessOpensTheHatchRightAfterEachDrop) {
    BossRace r(800);
    r.h->time_reload_bomb = 1;
    r.wake();
    r.hold(r.h->x, r.h->y);
    // The hatch opens one second ahead of the drop. With a reload of one second that lead covers
    // the whole wait, so the first frame opens it.
    r.t.step();
    EXPECT_EQ(r.h->bomb_animation_speed, 1);
    // Brings the count to 31 frames, one past the reload: the bomb falls and the hatch starts to
    // close.
    r.t.step(30);
    EXPECT_EQ(r.count_bombs(), 1);
    EXPECT_EQ(r.h->bomb_animation_speed, -1);
    r.t.step();
    EXPECT_EQ(r.h->bomb_animation_speed, 1);  // opened again at once
}

TEST(HelicopterBoss, CountersStandStillWhileTheCameraLeavesTheTruckOrTheWreckScreenRuns) {
    BossRace r(800);
    r.wake();
    // Tells the counters that the camera is no longer following the truck.
    r.t.first<camera_controller>()->move_by_target = 0;
    r.t.step(10);
    EXPECT_EQ(r.h->counter_spawn_bomb, 0);
    r.t.first<camera_controller>()->move_by_target = 1;
    r.g().show_destroy_car_screen = 1;
    r.t.step(10);
    EXPECT_EQ(r.h->counter_spawn_rocket, 0);
    r.g().show_destroy_car_screen = 0;
    r.t.step(10);
    // Exactly the last ten frames: the twenty before them added nothing.
    EXPECT_EQ(r.h->counter_spawn_rocket, 10);
}

TEST(HelicopterBlast, TakesATenthOfTheTruckAtTheCentreFallingToNothingAt750Px) {
    struct Case {
        double d, damage;
    };
    // Damage is 0.1 x (1 - d / 750), so 375 px gives 0.05. At 900 px the formula would give -0.02;
    // it stops at zero, so a distant blast does not heal.
    for (const Case c : {Case{0, 0.1}, Case{375, 0.05}, Case{750, 0}, Case{900, 0}}) {
        SCOPED_TRACE(c.d);
        TruckGame t(TruckDef{.fps = 30});
        t.start_press();
        t.step();
        const double before = t.g().health_precent;
        // No frame runs between the two health readings, so the blast alone accounts for the
        // difference.
        helicopter_blast(t.G(), t.truck->x + c.d, t.truck->y);
        EXPECT_NEAR(before - t.g().health_precent, c.damage, 1e-9);
    }
}

TEST(Bomb, GoesOffTwoSecondsAfterTheDropOrOnTheFrameAfterAGunHit) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        TruckGame t(TruckDef{.fps = fps});
        t.start_press();
        t.step();
        // 2000 px is beyond the blast's reach of 750, so the truck stays out of it.
        bomb* b = t.G().create<bomb>(t.truck->x + 2000, 100, -10);
        rt::Ref<bomb> ref(b);
        // 59 frames at 30 fps, one short of the two seconds; the next step sets it off.
        t.step(static_cast<int>(2 * fps) - 1);
        EXPECT_TRUE(ref.get());
        t.step();
        EXPECT_FALSE(ref.get());
        // Shot: the guns set its timer to one frame.
        bomb* hit = t.G().create<bomb>(t.truck->x + 2000, 100, -10);
        rt::Ref<bomb> hit_ref(hit);
        // Three frames in, the fuse is nowhere near its end, so the shortened timer must be what
        // sets the bomb off.
        t.step(3);
        hit->set_timer(0, 1);
        t.step();
        EXPECT_FALSE(hit_ref.get());
    }
}

TEST(Bomb, LandsOnTheRoadAndWaitsThereForItsFuse) {
    TruckGame t(TruckDef{.fps = 30});
    t.start_press();
    t.step();
    bomb* b = t.G().create<bomb>(t.truck->x + 1500, 200, -10);
    // Long enough to land, yet short of the 60 frames after which the bomb would be gone and `b`
    // no longer valid.
    t.step(50);
    // It rests with its centre about 22 px above the road's top.
    EXPECT_NEAR(b->y, TruckGame::road_top - 22, 4);
}

TEST(FlyRoket, ExplodesOnTheRoadAndItsNoseFollowsItsPath) {
    TruckGame t(TruckDef{.fps = 30});
    t.start_press();
    t.step();
    fly_roket* k = t.G().create<fly_roket>(t.truck->x + 1500, 0, -10);
    rt::Ref<fly_roket> ref(k);
    // Set before launch(), which puts the rocket in motion.
    k->phy_speed_set = 10;
    k->launch();
    t.step(12);
    ASSERT_TRUE(ref.get());
    const rt::PhysPoint v = t.world().velocity(*k);
    // y is negated because it grows downward, while the angle counts upward turns as positive.
    const double path = std::atan2(-v.y, v.x) * 180 / M_PI;
    EXPECT_LT(path, -20);  // going down
    EXPECT_LT(t.world().rotation(*k), -10);  // and the nose with it
    // std::remainder folds the difference into -180 to 180, so that angles a full turn apart
    // compare as equal.
    EXPECT_LT(std::abs(std::remainder(t.world().rotation(*k) - path, 360.0)), 30);
    const double health = t.g().health_precent;
    t.step(60);
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(t.g().health_precent, health);  // 1500 px away: out of reach
}

TEST(HelicopterBoss, ShotDownItFallsAndBreaksOnTheRoadIntoDebrisWithoutAReward) {
    BossRace r(900);
    r.wake();
    r.h->health_helicopter = -0.3;  // below 0 counts as 0
    const double kills = r.g().list_destroyed_object.size();
    rt::Ref<helicopter_boss> ref(r.h);
    // The first frame starts the fall and does not yet remove the boss.
    r.t.step();
    ASSERT_TRUE(ref.get());
    EXPECT_EQ(r.h->health_helicopter, 0);
    EXPECT_EQ(r.h->play_destroy_voice, 0);
    EXPECT_NEAR(r.t.world().velocity(*r.h).y, 8, 2.5);  // and gravity within the frame
    // Gives the fall up to 200 frames to reach the road; the loop ends as soon as the boss is
    // gone.
    for (int f = 0; f < 200 && ref.get(); ++f) r.t.step();
    EXPECT_FALSE(ref.get());
    EXPECT_GT(r.t.G().count<climbPart>(), 5u);
    // The list of destroyed objects keeps its length, so no kill is counted for the boss.
    EXPECT_EQ(r.g().list_destroyed_object.size(), kills);
}

TEST(HelicopterBoss, TouchingTheTruckCostsItHealthEveryFrame) {
    BossRace r(900);
    r.wake();
    // Moves the body onto the truck so that the next frame brings real contact.
    r.t.world().set_position(*r.h, r.t.truck->x, r.t.truck->y);
    r.t.step();
    // One frame of contact takes 0.02.
    EXPECT_NEAR(r.h->health_helicopter, 0.98, 1e-9);
}

TEST(HelicopterBoss, RemovedByTheRaceItLeavesNoDebris) {
    BossRace r(900);
    r.wake();
    // Goes around the crash, which is what makes the debris; removal alone makes none.
    r.h->destroy();
    EXPECT_EQ(r.t.G().count<climbPart>(), 0u);
}

namespace {

// A boss just short of the shelter at `shelter_x`, awake and over it on the next frames.
struct ShelterRace : BossRace {
    rt::Instance* shelter = nullptr;
    explicit ShelterRace(double fps = 30) : BossRace(1500, fps) {
        shelter = t.G().create<quiet_shelter>(h->x + 40, 300, 0);
        // The track's finish instance is what the boss measures its passing against, so it is set
        // before the boss wakes.
        t.first<track_generation>()->finish_insatnce = shelter;
        wake();
    }
};

}  // namespace

TEST(HelicopterBoss, PassingTheShelterFirstClearsTheRaceAndOpensTheResultsEightSecondsLater) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        ShelterRace r(fps);
        rt::Game& G = r.t.G();
        G.create<car_destroying_indicator>(640, 656, 0);
        // Counted beforehand, so that the zero after the finish shows a removal and not an empty
        // race.
        const std::size_t touch_before = G.count<mtObj>();
        ASSERT_GT(touch_before, 0u);
        int frames = 0;
        // finish_started is a number, so it is compared with a midpoint; the limit of 60 frames
        // keeps a boss that never arrives from hanging the test.
        while (r.h->finish_started < 0.5 && frames < 60) {
            r.t.step();
            ++frames;
        }
        ASSERT_EQ(r.h->finish_started, 1);
        EXPECT_EQ(r.g().now_paused, 1);
        EXPECT_EQ(r.t.first<camera_controller>()->camera_controller_enable, 0);
        EXPECT_EQ(G.count<mtObj>(), 0u);
        EXPECT_FALSE(G.first<car_destroying_indicator>()->visible);
        EXPECT_EQ(G.count<castomize_decoration>(), 1u);
        const int eight = static_cast<int>(8 * fps);
        // 238 frames at 30 fps, counted from the frame after the finish: still no screen. Three
        // more reach 241, so the screen must open within a frame or so of 240.
        r.t.step(eight - 2);
        EXPECT_EQ(G.count<end_screen_stand_in>(), 0u);
        r.t.step(3);
        ASSERT_EQ(G.count<end_screen_stand_in>(), 1u);
        EXPECT_EQ(G.first<end_screen_stand_in>()->fail_reason, "helicopter");
    }
}

TEST(HelicopterBoss, PassingTheShelterWhileTheDriverRunsGoesSilently) {
    ShelterRace r;
    rt::Ref<helicopter_boss> ref(r.h);
    r.t.G().create<quiet_rider>(r.t.truck->x, r.t.truck->y, -250);
    r.t.world().set_active(*r.t.truck, false);  // the wreck stays where it is
    // Waits for the boss to leave; the driver's presence alone turns the finish into a quiet
    // removal.
    for (int f = 0; f < 60 && ref.get(); ++f) r.t.step();
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(r.t.G().count<castomize_decoration>(), 0u);
    EXPECT_EQ(r.t.G().count<climbPart>(), 0u);
    // Nine seconds, one more than the results would take, to show that no delayed ending is
    // pending.
    r.t.step(static_cast<int>(9 * 30));
    EXPECT_EQ(r.t.G().count<end_screen_stand_in>(), 0u);
}

TEST(HelicopterBoss, TheShelterIsHeardFallingOverARaceWhoseOtherSoundsArePaused) {
    ShelterRace r;
    rt::Game& G = r.t.G();
    rt::Audio& audio = testing_support::attach_silent_audio(G);
    rt::PlayDef looped;
    // Looped, so that the music cannot run out by itself before the finish.
    looped.loop = true;
    const rt::VoiceId music = audio.play("Main", looped);
    ASSERT_TRUE(audio.is_playing(music));
    for (int f = 0; f < 60 && r.h->finish_started < 0.5; ++f) r.t.step();
    ASSERT_EQ(r.h->finish_started, 1);
    // Paused and not stopped, so the same voice can be resumed.
    EXPECT_TRUE(audio.is_paused(music));
    const rt::SoundId crash = audio.find("snd_helicopter_destroy_shelter");
    // Without a valid sound id the comparison in the loop below would prove nothing.
    ASSERT_TRUE(crash);
    // Voice ids count up, so the finish's voices follow the music's.
    int crashes = 0;
    // Looks at the 63 ids after the music's, which leaves room for other sounds of the finish.
    for (std::uint32_t v = music.value + 1; v < music.value + 64; ++v) {
        const rt::VoiceId voice(v);
        if (audio.sound_of(voice) != crash) continue;
        ++crashes;
        EXPECT_TRUE(audio.is_playing(voice));
        EXPECT_FALSE(audio.is_paused(voice));
    }
    // Exactly one, so the crash is neither missing nor started again on later frames.
    EXPECT_EQ(crashes, 1);
}
