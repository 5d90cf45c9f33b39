/*
 * Runs the robot speaker in a real game at 30 frames a second and checks when its lines start and
 * end, what it does to the saved volumes, and how pausing or leaving the room affects it. A test
 * queues lines with say, whose handlers append "start" and "end" entries to events, and
 * frames_until steps the game until an entry appears, so durations are measured in frames. The
 * entries are never cleared, so waiting for one already there returns at once. The last test
 * follows a line through the jump button's help.
 */
#include "screens_fixture.h"

#include "core/main_controller.h"
#include "core/sound_manager.h"
#include "screens/robot_speaker.h"
#include "vehicle/race_pause_menu.h"

using namespace screens_test;

namespace {

const std::string line_a = "voiceover/additional_voice/en/time_0";
const std::string line_b = "voiceover/additional_voice/en/time_1";
// No sound file stands behind this path, which gives the tests a line that starts and ends almost
// at once.
const std::string missing = "voiceover/additional_voice/en/no_such_line";

struct Robot : ::testing::Test {
    ScreenGame sg;
    robot_speaker* robot = nullptr;
    std::vector<std::string> events;

    void SetUp() override { robot = sg.g().create<robot_speaker>(0, 0, -15000); }
    // The handlers run frames after this call returns, so they hold their own copy of path.
    void say(const std::string& path, bool clear = false, bool cut = false) {
        set_show_robot(sg.g(), path, clear, [this, path] { events.push_back("start " + path); },
                       [this, path] { events.push_back("end " + path); }, cut);
    }
    // Returns the frames stepped before the event was seen: 0 if it is already in the list, -1 if
    // it has not come after limit frames.
    int frames_until(const std::string& event, int limit = 2000) {
        return sg.step_until([&] { return std::find(events.begin(), events.end(), event) != events.end(); }, limit);
    }
};

TEST_F(Robot, LinesQueuedTogetherPlayBackToBackAndTheRobotLeavesAfterTheLast) {
    say(line_a);
    say(line_b);
    EXPECT_GT(frames_until("start " + line_a), 8);  // the slide-in comes first
    EXPECT_EQ(robot->is_on_screen, 1);
    // Counting begins on the frame where the start was seen, so the slide-in is not part of the
    // spoken length.
    const int spoken = frames_until("end " + line_a);
    EXPECT_GT(spoken, 30);  // as long as the sound
    // The next line starts in the same frame, without a slide between.
    EXPECT_EQ(events.back(), "start " + line_b);
    // The slide still stands at 1, its fully shown end; a robot that had begun to leave between
    // the lines would be below it.
    EXPECT_EQ(robot->curve_pos, 1);
    frames_until("end " + line_b);
    sg.step(20);
    EXPECT_EQ(robot->is_on_screen, 0);
    EXPECT_EQ(robot->curve_pos, 0);
}

TEST_F(Robot, WithVoiceOffALineTakesTwoSecondsAndAMissingFileOneFrame) {
    sg.save()["voice_on"] = 0;
    say(line_a);
    frames_until("start " + line_a);
    EXPECT_EQ(robot->soundless, 1);
    // At 30 frames a second, 60 frames are the two seconds that stand in for the sound's length.
    EXPECT_EQ(frames_until("end " + line_a), 60);
    // Voice goes back on so that the single frame below comes from the missing file and not from
    // the setting.
    sg.save()["voice_on"] = 1;
    say(missing);
    frames_until("start " + missing);
    EXPECT_EQ(frames_until("end " + missing), 1);
    EXPECT_TRUE(sg.logged("NO FOUND AUDIO FILE TO PLAY - " + missing + ".ogg"));
}

TEST_F(Robot, ClearAndCutReplaceTheLineFromTheNextFrameAndTheCutLineStillEnds) {
    say(line_a);
    say(line_b);
    frames_until("start " + line_a);
    // Five frames in, the line is still playing, since the test above finds it longer than 30
    // frames.
    sg.step(5);
    say(missing, true, true);
    sg.step();
    // The whole list is compared: the cut line gets its end, while the cleared line_b leaves
    // neither a start nor an end.
    EXPECT_EQ(events, (std::vector<std::string>{"start " + line_a, "end " + line_a, "start " + missing}));
    // A voice may be sounding here, as long as it no longer belongs to line_a.
    EXPECT_FALSE(sg.audio->is_playing(robot->voice_id) && robot->now_played_voice_file_name == line_a);
}

TEST_F(Robot, DucksLoudTypesWhileOnScreenKeepsBackupsAndRestoresThem) {
    // One volume lies below the ducked level of 0.2 and one above it, so both cases are covered in
    // one run.
    sg.save()["effect_gain"] = 0.15;
    sg.save()["music_gain"] = 1;
    // The robot from SetUp was created before these volumes were set, so a new one is made with
    // them in place.
    robot->destroy();
    robot = sg.g().create<robot_speaker>(0, 0, -15000);
    const rt::VoiceId music = sm(sg.g()).play("Loop", true, sound_music, true);
    say(line_a);
    frames_until("start " + line_a);
    EXPECT_DOUBLE_EQ(sg.save().get("music_gain").num(), 0.2);
    EXPECT_DOUBLE_EQ(sg.save().get("music_gain_before_robot").num(), 1);
    EXPECT_DOUBLE_EQ(sg.audio->gain(music), 0.2);
    EXPECT_DOUBLE_EQ(sg.save().get("effect_gain").num(), 0.15);  // already quiet: left alone
    // -1 means no backup is held, which tells an untouched volume from one waiting to be restored.
    EXPECT_EQ(sg.save().get("effect_gain_before_robot").num(), -1);
    // A game killed now keeps the player's volume in the backup on disk.
    const rt::Value disk = sg.saved_on_disk();
    EXPECT_DOUBLE_EQ(disk.get("music_gain").num(), 0.2);
    EXPECT_DOUBLE_EQ(disk.get("music_gain_before_robot").num(), 1);
    frames_until("end " + line_a);
    sg.step(20);
    EXPECT_DOUBLE_EQ(sg.save().get("music_gain").num(), 1);
    EXPECT_EQ(sg.save().get("music_gain_before_robot").num(), -1);
    // Both the saved setting and the music voice already playing must come back to 1.
    EXPECT_DOUBLE_EQ(sg.audio->gain(music), 1);
    EXPECT_DOUBLE_EQ(sg.save().get("effect_gain").num(), 0.15);
}

TEST_F(Robot, AKilledGameStartsAgainWithTheVolumesFromBeforeTheRobot) {
    say(line_a);
    frames_until("start " + line_a);
    // Without the ducked volume on disk the next game would have nothing to recover from, and the
    // checks below would prove nothing.
    ASSERT_DOUBLE_EQ(sg.saved_on_disk().get("effect_gain").num(), 0.2);
    // The next start, on the same save.
    core_test::CoreGame next(GAME_BUNDLE_DIR, sg.core.save);
    next.start();
    next.step(3);
    EXPECT_DOUBLE_EQ(next.glob().gameProgress.get("effect_gain").num(), 1);
    EXPECT_DOUBLE_EQ(next.glob().gameProgress.get("music_gain").num(), 1);
    EXPECT_EQ(next.glob().gameProgress.get("effect_gain_before_robot").num(), -1);
}

TEST_F(Robot, ThePauseMenuHidesTheRobotAndHoldsItsLine) {
    say(line_a);
    frames_until("start " + line_a);
    const double left = robot->timer(robot_speaker::line_timer);
    auto* menu = sg.g().create<race_pause_menu_play_btn>(640, 360, -500);
    sg.step(200);
    // The timer counts frames, so 200 frames under the menu may move it by no more than the frame
    // or so around the menu's creation.
    EXPECT_NEAR(robot->timer(robot_speaker::line_timer), left, 1.5);
    EXPECT_EQ(std::count(events.begin(), events.end(), "end " + line_a), 0);
    menu->destroy();
    EXPECT_LT(frames_until("end " + line_a), static_cast<int>(left) + 2);
}

TEST_F(Robot, RoomEndDropsTheQueueUnheardAndRestoresTheVolumes) {
    say(line_a);
    say(line_b);
    frames_until("start " + line_a);
    sg.g().goto_room(rm_main_menu);
    sg.step();
    // Neither the end of the playing line nor the start of the queued one is reported.
    EXPECT_EQ(events, (std::vector<std::string>{"start " + line_a}));
    // One step after the room change the volume is back, with no wait for a slide-out.
    EXPECT_DOUBLE_EQ(sg.save().get("effect_gain").num(), 1);
    EXPECT_EQ(sg.save().get("effect_gain_before_robot").num(), -1);
    // No robot: nothing is queued and no handler runs.
    say(line_a);
    sg.step(100);
    EXPECT_EQ(events.size(), 1u);
}

TEST(RobotVoice, TheLanguageInAVoicePathIsAlwaysOneOfTheGamesCodes) {
    ScreenGame sg;
    struct row {
        const char* local;
        const char* path;
    };
    // The first two codes are kept in the path; the others are not known to the game and fall back
    // to en.
    for (const row& r : {row{"de", "voiceover/starts_voice/de/garage_1"}, row{"fa", "voiceover/starts_voice/fa/garage_1"},
                         row{"../../../etc", "voiceover/starts_voice/en/garage_1"},
                         row{"zz", "voiceover/starts_voice/en/garage_1"}, row{"", "voiceover/starts_voice/en/garage_1"}}) {
        sg.glob().local = r.local;
        EXPECT_EQ(voice_line_path(sg.g(), "starts_voice", "garage_1"), r.path) << r.local;
    }
    EXPECT_TRUE(sg.logged("the language \"../../../etc\" is not one of the game's"));
}

}  // namespace

