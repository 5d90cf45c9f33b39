/*
 * Presses the jump button of a truck standing on the test road and reads the truck's velocity
 * straight from the physics world. Each test builds its own Jump, which lets the truck land first,
 * and then calls the touch handler directly, without any input events. Frames are stepped only
 * where a test needs time to pass between presses.
 */
#include "truck_fixture.h"

#include "vehicle/race_jump_btn.h"

#include <gtest/gtest.h>

using namespace truck_test;

namespace {

struct Jump {
    std::unique_ptr<TruckGame> t;
    race_jump_btn* b = nullptr;
    explicit Jump(int wheels_level) {
        t = std::make_unique<TruckGame>(TruckDef{.wheels_level = wheels_level});
        t->start_press(-200, 300);
        b = t->G().create<race_jump_btn>(1198, 805, -400);
        // The hidden-button test shows that a scale of 0.05 refuses presses, so scale and target
        // start at full size.
        b->scale = b->scale_to = 0.7;
        // At the fixture's default 60 fps this is 1.5 seconds for the fall.
        t->step(90);  // on its wheels
    }
    // A press at the button's own point (or `dy` above it); the vertical speed after it.
    double press(double dy = 0) {
        b->mt_mouse_x = b->x;
        b->mt_mouse_y = b->y - dy;
        b->on_touch_pressed();
        // No frame runs between the press and this read, so a refused press leaves the velocity
        // exactly as it was.
        return t->world().velocity(*t->truck).y;
    }
};

TEST(JumpButton, GroundJumpAllowsOneAirJumpOnlyAtWheelLevelTwo) {
    for (int level : {0, 2}) {
        SCOPED_TRACE("wheels level " + std::to_string(level));
        Jump j(level);
        ASSERT_GT(j.t->truck->landed, 0.5);
        // y grows downwards, so a jump is a negative speed.
        EXPECT_LT(j.press(), -5);  // up
        // 0 means one air jump is left, -1 that none is.
        EXPECT_EQ(j.b->bunny_hop_counter, level == 2 ? 0 : -1);
        EXPECT_EQ(j.t->truck->landed, 0);
        j.t->step(3);
        const double before = j.t->world().velocity(*j.t->truck).y;
        const double after = j.press();
        if (level == 2) {
            EXPECT_LT(after, -5);
            EXPECT_EQ(j.b->bunny_hop_counter, -1);
            j.t->step(2);
            const double v = j.t->world().velocity(*j.t->truck).y;
            EXPECT_NEAR(j.press(), v, 1e-9);  // no third jump
        } else {
            EXPECT_NEAR(after, before, 1e-9);
        }
    }
}

TEST(JumpButton, FlipIsOfferedAfterAGroundJumpAndSomersaults) {
    Jump j(1);
    ASSERT_EQ(j.b->flip_btn_visible, 1);
    // Above the button but off the flip button: nothing.
    const double v0 = j.t->world().velocity(*j.t->truck).y;
    EXPECT_NEAR(j.press(230), v0, 1e-9);
    j.press();
    j.t->step();
    ASSERT_EQ(j.b->show_flip_btn, 1);
    j.b->mt_mouse_x = j.b->x - 60;
    // Set by hand because press() puts the finger at the button's own x, and this point lies 60 to
    // its left.
    j.b->mt_mouse_y = j.b->y - 260;
    j.b->on_touch_pressed();
    EXPECT_EQ(j.b->show_flip_btn_counter_flip, 15);
    EXPECT_EQ(j.b->show_flip_btn, 0);
    EXPECT_GT(std::fabs(j.t->world().angular_velocity(*j.t->truck)), 1000);
}

TEST(JumpButton, HiddenOrLockedButtonDoesNotJump) {
    Jump j(0);
    j.b->scale = 0.05;
    const double v0 = j.t->world().velocity(*j.t->truck).y;
    // A finger is put on first, so that the -1 below proves the button dropped it.
    j.b->mt_devId_p = 0;
    EXPECT_NEAR(j.press(), v0, 1e-9);
    EXPECT_EQ(j.b->mt_devId_p, -1);  // refused
    // Back to full size, so only the lock can refuse the next press.
    j.b->scale = 0.7;
    j.b->lock_btn = 1;
    EXPECT_NEAR(j.press(), v0, 1e-9);
}

}  // namespace
