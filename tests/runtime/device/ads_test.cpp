/*
 * Drives a simulated advert service frame by frame and checks the replies it sends to the game.
 * The replies are compared as texts of kind, event and result, such as "reward/load/1". Rewarded
 * videos load on their own after start and again after each close, while an interstitial has to be
 * asked for each time. A shown advert counts down before it can be closed, and a rewarded one
 * reports "congrat" when the countdown ends. Settings in def have to be made before begin, which
 * starts the game with them.
 */
#include "runtime/device/ads.h"
#include "service_fixture.h"

namespace {

using dt::ServiceFixture;
using Strings = std::vector<std::string>;

struct Ads : ServiceFixture {
    rt::AdService* ads = nullptr;
    Ads() {
        def.ads.load_seconds = 0.1;      // 3 frames at 30 fps
        def.ads.countdown_seconds = 1;   // 30 frames
        def.ads.retry_seconds = 1;
    }
    // Kept apart from the constructor so that a test can change def first. A failed ASSERT_NE
    // leaves this function but not the test that called it.
    void begin() {
        start();
        ads = game.service<rt::AdService>();
        ASSERT_NE(ads, nullptr);
    }
};

TEST_F(Ads, NeverStartedItAcceptsCallsAndNeverAnswers) {
    begin();
    ads->load_interstitial();
    ads->show_interstitial("");
    ads->show_reward("");
    frames(300);
    EXPECT_TRUE(replies.empty());
    EXPECT_FALSE(ads->reward_ready());
    EXPECT_EQ(ads->screen(), nullptr);
}

TEST_F(Ads, RewardedVideoFromLoadToClose) {
    begin();
    ads->start("0123abcde", 1);
    EXPECT_FALSE(ads->reward_ready());
    // Loading takes 3 frames, and the fourth leaves time for the reply to reach the game.
    frames(4);
    ASSERT_EQ(texts(), (Strings{"reward/load/1"}));
    EXPECT_EQ(replies[0].kind, rt::AsyncKind::social);
    EXPECT_EQ(replies[0].map.get("id").text(), rt::AdService::reply_id);
    EXPECT_TRUE(ads->reward_ready());

    replies.clear();
    ads->show_reward("");
    // Showing the video uses it up at once, so it cannot be shown twice.
    EXPECT_FALSE(ads->reward_ready());
    ASSERT_NE(ads->screen(), nullptr);
    EXPECT_EQ(ads->screen()->kind, rt::AdScreen::Kind::rewarded);
    frames(1);
    EXPECT_EQ(texts(), (Strings{"reward/show/1"}));

    // The close button does nothing until the countdown is over.
    ads->press(0.95, 0.05);
    ads->close();
    EXPECT_NE(ads->screen(), nullptr);
    frames(35);
    // The reward comes at the end of the 30-frame countdown while the advert is still open;
    // closing it is a separate reply.
    EXPECT_EQ(texts(), (Strings{"reward/show/1", "reward/congrat/1"}));
    ASSERT_NE(ads->screen(), nullptr);
    EXPECT_TRUE(ads->screen()->close_visible());
    EXPECT_TRUE(ads->press(0.95, 0.05));
    EXPECT_EQ(ads->screen(), nullptr);
    frames(5);
    EXPECT_EQ(texts(), (Strings{"reward/show/1", "reward/congrat/1", "reward/close/1", "reward/load/1"}));
    EXPECT_TRUE(ads->reward_ready());  // the next one is loaded on its own
}

TEST_F(Ads, InterstitialLoadShowClose) {
    begin();
    ads->start("0123abcde", 1);
    frames(4);
    // Drops the reply for the rewarded video that start loaded, so that only interstitial replies
    // are compared.
    replies.clear();
    ads->show_interstitial("");  // nothing loaded yet
    frames(1);
    EXPECT_EQ(texts(), (Strings{"inter/show/0"}));
    EXPECT_EQ(ads->screen(), nullptr);

    replies.clear();
    ads->load_interstitial();
    frames(4);
    EXPECT_EQ(texts(), (Strings{"inter/load/1"}));
    ads->show_interstitial("");
    ads->press(0.5, 0.5);  // a tap on the advert is a click, once
    ads->press(0.5, 0.5);
    frames(31);
    ads->close();
    frames(1);
    EXPECT_EQ(texts(), (Strings{"inter/load/1", "inter/show/1", "inter/click/1", "inter/close/1"}));
    // The interstitial was used up: showing again fails until the next load.
    ads->show_interstitial("");
    frames(1);
    EXPECT_EQ(texts().back(), "inter/show/0");
}

TEST_F(Ads, WithoutNetworkLoadsFailAndRewardsAreRetried) {
    def.device.network_reachable = false;
    begin();
    ads->start("0123abcde", 1);
    ads->load_interstitial();
    frames(4);
    // The interstitial's answer comes first although start was called before load_interstitial.
    EXPECT_EQ(texts(), (Strings{"inter/load/0", "reward/load/0"}));
    EXPECT_FALSE(ads->reward_ready());
    ads->show_reward("");
    frames(1);
    EXPECT_EQ(texts().back(), "reward/show/0");

    game.service<rt::Device>()->set_network_reachable(true);
    // 30 frames until the retry and 3 to load make 33; the rest is slack.
    frames(40);  // retried one second later
    EXPECT_EQ(texts().back(), "reward/load/1");
    EXPECT_TRUE(ads->reward_ready());
}

TEST_F(Ads, HeadlessViewerClosesOnItsOwnAndTheDrawHookSeesTheCountdown) {
    def.ads.auto_close_seconds = 0.5;
    begin();
    std::vector<double> seen;
    ads->draw = [&](rt::Game&, const rt::AdScreen& s) { seen.push_back(s.seconds_left); };
    ads->start("0123abcde", 1);
    frames(4);
    ads->show_reward("");
    // Leaves room for the 30-frame countdown, the 15-frame wait before closing and the 3-frame
    // load of the next video.
    frames(60);
    EXPECT_EQ(ads->screen(), nullptr);
    EXPECT_EQ(texts(), (Strings{"reward/load/1", "reward/show/1", "reward/congrat/1", "reward/close/1", "reward/load/1"}));
    ASSERT_GE(seen.size(), 30u);
    // One frame has already been counted when the hook first runs, so it sees 29/30 of a second
    // and not the full second.
    EXPECT_NEAR(seen.front(), 1 - 1.0 / 30, 1e-9);
    // Sorted when read backwards means that the time left never goes up from one drawn frame to
    // the next.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
}

TEST_F(Ads, ScriptedModeRecordsCallsAndAnswersOnlyWhatTheTestPushes) {
    def.ads.scripted = true;
    begin();
    ads->start("0123abcde", 1);
    ads->load_interstitial();
    ads->show_reward("");
    EXPECT_EQ(ads->calls(), (Strings{"start", "load_interstitial", "show_reward"}));
    frames(100);
    EXPECT_TRUE(replies.empty());

    EXPECT_FALSE(ads->reward_ready());
    ads->set_reward_ready(true);
    EXPECT_TRUE(ads->reward_ready());
    ads->push_reply("reward", "congrat", 1);
    ads->push_reply("inter", "load", 0, 3);
    // No frame has run since the two pushes, so both delays count from this number. The first
    // reply uses the default of one frame, the second asks for three.
    const std::uint64_t now = game.frame();
    frames(5);
    ASSERT_EQ(texts(), (Strings{"reward/congrat/1", "inter/load/0"}));
    EXPECT_EQ(replies[0].frame, now + 1);
    EXPECT_EQ(replies[1].frame, now + 3);
}

}  // namespace
