// Every gun brings the real boss down: held fire for the machine gun and the electro-gun, taps
// for the rocket launcher.
#include "combat/electro_gun.h"
#include "combat/helicopter_boss.h"
#include "combat/machine_gun.h"
#include "combat/rocket_gun.h"
#include "combat_fixture.h"
#include "runtime/physics/world.h"

#include <gtest/gtest.h>

#include <string>

TEST(HelicopterBoss, EachGunKindShootsItDownAndItFalls) {
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE("gun " + std::to_string(kind));
        combat_test::CombatGame t;
        t.game.classes().add<::helicopter_boss>();
        gun_parent* gun = kind == 0   ? static_cast<gun_parent*>(t.mount<machine_gun>(0, 5))
                          : kind == 1 ? static_cast<gun_parent*>(t.mount<rocket_gun>(1, 5))
                                      : static_cast<gun_parent*>(t.mount<electro_gun>(2, 5));
        auto* h = t.game.create<::helicopter_boss>(600, 100, -10);
        rt::Ref<::helicopter_boss> ref(h);
        t.hold(kind != 1);
        double lowest = 1;
        int frames = 0;
        for (; frames < 3000 && ref.get() && h->health_helicopter > 0; ++frames) {
            h->position_x = 600;  // kept in reach
            h->position_y = 100;
            gun->set_max_ammo();  // never out: the test is about the hits
            if (kind == 1 && frames % 20 == 0) gun->shoot();
            t.step();
            lowest = std::min(lowest, h->health_helicopter);
        }
        ASSERT_TRUE(ref.get());
        EXPECT_LE(h->health_helicopter, 0) << "lowest " << lowest << " after " << frames << " frames";
        t.step(2);
        EXPECT_EQ(h->health_helicopter, 0);
        EXPECT_EQ(h->play_destroy_voice, 0);  // falling, its line queued
        EXPECT_GT(rt::physics_world(t.game)->velocity(*h).y, 7);
    }
}
