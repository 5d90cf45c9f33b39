#include "support/game_fixture.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kt;

namespace {

// Fires its timers and remembers the frame of each firing.
class timed : public rt::Instance {
    RT_OBJECT(timed, rt::Instance)
public:
    std::vector<std::uint64_t> fired;
    double rearm = 0;
    double arm_in_begin = 0;
    void on_begin_step() override {
        if (arm_in_begin > 0) {
            set_timer(1, arm_in_begin);
            arm_in_begin = 0;
        }
    }
    void on_timer(int n) override {
        fired.push_back(game().current_frame());
        if (rearm > 0) set_timer(n, rearm);
    }
};

struct TimerCase {
    double arm;
    std::uint64_t fires_on;  // frame number (the first frame is 1)
};

class TimerTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTest, ArmedBeforeTheFirstFrameFiresOnTheCeilingFrame) {
    testing_support::TestGame game;
    game.add_room(room(0, "rm"));
    game.start(0);
    timed* t = game.create<timed>();
    t->set_timer(0, GetParam().arm);
    for (int i = 0; i < 10; ++i) game.step_frame();
    if (GetParam().fires_on == 0) {
        EXPECT_TRUE(t->fired.empty());
    } else {
        ASSERT_EQ(t->fired.size(), 1u);
        EXPECT_EQ(t->fired[0], GetParam().fires_on);
        EXPECT_EQ(t->timer(0), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, TimerTest,
                         ::testing::Values(TimerCase{1, 1}, TimerCase{0.25, 1}, TimerCase{2, 2},
                                           TimerCase{2.3, 3}, TimerCase{9.0001, 10},
                                           TimerCase{0, 0}, TimerCase{-1, 0}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(Timers, RearmedInItsOwnEventAndArmedInBeginStepCountFromTheirFrame) {
    testing_support::TestGame game;
    game.add_room(room(0, "rm"));
    game.start(0);
    timed* t = game.create<timed>();
    t->rearm = 3;
    t->set_timer(0, 3);
    for (int i = 0; i < 10; ++i) game.step_frame();
    EXPECT_EQ(t->fired, (std::vector<std::uint64_t>{3, 6, 9}));

    timed* b = game.create<timed>();
    b->arm_in_begin = 1;  // armed in frame 11's begin step: fires on frame 12
    game.step_frame();
    EXPECT_TRUE(b->fired.empty());
    game.step_frame();
    EXPECT_EQ(b->fired, (std::vector<std::uint64_t>{12}));
}

TEST(Timers, RunningTestAndDisarm) {
    testing_support::TestGame game;
    game.add_room(room(0, "rm"));
    game.start(0);
    timed* t = game.create<timed>();
    t->set_timer(11, 2);
    EXPECT_TRUE(t->timer_running(11));
    game.step_frame();
    EXPECT_TRUE(t->timer_running(11));
    t->set_timer(11, 0);
    EXPECT_FALSE(t->timer_running(11));
    game.step_frame();
    game.step_frame();
    EXPECT_TRUE(t->fired.empty());
}

TEST(Frames, FractionalFrameRateScalesSpriteAnimationAndTheSimulatedClock) {
    testing_support::TestGame game;
    game.clock().set_simulated(true);
    game.add_room(room(0, "rm"));
    game.start(0);
    game.set_room_speed(45.5);
    game.sprite_frame_count = [](int) { return 4; };
    timed* t = game.create<timed>();
    t->sprite_index = 0;
    t->image_speed = 1;
    for (int i = 0; i < 91; ++i) game.step_frame();  // two seconds
    EXPECT_EQ(game.clock().now_us(), 2000000u);
    // 30 animation frames a second at speed 1: 60 frames = 15 loops of 4, back to frame 0.
    EXPECT_LT(std::fmod(t->image_index + 1e-6, 4.0), 1e-5);
}

// Counts room events; optionally persistent.
class room_watcher : public recorder {
    RT_OBJECT(room_watcher, recorder)
};

TEST(Rooms, ChangeHappensAtFrameEndWithEventsInOrderAndPersistentInstancesStay) {
    testing_support::TestGame game;
    Journal j;
    game.add_room(room(0, "rm_one", [&](rt::Game& g) { j.add("code0"); }));
    game.add_room(room(4, "rm_two", [&](rt::Game& g) {
        j.add("code4");
        auto* r = g.create<recorder>();
        r->journal = &j;
        r->tag = "new";
    }));
    game.start(0);
    auto* keep = game.create<room_watcher>();
    keep->journal = &j;
    keep->tag = "keep";
    keep->persistent = true;
    auto* gone = game.create<recorder>();
    gone->journal = &j;
    gone->tag = "gone";
    rt::Ref<recorder> gone_ref(gone);
    j.lines.clear();

    game.goto_room(4);
    EXPECT_EQ(game.room(), 0);  // not yet
    game.step_frame();
    EXPECT_EQ(game.room(), 4);
    EXPECT_EQ(game.previous_room(), 0);
    EXPECT_EQ(game.room_name(), "rm_two");
    EXPECT_FALSE(gone_ref);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "gone:destroy"), 0);  // removed silently
    auto at = [&](const std::string& s) {
        return std::find(j.lines.begin(), j.lines.end(), s) - j.lines.begin();
    };
    EXPECT_LT(at("keep:gui"), at("keep:room_end"));
    EXPECT_LT(at("gone:room_end"), at("code4"));
    EXPECT_LT(at("code4"), at("keep:room_start"));
    EXPECT_LT(at("keep:room_start"), at("new:room_start"));
    EXPECT_EQ(game.count<recorder>(), 2u);
}

// A timer armed for 1 frame by another timer's event or by a reply fires on the next frame,
// not later in the same frame's timer pass.
class chained : public rt::Instance {
    RT_OBJECT(chained, rt::Instance)
public:
    std::vector<std::pair<int, std::uint64_t>> fired;
    void on_create() override { set_timer(0, 1); }
    void on_timer(int n) override {
        fired.emplace_back(n, game().current_frame());
        if (n == 0) set_timer(2, 1);
    }
    void on_async(rt::AsyncKind, const rt::Value&) override { set_timer(3, 1); }
};

TEST(Timers, ATimerArmedInTheTimerPhaseWaitsForTheNextFrame) {
    testing_support::TestGame game;
    game.add_room(room(0, "rm", [](rt::Game& g) { g.create<chained>(); }));
    game.start(0);
    game.post_async(rt::AsyncKind::system, rt::Value::map());  // delivered at the start of frame 1
    for (int i = 0; i < 3; ++i) game.step_frame();
    const auto& f = game.first<chained>()->fired;
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], (std::pair<int, std::uint64_t>{0, 1}));
    EXPECT_EQ(f[1], (std::pair<int, std::uint64_t>{2, 2}));
    EXPECT_EQ(f[2], (std::pair<int, std::uint64_t>{3, 2}));
}

TEST(Rooms, UnknownRoomIsRefusedAndRestartReentersTheSameRoom) {
    testing_support::TestGame game;
    int entered = 0;
    game.add_room(room(1, "rm_main_menu", [&](rt::Game&) { ++entered; }));
    game.start(1);
    game.goto_room(5);
    game.step_frame();
    EXPECT_EQ(game.room(), 1);
    game.restart_room();
    game.step_frame();
    EXPECT_EQ(entered, 2);
}

TEST(Rooms, GameRestartRemovesPersistentInstancesAndEntersTheFirstRoom) {
    testing_support::TestGame game;
    game.add_room(room(9, "rm_start"));
    game.add_room(room(1, "rm_main_menu"));
    game.start(9);
    game.create<other_thing>()->persistent = true;
    game.goto_room(1);
    game.step_frame();
    EXPECT_EQ(game.count<other_thing>(), 1u);
    game.restart_game();
    game.step_frame();
    EXPECT_EQ(game.room(), 9);
    EXPECT_EQ(game.count<other_thing>(), 0u);
}

}  // namespace