#include "screens/help_hand.h"
#include "vehicle/race_jump_btn.h"

namespace {

TEST_F(Robot, TheJumpHelpPointsWhileItsLineStartsAndCountsAsShownOnlyWhenItEnds) {
    sg.glob().local = "ru";
    // The mark must be cleared before the button is created, because show_help is checked straight
    // after.
    sg.save()["phayer_showed_jump_button_help"] = 0;
    race_jump_btn* jump = sg.g().create<race_jump_btn>(1200, 620, -400);
    ASSERT_EQ(jump->show_help, 1);
    const int start = sg.step_until([&] { return sg.g().count<help_hand>() > 0; }, 400);
    // More than 90 frames must pass; a wait that runs out returns -1 and fails here too.
    EXPECT_GT(start, 3 * 30);  // after the three seconds and the robot's slide-in
    EXPECT_EQ(sg.save().get("phayer_showed_jump_button_help").num(), 0);  // not yet: the line plays
    // The result of this wait is not used; the check after it fails if the mark is still 0 after
    // 600 frames.
    sg.step_until([&] { return sg.save().get("phayer_showed_jump_button_help").num() == 1; }, 600);
    EXPECT_EQ(sg.save().get("phayer_showed_jump_button_help").num(), 1);
}

}  // namespace
