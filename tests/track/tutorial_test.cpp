// The tutorial stages, each from its position to the press that lets the race go on, and the
// robot's comments on bursts of destruction.
#include "track/race_room_fixture.h"

#include "core/mt_pool.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"
#include "track/tutorial.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_shield_btn.h"
#include "vehicle/race_shoot_btn.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace {

using namespace race_room_test;

// Runs the tutorial without driving to each trigger: the stage number is written into the progress
// map and the trigger position is pulled back to the truck, so a single step fires the rule.
struct Tutorial : ::testing::Test, RaceRoomGame {
    double stage() { return glob().gameProgress.get("player_learning_stage").num(-1); }
    // The truck passes the stage position it stands before.
    void reach_stage_from(double before) {
        glob().gameProgress["player_learning_stage"] = before;
        // One unit behind the truck counts as already passed, so the next step fires whatever row
        // the level had set. The stage must be written before that step, since the rule reads it
        // there.
        gen()->next_stage_in_coord = glob().car_pos_x - 1;
        step();
    }
};

// Gives every button type the same plain function signature, so a table of cases can name its
// target. The result is null when no such button exists.
template <class T>
rt::Instance* button(rt::Game& g) {
    return g.first<T>();
}

TEST_F(Tutorial, EveryStageStopsForItsButtonAndItsPressLetsTheRaceGoOn) {
    struct Case {
        double from;
        rt::Instance* (*target)(rt::Game&);
        double tap_dy;  // from the point the button was made to the middle of its picture
    } cases[] = {
        {1, button<race_jump_btn>, -45},
        {2, button<race_boost_btn>, -130},
        {3, button<race_shoot_btn>, -80},
        {4, button<race_shield_btn>, 0},
    };
    level(1, flat_level);
    enter(1, {{"body", rt::Value(rt::ValueMap{{"number", 3}, {"level", 0}})}}, true);
    ASSERT_EQ(glob().now_in_garage, 0);
    // Indexed by the stage just reached: starting from 1 the stage becomes 2 and the next trigger
    // must be rows[2], 12610; starting from 4 it must be rows[5], 83587.
    const double rows[] = {549, 9068, 12610, 29989, 78185, 83587};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        step(20);  // the buttons have grown in
        ASSERT_EQ(glob().now_paused, 0);
        reach_stage_from(c.from);
        EXPECT_EQ(stage(), c.from + 1);
        EXPECT_EQ(gen()->next_stage_in_coord, rows[static_cast<int>(c.from) + 1]);
        rt::Instance* b = c.target(G());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(glob().now_paused, 1);
        EXPECT_TRUE(only_pressed_contains(G(), *b));
        EXPECT_EQ(G().count<help_hand>(), 1u);
        ASSERT_GE(G().count<help_circle>(), 1u);
        // The spotlight and the hand are where the button was made.
        const help_hand* hand = G().first<help_hand>();
        ASSERT_FALSE(hand->point_array.empty());
        EXPECT_EQ(hand->point_array[0][0], b->xstart + 20);
        EXPECT_EQ(hand->help_gui, 1);
        step(5);
        EXPECT_EQ(glob().now_paused, 1) << "the stage waits for its press";
        tap(b->xstart, b->ystart + c.tap_dy);
        step(4);
        EXPECT_EQ(glob().now_paused, 0);
        EXPECT_EQ(glob().list_only_pressed.size(), 0u);
        EXPECT_EQ(G().count<help_hand>(), 0u);
        step(40);
        EXPECT_EQ(glob().now_paused, 0);
    }
    // At stage 5 the rule rests.
    gen()->next_stage_in_coord = glob().car_pos_x - 1;
    step();
    EXPECT_EQ(stage(), 5);
    EXPECT_EQ(glob().now_paused, 0);
}

TEST_F(Tutorial, AStageWithoutItsButtonDoesNotStopTheRace) {
    // Nothing makes the gas pedal, and a body below 3 has no shield button.
    level(1, flat_level);
    enter(1, {{"body", rt::Value(rt::ValueMap{{"number", 2}, {"level", 0}})}}, true);
    step(20);
    // From 0 the target is the gas pedal and from 4 the shield. The stage number still advances,
    // to 1 and 5, so a missing button cannot hold the tutorial back.
    for (double from : {0.0, 4.0}) {
        SCOPED_TRACE(from);
        reach_stage_from(from);
        EXPECT_EQ(stage(), from + 1);
        EXPECT_EQ(glob().now_paused, 0);
        EXPECT_EQ(glob().list_only_pressed.size(), 0u);
        step(10);
        EXPECT_EQ(glob().now_paused, 0);
    }
    EXPECT_EQ(G().count<race_shield_btn>(), 0u);
}

TEST_F(Tutorial, FromStageFiveOnTheRuleDoesNothing) {
    level(1, flat_level);
    enter(1, {}, true);
    for (double s : {5.0, 8.0}) {
        reach_stage_from(s);
        EXPECT_EQ(stage(), s);
        EXPECT_EQ(glob().now_paused, 0);
    }
}

