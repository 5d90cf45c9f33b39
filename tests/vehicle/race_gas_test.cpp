// The forward pedal on a built truck: motors held and up, damping, the swipe-up nitro, refused
// presses, the tutorial stage that points at it and its animation state.
#include "truck_fixture.h"

#include <gtest/gtest.h>

#include "vehicle/race_boost_btn.h"
#include "vehicle/race_gas.h"

#include <cmath>
#include <memory>

using namespace truck_test;

namespace {

// The tutorial's pointers, reduced to what the pedal touches.
class help_hand : public rt::Instance {
    RT_OBJECT(help_hand, rt::Instance)
};
class help_circle : public rt::Instance {
    RT_OBJECT(help_circle, rt::Instance)
public:
    rt::Value state;
    static void declare_fields(rt::Fields<help_circle>& f) { f.add("state", &help_circle::state); }
};

struct Pedal {
    std::unique_ptr<TruckGame> t;
    race_gas* gas = nullptr;

    explicit Pedal(double fps = 30) {
        t = std::make_unique<TruckGame>(TruckDef{.nitro_level = 1, .fps = fps});
        t->step();
        t->start_press();
        // The fixture's brake pedal would drive the motors too.
        t->first<truck_test::brake_pedal>()->destroy();
        gas = t->G().create<race_gas>(200, 650, -400);
        gas->lock_btn = 0;  // as the race start does
        settle();
    }
    // Grown in, and the truck (which the Start press set rolling) at rest on the road.
    void settle() {
        for (int i = 0; i < t->G().room_speed(); ++i) {
            t->world().set_velocity_x(truck(), 0);
            t->G().each<new_wheel>([&](new_wheel& w) {
                t->world().set_velocity_x(w, 0);
                t->world().set_angular_velocity(w, 0);
            });
            t->step();
        }
    }
    truckRace_& truck() { return *t->truck; }
    double vx() { return t->world().velocity(truck()).x; }
    void press(double y = 650) {
        gas->mt_devId_p = 0;
        gas->mt_over = true;
        gas->mt_mouse_y = y;
        gas->on_touch_pressed();
    }
    void release() {
        gas->mt_devId_p = -1;
        gas->mt_over = false;
    }
};

TEST(RaceGas, HeldRaisesTheMotorToTheCappedTopSpeedAtAnyFrameRate) {
    struct Case {
        double fps, decrease, lost_power;
    };
    for (const Case c : {Case{30, 1, 1}, Case{60, 1, 1}, Case{30, 0.5, 1}, Case{30, 1, 0.5}}) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.decrease) + " x " + std::to_string(c.lost_power));
        Pedal p(c.fps);
        truckRace_& tr = p.truck();
        p.t->g().health_precent = c.decrease;  // the truck's speed follows its health
        tr.coef_wheels_lost_engine_power = c.lost_power;
        p.press();
        const double start = tr.motor_speed;
        const int per_second = static_cast<int>(c.fps);
        p.t->step(per_second);  // one second held
        EXPECT_NEAR(tr.motor_speed - start, tr.increment_speed * c.decrease * c.lost_power * 30, 1e-6);
        EXPECT_EQ(tr.get("acc").num(), 1);
        EXPECT_EQ(tr.get("wheels_active").num(), 1);
        EXPECT_GT(p.vx(), 0.5);  // the wheels drive the truck forward
        p.t->step(per_second * 10);
        EXPECT_NEAR(tr.motor_speed, tr.wspeed * c.decrease, 1e-6);
    }
}

TEST(RaceGas, NitroHoldsTheMotorAtTopSpeedWhateverTheLosses) {
    Pedal p;
    truckRace_& tr = p.truck();
    p.t->g().health_precent = 0.5;
    p.t->g().car_boost_value = 1;
    p.press();
    p.t->step();
    tr.acting = 1;
    p.t->step();
    EXPECT_EQ(tr.motor_speed, tr.wspeed);
}

TEST(RaceGas, UpSwitchesTheMotorsOffAndTheTruckRollsOn) {
    Pedal p;
    truckRace_& tr = p.truck();
    p.press();
    p.t->step(90);
    p.release();
    p.t->step();
    const double v = p.vx();
    ASSERT_GT(v, 5);
    EXPECT_NEAR(tr.motor_speed, v * 1.15, 0.5);  // picks up at the ground speed
    EXPECT_EQ(tr.get("wheels_active").num(), 0);
    // Free wheels: a second later the truck has lost only what the damping takes (about a
    // fifth); motors left on would hold its speed, motors at 0 would lock the wheels.
    p.t->step(30);
    EXPECT_GT(p.vx(), v * 0.6);
    EXPECT_LT(p.vx(), v * 0.9);
}

TEST(RaceGas, DampingIsHigherOnTheGroundWithoutAFinger) {
    Pedal p;
    rt::PhysicsWorld& w = p.t->world();
    ASSERT_EQ(p.truck().wheels_touching_on_ground, 1);
    EXPECT_NEAR(w.linear_damping(p.truck()), 0.22, 1e-6);
    p.press();
    p.t->step();
    EXPECT_NEAR(w.linear_damping(p.truck()), 0.1, 1e-6);
    p.release();
    w.set_position(p.truck(), p.truck().x, -3000);  // in the air
    p.t->step(3);
    ASSERT_EQ(p.truck().wheels_touching_on_ground, 0);
    EXPECT_NEAR(w.linear_damping(p.truck()), 0.1, 1e-6);
}

