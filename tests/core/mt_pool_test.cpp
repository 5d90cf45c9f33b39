// The touch pool's dispatch rules: who gets a press in single and multi mode, the modal
// filter, global receivers, slide-on buttons, the back key, release-all and the guard.
#include "core/main_controller.h"
#include "runtime/input/keys.h"
#include "touch_fixture.h"

#include <gtest/gtest.h>

using namespace touch_test;

namespace {

// Counts the pool's user event 3 without the real controller's start-up.
class counting_controller : public main_controller {
    RT_OBJECT(counting_controller, main_controller)
public:
    int global_presses = 0;
    void on_create() override {}
    void on_step() override {}
    void on_user_event(int n) override {
        if (n == 3) ++global_presses;
    }
};

class destroyer : public probe {
    RT_OBJECT(destroyer, probe)
public:
    rt::Ref<probe> victim;
    void on_touch_released() override {
        Super::on_touch_released();
        if (probe* v = victim.get()) v->destroy();
        destroy();
    }
};

TEST(TouchPool, SingleModeGivesThePressToTheLowestDepthOnly) {
    TouchGame t;
    probe* near = t.make(200, 0, -10);
    probe* far = t.make(0, 0, 0);
    t.down(0, 50, 50).down(1, 250, 50).step();
    EXPECT_EQ(near->events, ev({"pressed"}));
    EXPECT_EQ(near->mt_devId_p, 1);
    EXPECT_TRUE(far->events.empty());
    t.step(3);  // the lost press is not offered again
    EXPECT_TRUE(far->events.empty());
    EXPECT_EQ(far->mt_devId_p, -1);
    t.up(0, 50, 50).up(1, 250, 50).step();
    EXPECT_EQ(near->events, ev({"pressed", "released_over", "released(over)"}));
    EXPECT_TRUE(far->events.empty());
}

TEST(TouchPool, SingleModeTiesGoToTheFirstVisitedAndWorldAndGuiCompeteByDepth) {
    TouchGame t;
    probe* first = t.make(0, 0, 5);
    probe* second = t.make(0, 0, 5);
    probe* world = t.make(0, 0, 4, false);  // GUI and room coincide under this camera
    t.down(0, 10, 10).step();
    EXPECT_TRUE(first->events.empty());
    EXPECT_TRUE(second->events.empty());
    EXPECT_EQ(world->events, ev({"pressed"}));
    world->destroy();
    t.up(0, 10, 10).step();
    t.down(0, 10, 10).step();
    EXPECT_EQ(first->events, ev({"pressed"}));
    EXPECT_TRUE(second->events.empty());
}

TEST(TouchPool, ModalFilterLetsOnlyListedInstancesTakePresses) {
    TouchGame t;
    probe* top = t.make(0, 0, -5);
    probe* listed = t.make(0, 0, 0);
    only_pressed_add(t.game, *listed);
    // The topmost instance is not listed: nobody gets the press, not even the listed one.
    t.down(0, 10, 10).step();
    EXPECT_TRUE(top->events.empty());
    EXPECT_TRUE(listed->events.empty());
    t.up(0, 10, 10).step();
    // Releases are never filtered: a finger held before the window opened still lets go.
    only_pressed_clear(t.game);
    t.down(0, 10, 10).step();
    EXPECT_EQ(top->events, ev({"pressed"}));
    only_pressed_add(t.game, *listed);
    t.up(0, 10, 10).step();
    EXPECT_EQ(top->events, ev({"pressed", "released_over", "released(over)"}));
    only_pressed_add(t.game, *top);
    t.down(0, 10, 10).step();
    EXPECT_EQ(top->events.back(), "pressed");
}

TEST(TouchPool, APressAndLiftInOneFrameBothArrivePressFirst) {
    for (bool single : {true, false}) {
        TouchGame t;
        t.pool->mt_singleMode = single;
        probe* near = t.make(0, 0, -10);
        probe* far = t.make(0, 0, 0);
        t.down(0, 50, 50).up(0, 50, 50).step();
        EXPECT_EQ(near->events, ev({"pressed", "released_over", "released(over)"})) << single;
        EXPECT_EQ(near->mt_devId_p, -1) << single;  // no finger left behind
        if (single) {
            EXPECT_TRUE(far->events.empty());
        }
        t.step(2);
        EXPECT_EQ(near->events.size(), 3u) << single;
    }
}

TEST(TouchPool, LiftedOutsideGivesReleaseWithoutOver) {
    TouchGame t;
    probe* b = t.make(0, 0);
    t.down(0, 50, 50).step();
    t.move(0, 500, 500).step();
    EXPECT_FALSE(b->mt_over);
    EXPECT_EQ(b->mt_devId_p, 0);
    EXPECT_EQ(b->mt_mouse_x, 500);
    EXPECT_EQ(b->mt_mouse_xprev, 50);  // the previous frame's position
    t.up(0, 500, 500).step();
    EXPECT_EQ(b->events, ev({"pressed", "released"}));
    EXPECT_EQ(b->mt_devId_p, -1);
}

TEST(TouchPool, HiddenDisabledOrFadedInstancesDropTheirFingerSilently) {
    for (int how = 0; how < 3; ++how) {
        TouchGame t;
        probe* b = t.make(0, 0);
        t.down(0, 50, 50).step();
        if (how == 0) b->visible = false;
        if (how == 1) b->mt_enable = false;
        if (how == 2) b->image_alpha = 0.05;
        t.step();
        EXPECT_EQ(b->mt_devId_p, -1) << how;
        b->visible = true;
        b->mt_enable = true;
        b->image_alpha = 1;
        t.up(0, 50, 50).step();
        EXPECT_EQ(b->events, ev({"pressed"})) << how;
    }
}

TEST(TouchPool, GlobalReceiversHearEveryPressAndRelease) {
    TouchGame t;
    counting_controller* mc = t.game.create<counting_controller>();
    std::vector<probe*> globals;
    for (int i = 0; i < 3; ++i) {
        probe* g = t.game.create<probe>();
        g->mt_global = true;
        globals.push_back(g);
    }
    t.down(2, 700, 300).step();
    EXPECT_EQ(mc->global_presses, 3);
    for (probe* g : globals) {
        EXPECT_EQ(g->events, ev({"global_press"}));
        EXPECT_EQ(g->mt_devId_p, 2);
        EXPECT_EQ(g->mt_mouse_x, 700);
    }
    // A receiver holding the lifted finger hears it twice: as receiver and as holder.
    t.up(2, 710, 300).step();
    EXPECT_EQ(globals[0]->events, ev({"global_press", "released", "released"}));
    EXPECT_EQ(globals[0]->mt_devId_r, 2);
    EXPECT_EQ(globals[0]->mt_devId_p, -1);
    EXPECT_EQ(globals[0]->mt_mouse_x, 710);

    // With a modal list that holds none of them, nobody hears the press.
    probe* listed = t.make(0, 0);
    only_pressed_add(t.game, *listed);
    t.down(0, 700, 300).step();
    EXPECT_EQ(mc->global_presses, 3);
    EXPECT_EQ(globals[1]->events.size(), 3u);
    t.up(0, 700, 300).step();  // ... but every lift
    EXPECT_EQ(globals[1]->events.back(), "released");
}

TEST(TouchPool, MultiModeEveryButtonTakesItsOwnFinger) {
    TouchGame t;
    t.pool->mt_singleMode = false;
    probe* a = t.make(0, 0, 0);
    probe* b = t.make(200, 0, 5);
    t.down(0, 50, 50).down(1, 250, 50).step();
    EXPECT_EQ(a->events, ev({"pressed"}));
    EXPECT_EQ(b->events, ev({"pressed"}));
    // A second finger on a held button is ignored.
    t.down(2, 60, 60).step();
    EXPECT_EQ(a->events, ev({"pressed"}));
    EXPECT_EQ(a->mt_devId_p, 0);
    // The first finger's lift in the same frame as another press is still delivered.
    t.up(0, 50, 50).down(3, 70, 70).step();
    EXPECT_EQ(a->events[1], "released_over");
    EXPECT_EQ(a->events[2], "released(over)");
    // At room start the pool is back in single mode.
    t.game.goto_room(51);
    t.step();
    EXPECT_TRUE(t.pool->mt_singleMode);
}

TEST(TouchPool, SlideOnButtonsTakeAFingerWithoutAPress) {
    TouchGame t;
    probe* pedal = t.make(0, 0);
    pedal->mt_every_check = true;
    t.down(0, 500, 500).step();
    t.move(0, 50, 50).step();
    EXPECT_EQ(pedal->mt_devId_p, 0);
    EXPECT_TRUE(pedal->mt_over);
    EXPECT_TRUE(pedal->events.empty());
    t.move(0, 500, 500).step();
    EXPECT_FALSE(pedal->mt_over);
    EXPECT_EQ(pedal->mt_devId_p, 0);  // kept until lifted
    t.up(0, 500, 500).step();
    EXPECT_EQ(pedal->events, ev({"released"}));
}

TEST(TouchPool, BackKeyGoesOnlyToTrackersAndItsReleaseToEveryone) {
    TouchGame t;
    probe* tracker = t.game.create<probe>();
    tracker->vars().set("track_back_key", rt::Value(1.0));  // any instance may ask for it
    probe* other = t.game.create<probe>();
    t.key(rt::vk::backspace).step();
    EXPECT_EQ(tracker->events, ev({"key 8"}));
    EXPECT_TRUE(other->events.empty());
    EXPECT_FALSE(t.input->key_pressed(rt::vk::backspace));
    t.keyup(rt::vk::backspace).step();
    EXPECT_EQ(tracker->events, ev({"key 8", "keyup 8"}));
    EXPECT_EQ(other->events, ev({"keyup 8"}));
    // Other keys are the runtime's as usual.
    t.key('A').step();
    EXPECT_EQ(other->events.back(), "key 65");
}

TEST(TouchPool, ReleaseAllDropsEveryFingerButTheSparedOnesWithoutEvents) {
    TouchGame t;
    t.pool->mt_singleMode = false;
    probe* a = t.make(0, 0);
    probe* b = t.make(200, 0);
    t.down(0, 50, 50).down(1, 250, 50).step();
    release_all_devices(t.game, a);
    EXPECT_EQ(a->mt_devId_p, 0);
    EXPECT_EQ(b->mt_devId_p, -1);
    EXPECT_FALSE(b->mt_over);
    t.up(0, 50, 50).up(1, 250, 50).step();
    EXPECT_EQ(a->events.back(), "released(over)");
    EXPECT_EQ(b->events, ev({"pressed"}));
}

TEST(TouchPool, GuardRefusesAPressWhileAnotherButtonHoldsAFinger) {
    TouchGame t;
    t.pool->mt_singleMode = false;
    probe* global = t.game.create<probe>();
    global->mt_global = true;  // holds every finger, and never blocks
    probe* held = t.make(0, 0);
    probe* guarded = t.make(200, 0);
    guarded->guarded = true;
    t.down(0, 50, 50).step();
    t.down(1, 250, 50).step();
    EXPECT_TRUE(guarded->events.empty());
    EXPECT_EQ(guarded->mt_devId_p, -1);
    t.up(1, 250, 50).step();
    EXPECT_TRUE(guarded->events.empty());  // no release for a refused finger
    t.up(0, 50, 50).step();
    t.down(1, 250, 50).step();
    EXPECT_EQ(guarded->events, ev({"pressed"}));
    EXPECT_EQ(held->events.size(), 3u);
}

TEST(TouchPool, DisabledPoolSwallowsTouchesAndKeepsHeldFingers) {
    TouchGame t;
    probe* a = t.make(0, 0);
    probe* b = t.make(200, 0);
    t.down(0, 50, 50).step();
    t.pool->enable = false;
    t.down(1, 250, 50).up(0, 50, 50).step();
    EXPECT_TRUE(b->events.empty());
    EXPECT_EQ(a->mt_devId_p, 0);  // seen only at that device's next release
    t.pool->enable = true;
    t.down(0, 50, 50).step();
    t.up(0, 50, 50).step();
    EXPECT_EQ(a->events, ev({"pressed", "pressed", "released_over", "released(over)"}));
}

TEST(TouchPool, HandlersMayDestroyInstancesDuringTheVisit) {
    TouchGame t;
    t.pool->mt_singleMode = false;
    auto* d = t.make<destroyer>(0, 0);
    probe* v = t.make(0, 0);
    d->victim = v;
    t.down(0, 50, 50).step();
    t.up(0, 50, 50).step();
    EXPECT_EQ(t.game.count<probe>(), 0u);
}

}  // namespace