// Feeds the destruction list directly and reads what the robot queues. The list and the timeout
// are globals, while the phrases sit in the speaker.
struct Comments : ::testing::Test, RaceRoomGame {
    void records(std::initializer_list<int> kinds) {
        rt::ValueList l;
        // Each record is a kind and a countdown in frames; 60 is long enough that none expires in
        // the step that follows.
        for (int k : kinds) l.emplace_back(rt::ValueList{k, 60});
        G().globals().set("list_events_for_show_robot", rt::Value(std::move(l)));
    }
    std::size_t left() { return G().globals().get("list_events_for_show_robot").size(); }
    std::deque<robot_phrase>& queued() { return G().first<robot_speaker>()->queue_play_phrases; }
    // The path of a cycle's line at a position.
    std::string line(const rt::Value& cycle, double pos) {
        return voice_line_path(G(), "starts_voice", cycle.at(static_cast<std::size_t>(pos)).text());
    }
    void SetUp() override {
        level(3, flat_level);
        enter(3);
        // Entering the race may already have queued phrases, and the tests look at the back of the
        // queue or expect it empty.
        queued().clear();
        G().globals().set("robot_show_timeout", 0);
    }
};

TEST_F(Comments, AMajorityOfOrdinaryObstaclesSpeaksTheSimpleCycleElseTheExplosionCycle) {
    struct Case {
        std::initializer_list<int> kinds;
        // A tie is not a majority: {0, 0, 1, 1} has two zeros of four and takes the explosion
        // cycle, while {0, 0, 0, 0, 2} has four of five and takes the simple one.
        bool simple;
    } cases[] = {{{0, 0, 0, 1}, true}, {{0, 0, 1, 1}, false}, {{2, 2, 0, 0}, false}, {{0, 0, 0, 0, 2}, true}};
    for (const Case& c : cases) {
        queued().clear();
        G().globals().set("robot_show_timeout", 0);
        track_generation* tg = gen();
        // Read before the step, since speaking moves the position in the cycle on to the next
        // line.
        const std::string expected = c.simple ? line(tg->simple_voice_action, tg->simple_voice_action_pos)
                                              : line(tg->explosion_voice_action, tg->explosion_voice_action_pos);
        records(c.kinds);
        step();
        ASSERT_FALSE(queued().empty());
        EXPECT_EQ(queued().back().path, expected);
        EXPECT_EQ(left(), 0u);
    }
}

TEST_F(Comments, FewerThanFourRecordsWaitAndExpire) {
    records({0, 0, 0});
    step();
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(left(), 3u);
    // With countdowns of 1 and 2, one record goes in each step, so the list shrinks from two to
    // one to none.
    G().globals().set("list_events_for_show_robot",
                      rt::Value(rt::ValueList{rt::Value(rt::ValueList{0, 1}), rt::Value(rt::ValueList{0, 2})}));
    step();
    EXPECT_EQ(left(), 1u);  // counted in the frame it expired, then gone
    step();
    EXPECT_EQ(left(), 0u);
}

TEST_F(Comments, ATimeoutOrAHiddenEndScreenRobotEmptiesTheListSilently) {
    G().globals().set("robot_show_timeout", 30);
    records({0, 0, 0, 0});
    step();
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(left(), 0u);

    G().globals().set("robot_show_timeout", 0);
    G().globals().set("show_end_screen", 1);
    G().first<robot_speaker>()->is_on_screen = 0;
    records({0, 0, 0, 0});
    step();
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(left(), 0u);
}

TEST_F(Comments, TheTenthSimpleCommentRepeatsTheFirstLine) {
    const rt::Value cycle = gen()->simple_voice_action;
    ASSERT_EQ(cycle.size(), 9u);
    std::vector<std::string> said;
    for (int i = 0; i < 10; ++i) {
        // Without this reset a timeout left by the comment before could drop the burst, and back()
        // would return the old phrase again.
        G().globals().set("robot_show_timeout", 0);
        records({0, 0, 0, 0});
        step();
        said.push_back(queued().back().path);
    }
    EXPECT_EQ(said[9], said[0]);
    // The first nine must all differ, otherwise the repeat above could come from a cycle that
    // wraps early.
    EXPECT_EQ(std::set<std::string>(said.begin(), said.begin() + 9).size(), 9u);
}

TEST(CommentsOnLevelOne, AreNeverSpoken) {
    RaceRoomGame r;
    r.level(1, flat_level);
    r.enter(1);
    r.G().first<robot_speaker>()->queue_play_phrases.clear();
    r.G().globals().set("list_events_for_show_robot",
                        rt::Value(rt::ValueList(4, rt::Value(rt::ValueList{0, 60}))));
    r.step();
    EXPECT_TRUE(r.G().first<robot_speaker>()->queue_play_phrases.empty());
    // The records stay in the list, unlike under a timeout, which empties it.
    EXPECT_EQ(r.G().globals().get("list_events_for_show_robot").size(), 4u);
}

}  // namespace