TEST(RaceGas, RefusedPressesDropTheFinger) {
    struct Case {
        const char* what;
        void (*set)(Pedal&);
    };
    const Case cases[] = {
        {"end screen", [](Pedal& p) { p.t->G().globals().set("show_end_screen", 1); }},
        {"hidden by the pause menu", [](Pedal& p) { p.gas->visible = false; }},
        {"shrunk", [](Pedal& p) { p.gas->scale = 0.1; }},
        {"paused", [](Pedal& p) { p.t->g().now_paused = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pedal p;
        c.set(p);
        p.press();
        EXPECT_EQ(p.gas->mt_devId_p, -1);
        EXPECT_FALSE(p.gas->held());
    }
    // A press that is taken keeps its finger and its place.
    Pedal p;
    p.press(612);
    EXPECT_EQ(p.gas->mt_devId_p, 0);
    EXPECT_EQ(p.gas->press_y, 612);
}

TEST(RaceGas, AHeldFingerDoesNotDriveWhileLockedOrInGodMode) {
    Pedal p;
    p.gas->lock_btn = 1;  // its own until the race start
    p.press();
    p.t->step();
    EXPECT_FALSE(p.gas->held());
    p.gas->lock_btn = 0;
    p.t->g().god_mode = 1;
    p.t->step();
    EXPECT_FALSE(p.gas->held());
    EXPECT_EQ(p.truck().get("wheels_active").num(), 0);
    p.t->g().god_mode = 0;
    p.t->step();
    EXPECT_TRUE(p.gas->held());
}

TEST(RaceGas, SwipeUpBySeventyTwoPixelsStartsTheNitroWithOneKick) {
    Pedal p;
    p.t->g().car_boost_value = 1;
    auto* boost = p.t->G().create<race_boost_btn>(280, 828, -400);
    p.t->step();
    int kicks = 0;
    auto finger_at = [&](double y, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            p.gas->mt_mouse_y = y;
            p.t->step();
            if (boost->jerk_started > 0.5) {
                ++kicks;
                boost->jerk_started = 0;  // the truck takes it
            }
        }
    };
    p.press(650);
    finger_at(650 - 71, 5);
    EXPECT_EQ(boost->active_nitro, 0);
    EXPECT_NEAR(p.gas->nitro_activated_value, -71.0 / 4, 1e-9);
    finger_at(650 - 72, 5);
    EXPECT_EQ(boost->active_nitro, 1);
    EXPECT_EQ(p.truck().acting, 1);
    finger_at(650 - 300, 20);  // further up: still the same nitro
    EXPECT_EQ(kicks, 1);
    // Down counts for nothing; lifting the finger ends the nitro.
    finger_at(650 + 200, 2);
    EXPECT_EQ(p.gas->nitro_activated_value, 1);
    EXPECT_EQ(boost->active_nitro, 0);
    finger_at(650 - 100, 2);
    p.release();
    p.t->step(2);
    EXPECT_EQ(p.gas->nitro_activated_value, 0);
    EXPECT_EQ(boost->active_nitro, 0);
    EXPECT_EQ(p.truck().acting, 0);
}

TEST(RaceGas, TutorialStageRunsThePhysicsOnlyWhileHeld) {
    Pedal p;
    p.t->G().classes().add<help_hand>();
    p.t->G().classes().add<help_circle>();
    p.t->g().gameProgress["player_learning_stage"] = 1;
    rt::Ref<help_hand> hand = p.t->G().create<help_hand>();
    help_circle* circle = p.t->G().create<help_circle>();
    stop_physics(p.t->G());  // the tutorial points at the pedal
    p.t->step();
    ASSERT_TRUE(p.t->world().paused());
    // The tutorial's own pause does not keep its pedal from being pressed.
    p.press();
    ASSERT_EQ(p.gas->mt_devId_p, 0);
    p.t->step();
    EXPECT_FALSE(p.t->world().paused());
    EXPECT_EQ(p.t->g().now_paused, 0);
    EXPECT_FALSE(hand.exists());
    EXPECT_EQ(circle->get("state").text(), "destroying");
    p.t->step(30);
    EXPECT_GT(p.vx(), 0.5);
    p.release();
    p.t->step();
    EXPECT_TRUE(p.t->world().paused());
    EXPECT_EQ(p.t->g().now_paused, 1);
    // The pause menu hides the pedal: then it takes no press.
    p.gas->visible = false;
    p.press();
    EXPECT_EQ(p.gas->mt_devId_p, -1);
}

TEST(RaceGas, AnimationRestsAtTheEndAndPlaysStartWhileTheNitroBurns) {
    Pedal p;
    auto* boost = p.t->G().create<race_boost_btn>(280, 828, -400);
    // No nitro: "end" holds at frame 25.
    EXPECT_EQ(p.gas->anim_name, "end");
    EXPECT_EQ(p.gas->anim_frame, 25);
    auto swipe = [&] {
        p.press(650);
        p.gas->mt_mouse_y = 500;
    };
    // A swipe with an empty tank changes nothing.
    p.truck().current_value_boost = 0;
    swipe();
    p.t->step();
    ASSERT_EQ(boost->active_nitro, 1);
    EXPECT_EQ(p.gas->anim_name, "end");
    p.truck().current_value_boost = 1;
    p.t->step();
    EXPECT_EQ(p.gas->anim_name, "start");
    EXPECT_EQ(p.gas->anim_frame, 2);
    p.t->step(9);  // 2, 4 ... 20: past 19
    EXPECT_EQ(p.gas->anim_name, "idle");
    EXPECT_EQ(p.gas->anim_frame, 0);
    p.t->step(99);
    EXPECT_EQ(p.gas->anim_frame, 99);
    p.t->step();
    EXPECT_EQ(p.gas->anim_frame, 0);  // it cycles
    p.release();
    p.t->step();
    EXPECT_EQ(p.gas->anim_name, "end");
    EXPECT_EQ(p.gas->anim_frame, 2);
}

}  // namespace
