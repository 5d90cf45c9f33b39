/*
 * Checks the star rating at the end of a race and the on-screen controls: nitro, shield and pause.
 * The rating functions are called directly with numbers. The controls are created in a RaceGame
 * and worked by setting their touch fields or calling their touch and release handlers, after
 * which the tests step frames and read the globals and fields through which the controls pass on
 * their requests.
 */
#include "race_fixture.h"

#include "runtime/input/keys.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_end.h"
#include "vehicle/race_pause_btn.h"
#include "vehicle/race_pause_menu.h"
#include "vehicle/race_shield_btn.h"
#include "vehicle/sheild_car.h"

#include <cmath>

using namespace race_test;

namespace {

TEST(RaceEnd, StarsByDestroyedShareAndByRescuedCitizens) {
    struct Case {
        double share;
        bool rescue;
        double placed, rescued;
        int stars;
    };
    // Destroyed share: 0.65 gives one star, 0.85 two and 0.9 three, and a share above 1 is
    // accepted. Rescue: 6 of 10 gives two stars and 8 of 10 three, while half or less gives -1.
    // Two of two also gives -1, so a full rescue is not enough when so few were placed.
    const Case cases[] = {
        {17.0 / 20, false, 0, 0, 2}, {18.0 / 20, false, 0, 0, 3}, {13.0 / 20, false, 0, 0, 1},
        {20.0 / 18, false, 0, 0, 3}, {0, true, 6, 4, 2},          {0, true, 6, 3, -1},
        {0, true, 10, 8, 3},         {0, true, 10, 6, 2},         {0, true, 10, 5, -1},
        {0, true, 3, 3, 3},          {0, true, 2, 2, -1},         {0, true, 1, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(race_stars(c.share, c.rescue, c.placed, c.rescued), c.stars)
            << c.share << " " << c.placed << " " << c.rescued;
    // A level without obstacles counts as fully destroyed, not as a division by zero.
    EXPECT_EQ(race_destroyed_share(0, 0), 1);
    EXPECT_EQ(race_stars(race_destroyed_share(0, 0), false, 0, 0), 3);
    EXPECT_DOUBLE_EQ(race_destroyed_share(17, 20), 0.85);
}

struct Buttons : ::testing::Test {
    RaceGame rg;
    void SetUp() override {
        // The map has to exist before a level can be stored in it.
        rg.glob().gameProgress["nitro"] = rt::Value::map();
        rg.glob().gameProgress["nitro"]["level"] = 1;
        rg.glob().car_boost_value = 1;
    }
};

TEST_F(Buttons, NitroKicksOncePerHoldAndNotAgainWithinThreeSeconds) {
    auto* b = rg.game.create<race_boost_btn>(280, 828);
    // Gives the button a second to appear, since it refuses presses at scale 0.
    rg.step(30);
    int kicks = 0;
    auto frames = [&](int n, bool held) {
        for (int i = 0; i < n; ++i) {
            // Zero is the finger holding the button and -1 means no finger.
            b->mt_devId_p = held ? 0 : -1;
            rg.step();
            if (b->jerk_started > 0.5) {
                ++kicks;
                b->jerk_started = 0;  // the truck takes it
            }
        }
    };
    // The hold outlasts the three-second wait several times over, so only the need for a new press
    // keeps it at one kick.
    frames(300, true);  // ten seconds held: one kick
    EXPECT_EQ(kicks, 1);
    frames(10, false);
    frames(5, true);  // a new hold gets its kick
    EXPECT_EQ(kicks, 2);
    frames(10, false);
    // Some 25 frames have passed since the second kick, well short of the 90 that make three
    // seconds.
    frames(10, true);  // again within 3 s of that kick: none
    EXPECT_EQ(kicks, 2);
    frames(90, false);
    frames(5, true);
    EXPECT_EQ(kicks, 3);
    // An empty tank gives no kick.
    rg.glob().car_boost_value = 0;
    // The wait is over by then, which leaves the empty tank as the only reason for no kick.
    frames(100, false);
    frames(5, true);
    EXPECT_EQ(kicks, 3);
}

TEST_F(Buttons, NitroButtonRefusesPressesWhileHidden) {
    auto* b = rg.game.create<race_boost_btn>(280, 828);
    b->mt_devId_p = 0;
    b->on_touch_pressed();
    EXPECT_EQ(b->mt_devId_p, -1);  // scale 0: refused
}

struct Shield : ::testing::Test {
    RaceGame rg;
    sheild_car* s = nullptr;
    void SetUp() override { s = rg.game.create<sheild_car>(-2000, 0, -1000); }
};

TEST_F(Shield, RipplesAgeAndLeaveOneAFrame) {
    for (double fps : {30.0, 60.0}) {
        rg.set_fps(fps);
        s->list_impulces.clear();
        ASSERT_TRUE(s->add_impulse(-1900, 0));
        int updates = 0;
        // The limit of 200 ends the loop if a ripple never leaves.
        while (!s->list_impulces.empty() && updates < 200) {
            rg.step();
            ++updates;
        }
        // 23 frames at 30 fps and 44 at 60 are both about three quarters of a second: ripples age
        // by time, not by frame.
        EXPECT_EQ(updates, fps == 30 ? 23 : 44) << fps;
    }
}

TEST_F(Shield, AtMostTenRipplesAndTheyStayWhereTheHitWas) {
    rt::PhysicsWorld* w = rt::physics_world(rg.game);
    w->set_position(*s, 100, 200);
    w->set_rotation(*s, 30);  // the truck is tilted
    // The last two hits find the list full and are dropped; the first one stays in front, as the
    // values below show.
    for (int i = 0; i < 12; ++i) s->add_impulse(150 + i, 180);
    EXPECT_EQ(s->list_impulces.size(), 10u);
    const std::vector<float> arr = s->get_arr_impulses();
    // Three floats for each of the ten ripples: x and y in room units divided by 1000, then the
    // age, which starts at -0.5.
    ASSERT_EQ(arr.size(), 30u);
    EXPECT_NEAR(arr[0] * 1000, 150, 1e-2);
    EXPECT_NEAR(arr[1] * 1000, 180, 1e-2);
    EXPECT_FLOAT_EQ(arr[2], -0.5f);
}

TEST_F(Shield, ButtonRaisesTheShieldOnceEvenWhenTheFingerSlidesOff) {
    auto* b = rg.game.create<race_shield_btn>(1165, 525);
    b->scale_to = 0.7;
    rg.step(20);
    b->mt_devId_p = 0;
    b->on_touch_pressed();
    b->mt_over = false;  // slid off
    b->on_touch_released();
    EXPECT_EQ(rg.glob().sheild_activate, 1);
    EXPECT_EQ(b->destroying_button, 1);
    rg.glob().sheild_activate = 0;
    b->on_touch_pressed();
    b->on_touch_released();
    EXPECT_EQ(rg.glob().sheild_activate, 0);  // used up
    // The button destroys itself while shrinking, so a reference that can tell whether it still
    // exists is needed in place of the raw pointer.
    rt::Ref<race_shield_btn> ref = b;
    rg.step(30);
    EXPECT_FALSE(ref.exists());  // shrunk away
}

TEST_F(Shield, PhysicsOnlyWhileUp) {
    rt::PhysicsWorld* w = rt::physics_world(rg.game);
    EXPECT_FALSE(w->active(*s));
}

struct Pause : ::testing::Test {
    RaceGame rg;
    race_pause_btn* p = nullptr;
    void SetUp() override {
        rg.glob().now_in_garage = 0;
        p = rg.game.create<race_pause_btn>(1358, 80, -400);
        rg.step(2);
    }
    // Every instance hears the key, so the same call can open the menu from the pause button and
    // close it again.
    void back_key() { rg.game.each<rt::Instance>([](rt::Instance& i) { i.on_key_release(rt::vk::backspace); }); }
    bool menu_open() { return rg.game.count<race_pause_menu_play_btn>() > 0; }
};

TEST_F(Pause, BackKeyOpensAndClosesTheMenu) {
    back_key();
    rg.step();
    ASSERT_TRUE(menu_open());
    EXPECT_EQ(rg.glob().now_paused, 1);
    EXPECT_EQ(rg.game.count<race_pause_menu_button>(), 4u);
    back_key();
    rg.step();
    EXPECT_FALSE(menu_open());
    EXPECT_EQ(rg.glob().now_paused, 0);
    EXPECT_TRUE(p->visible);
}

TEST_F(Pause, ReleaseOffTheButtonDoesNotPauseAndOverlaysBlockTheBackKey) {
    // The argument tells whether the finger was still on the button when it was lifted.
    p->release_handling(false);
    EXPECT_FALSE(menu_open());
    p->release_handling(true);
    rg.step();
    EXPECT_TRUE(menu_open());
    // The menu's close button closes it.
    rg.game.first<race_pause_menu_close_btn>()->release_handling(true);
    rg.step();
    EXPECT_FALSE(menu_open());
    // At an end screen the back key does nothing.
    rg.game.globals().set("show_end_screen", 1);
    back_key();
    rg.step();
    EXPECT_FALSE(menu_open());
}

}  // namespace
