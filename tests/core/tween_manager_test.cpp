/*
 * Steps a small game frame by frame and checks when tweens, tasks and key-framed sequences change
 * values and call back. A tween writes a named field of its target on each pass, then spends one
 * further pass on its end function; a task just waits and calls. Both live in a store kept per
 * game and leave it when done, so many tests finish by finding that store empty. Durations are
 * given in seconds and become frames through the room speed. Sequence elements are driven directly
 * by frame number and do not need the manager.
 */
#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "core/sequense_velmor.h"
#include "core/tween_manager.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Tweens find a field by its name, so progress has to be declared here; x and y are already
// usable.
class tween_target : public rt::Instance {
    RT_OBJECT(tween_target, rt::Instance)
public:
    double progress = 0;
    static void declare_fields(rt::Fields<tween_target>& f) { f.add("progress", &tween_target::progress); }
};

struct TweenGame {
    testing_support::TestGame game;
    testing_support::LogLines log;
    tween_target* target = nullptr;

    // The speed is set before anything is timed, since durations are turned into frames with it.
    explicit TweenGame(double fps = 30) {
        log.attach(game.log());
        game.set_room_speed(fps);
        rt::RoomDef r;
        r.number = 0;
        r.name = "rm_tween";
        game.add_room(std::move(r));
        game.start(0);
        game.create<tween_manager>();
        target = game.create<tween_target>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
};

struct TimingCase {
    double fps, seconds;
    int writes;     // passes that write the field
    int end_pass;   // the pass that calls the end function
};

// The frame count is rounded up. At 30 fps, 0.25 s is 7.5 frames, so there are 8 writes and the
// end comes on pass 9. The eighth write is 30 * 8 / 7.5 = 32, beyond the target.
TEST(Tween, WritesAndEndsOnTheRightPassAt30And60Fps) {
    const TimingCase cases[] = {
        {30, 1, 30, 31}, {30, 0, 0, 1}, {30, 0.25, 8, 9}, {60, 1, 60, 61}, {60, 0.25, 15, 16},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.seconds << " s");
        TweenGame t(c.fps);
        // A value off the path, so that a tween which never writes can be told from one that wrote
        // its start.
        t.target->x = -5;
        int ended_on = 0, pass = 0;
        create_tween(*t.target, "x", 30, c.seconds, nullptr, [&] { ended_on = pass; }, 0);
        int writes = 0;
        double last = t.target->x;
        // The lambda reads pass by reference, so the loop must use that same variable. Three extra
        // passes would expose late writes or a second end call.
        for (pass = 1; pass <= c.end_pass + 3; ++pass) {
            t.frames(1);
            // A write is noticed by its changed value, which works because successive steps
            // differ.
            if (t.target->x != last) ++writes;
            last = t.target->x;
        }
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(ended_on, c.end_pass);
        if (c.writes == 0) EXPECT_EQ(t.target->x, -5);  // a 0 s tween never writes
        else EXPECT_DOUBLE_EQ(t.target->x, 30 * c.writes / (c.fps * c.seconds));  // past 30 when fractional
        EXPECT_EQ(find_tween(t.game, tween_key(*t.target, "x")), nullptr);
    }
}

// Waiting is rounded up as for tweens: 0.01 s at 60 fps is 0.6 frames, so one pass is waited and
// the call comes on pass 2. Zero seconds calls on pass 1.
TEST(Task, CalledOnTheRightPassAt30And60Fps) {
    const struct {
        double fps, seconds;
        int call_pass;
    } cases[] = {{30, 1, 31}, {30, 0, 1}, {30, 0.25, 9}, {60, 0.01, 2}, {60, 1, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.seconds << " s");
        TweenGame t(c.fps);
        int pass = 0, called_on = 0, calls = 0;
        create_task(t.game, c.seconds, [&] {
            called_on = pass;
            ++calls;
        });
        for (pass = 1; pass <= c.call_pass + 3; ++pass) t.frames(1);
        EXPECT_EQ(called_on, c.call_pass);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(tween_store(t.game).tasks.empty());
    }
}

