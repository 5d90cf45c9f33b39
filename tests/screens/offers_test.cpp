/*
 * Plays through the offers that let a player save a lost race by watching a video, and the prompt
 * that follows. A test opens an offer, taps its button and then feeds the ad's answer in through
 * reply(). A grant changes the health or the track timer, closes the offer and leaves a
 * press_to_continue prompt, whose touch resumes the sound. Skipping, or letting the countdown
 * expire, sets show_destroy_car_screen to 1 instead. The last test runs the prompt by itself,
 * without an offer.
 */
#include "screens_fixture.h"

#include "core/main_controller.h"
#include "core/mediation.h"
#include "runtime/device/ads.h"
#include "screens/press_to_continue.h"
#include "screens/reward_offers.h"
#include "core/sound_manager.h"
#include "vehicle/car_destroying_indicator.h"

using namespace screens_test;

namespace {

core_test::GameDef phone() {
    core_test::GameDef d;
    d.profile = build_profile::android;
    // With scripted ads the answers come from push_reply, so a test decides when a video starts,
    // fails or pays.
    d.ads.scripted = true;
    return d;
}

struct Offers : ::testing::Test {
    ScreenGame sg{phone()};
    rt::AdService* ads = nullptr;
    void SetUp() override {
        ads = sg.g().service<rt::AdService>();
        ads->set_reward_ready(true);
        sg.glob().track_timer_value = 0;
        // Starting below zero tells adding from assigning in the repair test: -0.1 plus 0.6 gives
        // 0.5, while an assignment would leave 0.6.
        sg.glob().health_precent = -0.1;
    }
    template <class T>
    T* open() {
        T* w = sg.g().create<T>(640, 360, -12000);
        sg.step();
        return w;
    }
    reward_video_button* button() { return sg.g().first<reward_video_button>(); }
    void reply(const char* action, double sta = 1) {
        // sta is the status the ad reports: 1 by default, 0 for a failed show. The steps after the
        // push let the game act on the reply before the test looks at the result.
        ads->push_reply("reward", action, sta);
        sg.step(2);
    }
};

TEST_F(Offers, AWatchedVideoRepairsAndTheContinuePromptResumesTheRace) {
    auto* w = open<reward_health_get_bg>();
    EXPECT_EQ(sg.glob().list_only_pressed.size(), 2u);
    sg.tap(button()->x, button()->y);
    reply("show");
    EXPECT_EQ(w->speed_decrease_timer, 0);  // held while the video plays
    // Kept for an exact comparison 30 frames later, which shows the countdown standing still and
    // not merely slowed.
    const double held = w->timer;
    sg.step(30);
    EXPECT_EQ(w->timer, held);
    reply("congrat");
    EXPECT_DOUBLE_EQ(sg.glob().health_precent, 0.5);  // 0.6 on top of what was left
    EXPECT_EQ(sg.g().count<reward_offer_bg>(), 0u);
    EXPECT_EQ(sg.g().count<reward_video_button>(), 0u);
    EXPECT_EQ(sg.glob().list_only_pressed.size(), 0u);
    ASSERT_EQ(sg.g().count<press_to_continue>(), 1u);
    // The race's sound stays paused behind the prompt until the player touches it.
    const rt::VoiceId music = sm(sg.g()).play("Loop", true, sound_music, true);
    // The pause follows play so that it covers the new voice too; ten frames later that voice must
    // still be paused.
    sg.audio->pause_all();
    sg.step(10);
    EXPECT_TRUE(sg.audio->is_paused(music));
    sg.tap(300, 300);
    EXPECT_EQ(sg.g().count<press_to_continue>(), 0u);
    EXPECT_FALSE(sg.audio->is_paused(music));
    EXPECT_EQ(sg.glob().show_destroy_car_screen, 0);
}

TEST_F(Offers, AVideoThatFailsToShowLeavesTheCountdownRunningToTheLoss) {
    auto* w = open<reward_health_get_bg>();
    sg.tap(button()->x, button()->y);
    reply("show", 0);
    EXPECT_EQ(w->speed_decrease_timer, 1);
    EXPECT_TRUE(sg.logged("reward show fail"));
    // Enough frames for the countdown to expire, which closes the offer and ends the race just as
    // skipping does.
    sg.step(160);
    EXPECT_EQ(sg.g().count<reward_offer_bg>(), 0u);
    EXPECT_EQ(sg.glob().show_destroy_car_screen, 1);
    // A late grant finds no button: nothing is granted.
    reply("congrat");
    EXPECT_DOUBLE_EQ(sg.glob().health_precent, -0.1);
    EXPECT_EQ(sg.g().count<press_to_continue>(), 0u);
}

TEST_F(Offers, SkipLosesTheRaceAndTheRepairLinePlaysOncePerRace) {
    open<reward_health_get_bg>();
    EXPECT_EQ(sg.g().globals().num("robot_health_recover_played"), 1);
    reward_skip_link* link = sg.g().first<reward_skip_link>();
    sg.tap(link->xstart, link->ystart);
    EXPECT_EQ(sg.g().count<reward_offer_bg>(), 0u);
    EXPECT_EQ(sg.glob().show_destroy_car_screen, 1);
}

TEST_F(Offers, ExtraTimeAddsTenSecondsAndAWreckAfterItIsAWreck) {
    sg.glob().car_destroy = 0;  // the clock ran out
    open<reward_time_get_bg>();
    sg.step(35);  // the first readiness poll after a second
    ASSERT_EQ(button()->reward_load, 1);
    sg.tap(button()->x, button()->y);
    EXPECT_EQ(ads->calls().back(), "show_reward");
    // The grant arrives with no show reply before it, and takes the timer from 0 to 10.
    reply("congrat");
    EXPECT_EQ(sg.glob().track_timer_value, 10);
    ASSERT_EQ(sg.g().count<press_to_continue>(), 1u);
    sg.tap(300, 300);
    // The HUD is where a time-out turns back into a race that can be wrecked.
    car_destroying_indicator* hud = sg.g().create<car_destroying_indicator>(640, 656);
    sg.step();
    EXPECT_EQ(sg.glob().car_destroy, 1);
    hud->destroy();
}

TEST_F(Offers, TheExtraTimeCountdownRunsOutWithTheSoundStillPaused) {
    const rt::VoiceId music = sm(sg.g()).play("Loop", true, sound_music, true);
    sg.audio->pause_all();
    open<reward_time_get_bg>();
    sg.step(151);
    EXPECT_EQ(sg.g().count<reward_offer_bg>(), 0u);
    EXPECT_EQ(sg.glob().show_destroy_car_screen, 1);
    EXPECT_TRUE(sg.audio->is_paused(music));
}

TEST(ContinuePrompt, RunsItsHandlerOnceOnTheReleaseOfTheFirstTouch) {
    ScreenGame sg;
    int runs = 0;
    create_press_to_continue(sg.g(), [&] { ++runs; });
    sg.step();
    sg.queue(rt::InputEvent::Kind::down, 100, 100);
    sg.step();
    EXPECT_EQ(runs, 0);
    sg.queue(rt::InputEvent::Kind::move, 900, 600);
    sg.step();
    // The finger lifts far from where it went down, and the handler must still run.
    sg.queue(rt::InputEvent::Kind::up, 900, 600);
    sg.step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sg.g().count<press_to_continue>(), 0u);
    sg.tap(100, 100);
    EXPECT_EQ(runs, 1);
    // Without a handler it only goes; the interstitial's hook makes one too.
    mediation_state(sg.g()).create_press_to_continue(sg.g(), {});
    sg.step();
    sg.tap(100, 100);
    EXPECT_EQ(sg.g().count<press_to_continue>(), 0u);
}

}  // namespace
