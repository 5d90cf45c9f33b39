// The blast wave: the same push for every body at the same distance, weaker farther out,
// nothing at the radius; the truck only when the blast includes it.
#include "vehicle/truck_fixture.h"

#include "track/blast_wave.h"
#include "track/obstacle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BlastWave, ForceFallsLinearlyToNothingAtTheRadius) {
    struct force_case {
        double mass, d, radius, force;
    } cases[] = {
        {2, 0, 700, 2 / 0.016 * 60}, {2, 350, 700, 2 / 0.016 * 30}, {4, 350, 700, 4 / 0.016 * 30},
        {2, 700, 700, 0},            {2, 701, 700, 0},             {2, 0, 0, 0},
    };
    for (const force_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + " of " + std::to_string(c.radius));
        EXPECT_NEAR(blast_force(c.mass, c.d, c.radius), c.force, 1e-9);
    }
}

TEST(BlastWave, PushesLooseBodiesAwayAlikeAndTheTruckOnlyWhenAsked) {
    truck_test::TruckGame t({.car = 1});
    t.start_press();
    t.step(2);
    auto make = [&](const char* sprite, double x, double y) {
        auto* o = t.G().create<obstacle>(x, y, 0);
        o->set_sprite(sprite);
        o->user_event(0);
        o->user_event(1);
        return o;
    };
    const double bx = t.truck->x + 3000, by = t.truck->y - 1500;
    obstacle* small = make("spr_aexample_plastic_box", bx + 200, by);
    obstacle* big = make("spr_aexample_stone_wall", bx, by + 200);
    obstacle* edge = make("spr_aexample_plastic_box", bx - 720, by);  // beyond the radius
    const double truck_vx = t.world().velocity(*t.truck).x;
    create_blast_wave(t.G(), bx, by);
    t.step();
    const rt::PhysPoint vs = t.world().velocity(*small), vb = t.world().velocity(*big), ve = t.world().velocity(*edge);
    EXPECT_GT(vs.x, 5);
    EXPECT_GT(vb.y, 5);  // straight down, away from the blast above it
    EXPECT_NEAR(vs.x, vb.y + 0, vs.x * 0.15);  // the same push at the same distance, whatever the mass
    EXPECT_LT(std::fabs(ve.x), 0.5);
    EXPECT_NEAR(t.world().velocity(*t.truck).x, truck_vx, 2);

    const double before = t.world().velocity(*t.truck).x;
    create_blast_wave(t.G(), t.truck->x - 100, t.truck->y, 700, true);
    t.step();
    EXPECT_GT(t.world().velocity(*t.truck).x, before + 1);
}

}  // namespace