// A key joins target and field, so a second tween on x takes the first one's place while y and
// progress run alongside.
TEST(Tween, KeysReplaceSideBySideAndStartValues) {
    TweenGame t;
    int first_end = 0, second_end = 0;
    create_tween(*t.target, "x", 100, 1, nullptr, [&] { ++first_end; });
    create_tween(*t.target, "x", 10, 0.1, nullptr, [&] { ++second_end; });  // replaces
    create_tween(*t.target, "y", 30, 1);                                    // its own key
    t.target->progress = 7;
    create_tween(*t.target, "progress", 2, 1, nullptr, {}, 1);
    t.frames(1);
    EXPECT_DOUBLE_EQ(t.target->x, 10.0 / 3);  // 3 frames towards 10
    EXPECT_DOUBLE_EQ(t.target->y, 1);
    // The explicit start of 1 overrides the current 7: one of 30 frames from 1 to 2.
    EXPECT_DOUBLE_EQ(t.target->progress, 1 + 1.0 / 30);  // on the path from the given start
    t.frames(40);
    // A replaced tween is dropped without its end function being called.
    EXPECT_EQ(first_end, 0);
    EXPECT_EQ(second_end, 1);
    EXPECT_DOUBLE_EQ(t.target->y, 30);
    EXPECT_DOUBLE_EQ(t.target->progress, 2);
    EXPECT_TRUE(tween_store(t.game).tweens.empty());
}

TEST(Tween, CurveShapesTheProgress) {
    TweenGame t;
    rt::CurveChannel square;  // y = x^2 sampled finely enough for a linear curve
    for (int i = 0; i <= 10; ++i) square.points.push_back({i / 10.0, (i / 10.0) * (i / 10.0)});
    create_tween(*t.target, "x", 100, 1, &square, {}, 0);
    // Halfway through, the curve gives 0.5 squared, and 0.25 of 100 is 25. The midpoint is itself
    // a sampled point, so linear interpolation adds no error.
    t.frames(15);
    EXPECT_NEAR(t.target->x, 25, 1e-9);
}

// The tween keeps counting after its target is destroyed, because callers may rely on the end
// function. It needs 16 passes and gets 23.
TEST(Tween, GoneTargetRunsToItsEndWithoutWriting) {
    TweenGame t;
    int ended = 0;
    create_tween(*t.target, "x", 50, 0.5, nullptr, [&] { ++ended; });
    t.frames(3);
    t.target->destroy();
    t.frames(20);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(tween_store(t.game).tweens.empty());
}

TEST(Tween, FailingFunctionsAreCaughtLoggedOrDropped) {
    TweenGame t;
    int steps = 0;
    create_tween(*t.target, "x", 50, 1);
    // An exception here removes the tween quietly, whereas errors in end functions and tasks are
    // logged.
    find_tween(t.game, tween_key(*t.target, "x"))->set_step_function([&] {
        ++steps;
        throw std::runtime_error("step broke");
    });
    create_tween(*t.target, "y", 50, 0, nullptr, [] { throw std::runtime_error("end broke"); });
    int later = 0;
    // Tasks are walked from the newest, so this older one runs after the failing one and shows
    // that the walk went on.
    create_task(t.game, 0, [&] { ++later; });
    create_task(t.game, 0, [] { throw std::runtime_error("task broke"); });  // walked first
    t.frames(1);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(tween_store(t.game).tweens.empty());  // the step error removed x silently
    EXPECT_FALSE(t.log.contains("step broke"));
    EXPECT_TRUE(t.log.contains("end broke"));
    EXPECT_TRUE(t.log.contains("task broke"));
    EXPECT_EQ(later, 1);  // the rest of the pass still ran
    EXPECT_TRUE(tween_store(t.game).tasks.empty());
}

