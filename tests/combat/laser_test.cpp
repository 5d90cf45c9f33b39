/*
 * Runs lasers and the helicopter that carries them inside a started truck game, then checks what
 * the frames leave in their fields. The laser tests build one through LaserRace, step, and read
 * where its line ended or what the truck lost. The helicopter tests place the boss relative to the
 * truck and spend one step waking it before they measure its speed, height or end. Each case
 * builds its own race, so no state carries over.
 */
#include "combat/helicopter_boss_with_lasers.h"
#include "combat/laser.h"
#include "../vehicle/truck_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace truck_test;

namespace {

// A started truck on its flat road (top at 400).
struct LaserRace {
    TruckGame t;
    explicit LaserRace(double fps = 30) : t(TruckDef{.fps = fps}) {
        t.start_press();
        t.step();
    }
    // Direction and probe settings go in before user event 0 runs, so whatever the event reads is
    // already the test's choice.
    laser* make(double x, double y, double direction, bool probe = false) {
        laser* l = t.G().create<laser>(x, y, -500);
        l->line_direction = direction;
        if (probe) make_ground_probe(*l);
        l->user_event(0);
        return l;
    }
};

}  // namespace

TEST(Laser, WithNothingOnItsLineItReachesPastItsEndAndReportsNoHit) {
    LaserRace r;
    laser* l = r.make(r.t.truck->x + 3000, -3000, 90);  // straight up into the empty sky
    r.t.step();
    // From y -3000 upward the line meets nothing in its 3000 px. No hit is reported as 0, 0, not
    // as the line's far end.
    EXPECT_EQ(l->length_draw, 2000 + 1000);
    EXPECT_EQ(l->laser_xx, 0);
    EXPECT_EQ(l->laser_yy, 0);
    EXPECT_EQ(l->line_draw_iterations, 40);
}

TEST(Laser, TheGroundProbeFindsTheRoadAtTheStartOfItsStoppingStep) {
    LaserRace r;
    const double x = r.t.truck->x + 3000;
    laser* l = r.make(x, -1010, 270, true);
    EXPECT_EQ(l->line_draw_iterations, 40);  // counted from the values at creation
    r.t.step();
    // Steps of 200 px from -1010: the one from 390 to 590 is the first in the road.
    EXPECT_NEAR(l->laser_xx, x, 1e-6);
    // Seven clear steps lead from -1010 to 390 (-1010 + 7 * 200), hence the length of 1400.
    EXPECT_NEAR(l->laser_yy, 390, 1e-6);
    EXPECT_NEAR(l->length_draw, 1400, 1e-6);
}

TEST(Laser, AVisibleBeamBurnsTheTruckItEndsOnEveryFrameButNotBehindAStop) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "a slab between" : "open");
        LaserRace r;
        const double x = r.t.truck->x;
        if (blocked) {
            flat_road* slab = r.t.G().create<flat_road>(0, 0, 0);
            slab->top = r.t.truck->y - 300;
            slab->left = x - 200;
            slab->right = x + 200;
            slab->build();
        }
        // The beam starts 600 px above the truck and the slab's top lies 300 px above it, so a
        // blocked beam is stopped about halfway.
        laser* l = r.make(x, r.t.truck->y - 600, 270);
        const double before = r.t.g().health_precent;
        r.t.step(3);
        if (blocked) {
            EXPECT_EQ(r.t.g().health_precent, before);
            EXPECT_LT(l->laser_yy, r.t.truck->y - 300);
        } else {
            // The loss comes once per frame, so three frames make 0.039.
            EXPECT_NEAR(before - r.t.g().health_precent, 3 * 0.013, 1e-9);
        }
    }
}

TEST(LaserHelicopter, FliesAtItsOwnSpeedFasterFarBehindTheTruckAndSlowerFarAhead) {
    struct Case {
        double dx, toward, rate;
    };
    for (double fps : {30.0, 60.0})
        for (const Case c : {Case{-900, 48, 0.15}, Case{1100, 3, 0.2}, Case{300, 18, 0.2}}) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + std::to_string(c.dx));
            LaserRace r(fps);
            auto* h = r.t.G().create<helicopter_boss_with_lasers>(r.t.truck->x + c.dx, 0, -4000);
            r.t.step();  // wakes
            ASSERT_EQ(h->start_moving, 1);
            // The first move from rest: 0.15 * 48 = 7.2 far behind, 0.2 * 3 = 0.6 far ahead and
            // 0.2 * 18 = 3.6 in between, the same at both frame rates.
            r.t.step();
            EXPECT_NEAR(h->speed_helicopter, c.rate * c.toward, 1e-9);
        }
}

TEST(LaserHelicopter, HoldsSevenHundredFiftyPxAboveWhatItsProbeFindsAfterTwentyFrames) {
    LaserRace r;
    auto* h = r.t.G().create<helicopter_boss_with_lasers>(r.t.truck->x + 300, 0, -4000);
    EXPECT_EQ(r.t.G().count<laser>(), 3u);
    EXPECT_EQ(r.t.G().count<laser_tester>(), 3u);
    r.t.step();
    const double y0 = h->position_y;
    r.t.step(20);
    EXPECT_EQ(h->position_y, y0);  // the first twenty targets only fill the list
    // Time for the height to settle; the accepted range below is -570 to -330.
    r.t.step(120);
    const laser* probe = h->laser_vertical.get();
    ASSERT_TRUE(probe);
    EXPECT_GT(probe->laser_yy, 0);
    // The probe finds the start of the 200 px step that reaches the road (top at 400), so the
    // helicopter rides within a step of 750 px above the road.
    EXPECT_GT(h->position_y, 400 - 750 - 200 - 20);
    EXPECT_LT(h->position_y, 400 - 750 + 20);
}

TEST(LaserHelicopter, ShotDownItLosesItsLasersAndBreaksOnTheRoad) {
    LaserRace r;
    auto* h = r.t.G().create<helicopter_boss_with_lasers>(r.t.truck->x + 900, 0, -4000);
    // Reads empty once the helicopter is gone, which the raw pointer cannot show.
    rt::Ref<helicopter_boss_with_lasers> ref(h);
    r.t.step();
    h->health_helicopter = 0;
    r.t.step();
    EXPECT_EQ(r.t.G().count<laser>(), 0u);
    EXPECT_EQ(r.t.G().count<laser_tester>(), 0u);
    for (int f = 0; f < 200 && ref.get(); ++f) r.t.step();
    EXPECT_FALSE(ref.get());
}