TEST(Tween, PausedTweensWaitOnlyForThePhysicsPause) {
    TweenGame t;
    create_tween(*t.target, "x", 30, 1, nullptr, {}, 0);
    create_tween(*t.target, "y", 30, 1, nullptr, {}, 0);
    // Marks y alone as pausable; x ignores now_paused and moves on by 1 per frame.
    find_tween(t.game, tween_key(*t.target, "y"))->is_paused_tween(1);
    globals_of(t.game).now_paused = 1;
    t.frames(5);
    EXPECT_DOUBLE_EQ(t.target->x, 5);
    EXPECT_DOUBLE_EQ(t.target->y, 0);
    globals_of(t.game).now_paused = 0;
    t.frames(5);
    // The paused frames are not made up: y stands at 5 after its five running frames, not 10.
    EXPECT_DOUBLE_EQ(t.target->y, 5);
}

TEST(Tween, EndFunctionMayChainAndRetarget) {
    TweenGame t;
    // A chained tween on the same field made by the end function keeps running.
    create_tween(*t.target, "x", 10, 0.1, nullptr, [&] { create_tween(*t.target, "x", 0, 0.1); }, 0);
    t.frames(4);  // 3 writes and the end
    ASSERT_NE(find_tween(t.game, tween_key(*t.target, "x")), nullptr);
    t.frames(3);
    EXPECT_DOUBLE_EQ(t.target->x, 0);
    // A caller swaps the end function of a running tween through its key.
    int swapped = 0;
    // The original end function fails the test if it is ever called; the swap happens before the
    // first frame.
    create_tween(*t.target, "y", 1, 0.1, nullptr, [] { FAIL(); });
    find_tween(t.game, tween_key(*t.target, "y"))->endFunction = [&] { ++swapped; };
    t.frames(5);
    EXPECT_EQ(swapped, 1);
}

// Tweens are handled before tasks within a pass. A task made by a tween's end is therefore reached
// in pass 1, while one made by a task waits for pass 2.
TEST(Task, NewTasksFromTweensRunThisPassFromTasksNext) {
    TweenGame t;
    int pass = 0, from_tween = 0, from_task = 0;
    create_tween(*t.target, "x", 1, 0, nullptr, [&] { create_task(t.game, 0, [&] { from_tween = pass; }); });
    create_task(t.game, 0, [&] { create_task(t.game, 0, [&] { from_task = pass; }); });
    for (pass = 1; pass <= 3; ++pass) t.frames(1);
    EXPECT_EQ(from_tween, 1);
    EXPECT_EQ(from_task, 2);
}

// A task created on an instance receives it as an argument, so it must not run once that instance
// is destroyed.
TEST(Task, OwnedTaskIsDroppedWhenItsInstanceIsGone) {
    TweenGame t;
    int calls = 0;
    tween_target* other = t.game.create<tween_target>();
    create_task(*t.target, 0.1, [&](tween_target& self) { self.progress = 9, ++calls; });
    create_task(*other, 0.1, [&](tween_target&) { ++calls; });
    other->destroy();
    t.frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.target->progress, 9);
}

// Arguments are time, start, change and duration: at time 2 of 2 the result is 3 + 10 = 13.
// Halfway, the remaining part is 0.5 to the fifth power, or 1/32.
TEST(Ease, QuinticEaseOut) {
    EXPECT_DOUBLE_EQ(Ease(0, 3, 10, 2), 3);
    EXPECT_DOUBLE_EQ(Ease(2, 3, 10, 2), 13);
    EXPECT_DOUBLE_EQ(Ease(1, 0, 1, 2), 1 - 1.0 / 32);
}

// Output equals input on this curve, so expected values are plain linear interpolation.
rt::AnimCurve linear_curve() {
    rt::AnimCurve c;
    c.name = "linear_move";
    rt::CurveChannel ch;
    ch.name = "curve1";
    ch.points = {{0, 0}, {1, 1}};
    c.channels.push_back(ch);
    return c;
}

// The first list holds frames and the second the values at those frames; the curve shapes the way
// between neighbours.
TEST(Sequence, ElementsFollowTheirKeysOneKeyPerCall) {
    const rt::AnimCurve lin = linear_curve();
    seq_element e({0, 10, 20}, {0, 100, 50}, AnimationCurve(&lin));
    e.calculate(5);
    EXPECT_DOUBLE_EQ(e.current_value, 50);
    EXPECT_EQ(e.index, 0);
    e.calculate(25);  // past two keys: moves on by one only
    EXPECT_DOUBLE_EQ(e.current_value, 100);
    EXPECT_EQ(e.index, 1);
    // Halfway between frames 10 and 20: 100 + (50 - 100) * 0.5 = 75.
    e.calculate(15);
    EXPECT_DOUBLE_EQ(e.current_value, 75);
    e.calculate(20);
    e.calculate(99);  // the last key holds
    EXPECT_DOUBLE_EQ(e.current_value, 50);
    EXPECT_EQ(e.index, 2);
    EXPECT_EQ(e.toString(), "key: [0,10,20] vals: [0,100,50] val: 50 ind: 2");
    // The stretch between these keys has no length, so the later value must be taken without
    // dividing by it.
    seq_element same({4, 4}, {1, 2}, AnimationCurve(&lin));  // two keys on one frame
    same.calculate(4);
    EXPECT_DOUBLE_EQ(same.current_value, 2);
    AnimationCurve none(nullptr);
    EXPECT_EQ(none.evaluate(0, 0.5), 0);  // no curve: no channels
}

TEST(Sequence, PlaysToItsLengthAndCallsBack) {
    TweenGame t;
    const rt::AnimCurve lin = linear_curve();
    int callbacks = 0;
    seq_struct s(t.game, 4.0, 1, [&] { ++callbacks; });
    auto e = std::make_shared<seq_element>(std::vector<double>{0, 4}, std::vector<double>{0, 8},
                                           AnimationCurve(&lin));
    EXPECT_TRUE(s.add_element(e));
    // Two keys with one value do not pair up, so the element is refused and the lists are logged.
    EXPECT_FALSE(s.add_element(std::make_shared<seq_element>(std::vector<double>{0, 1}, std::vector<double>{0},
                                                             AnimationCurve(&lin))));
    EXPECT_TRUE(t.log.contains("wrong keys values\",[0,1],[0]"));
    s.play();  // not playing yet
    EXPECT_EQ(s.frame, 0);
    s.start_play();
    // The fifth call passes the length of 4, which stops playback and triggers the callback.
    for (int i = 0; i < 5; ++i) s.play();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(s.is_playing, 0);
    EXPECT_DOUBLE_EQ(e->current_value, 8);
    s.play();
    EXPECT_EQ(callbacks, 1);
    // A second is 30 frames at the fixture's default speed.
    EXPECT_DOUBLE_EQ(seq_struct(t.game).lenght, 30);  // one second by default
}

TEST(Sequence, CurvePositionMovesClampedAndLoops) {
    const rt::AnimCurve lin = linear_curve();
    // 0.4 is the distance covered by each move.
    AnimationCurve c(&lin, 0.4);
    c.move();
    c.move();
    EXPECT_DOUBLE_EQ(c.move(), 1.01);  // 1.2, clamped
    EXPECT_DOUBLE_EQ(c.move(true), 0.4);  // at the end: starts over
    EXPECT_DOUBLE_EQ(c.evaluate(0, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(c.curv_pos, 0.25);
    // Channel 3 does not exist: the result is 0 and the stored position stays at 0.25.
    EXPECT_EQ(c.evaluate(3, 0.9), 0);
    EXPECT_DOUBLE_EQ(c.curv_pos, 0.25);
}

}  // namespace
