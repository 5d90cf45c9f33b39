// Advertising against the scripted local service: start-up per build, interstitial pacing,
// the reply handling, rewarded videos and the app-rating prompt.
#include "core/bench_object.h"
#include "core/mediation.h"
#include "core/save_map.h"
#include "fixture.h"
#include "runtime/audio/audio.h"
#include "runtime/device/platform_calls.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace core_test;

namespace {

// The frame-rate benchmark, as far as the rating prompt cares: it exists.
class quiet_bench : public ::bench_object {
    RT_OBJECT(quiet_bench, ::bench_object)
public:
    void on_create() override {}
    void on_destroy() override {}
    void on_step() override {}
    void on_gui_draw() override {}
};

// A video button as the reward screens make them: it grants on "reward" / "congrat".
class reward_button : public rt::Instance {
    RT_OBJECT(reward_button, rt::Instance)
public:
    int grants = 0;
    void on_async(rt::AsyncKind, const rt::Value& reply) override {
        if (!reward_congrat_reply(reply)) return;
        ++grants;
        globals_of(game()).player_viewed_reward = 1;
    }
};

struct AdGame {
    CoreGame cg;
    rt::AdService* ads = nullptr;
    mediation* med = nullptr;

    explicit AdGame(build_profile profile, const std::string& ads_config = "") : cg(bundle(ads_config), temp_dir("save"), def(profile)) {
        ads = cg.g().service<rt::AdService>();
        cg.start();
        cg.step_until([&] { return cg.g().room() != rm_start; });
        med = cg.g().first<mediation>();
    }
    static fs::path bundle(const std::string& ads_config) {
        fs::path b = real_bundle();
        if (!ads_config.empty()) write_file(b / "ads_config.json", ads_config);
        return b;
    }
    static GameDef def(build_profile p) {
        GameDef d;
        d.profile = p;
        d.ads.scripted = true;
        return d;
    }
    rt::Game& g() { return cg.g(); }
    game_globals& glob() { return cg.glob(); }
    double counter() { return mediation_state(g()).need_show_reward_counter; }
    int calls(const std::string& what) const {
        return static_cast<int>(std::count(ads->calls().begin(), ads->calls().end(), what));
    }
    void go(int room) {
        g().goto_room(room);
        cg.step();
    }
    // A race-room visit: a race started from the garage, or only the garage.
    void visit_race_room(bool race = true) {
        go(rm_race_2);
        if (race) glob().now_in_garage = 0;
        cg.step();
        go(rm_main_menu);
        glob().now_in_garage = 1;
    }
    void reply(const char* type, const char* action, double sta) {
        ads->push_reply(type, action, sta);
        cg.step();
    }
    // The first load, 30 s after start-up, answered with a loaded interstitial.
    void load_first() {
        cg.step_until([&] { return calls("load_interstitial") > 0; }, 4000);
        ASSERT_EQ(calls("load_interstitial"), 1);
        reply("inter", "load", 1);
        ASSERT_EQ(med->int_load, 1);
    }
    double inter_shown() { return glob().gameProgress.get("ads_inter_counter").num(); }
};

// The desktop runs the stand-in too, for its video buttons, but never loads an interstitial.
TEST(Mediation, StartsTheServiceWithTheConfiguredKeyAndLoadsInterstitialsOnPhonesOnly) {
    const std::string config = R"({"ios": "0000000a1", "android": "0000000b2"})";
    for (build_profile p : {build_profile::desktop, build_profile::android, build_profile::ios}) {
        SCOPED_TRACE(static_cast<int>(p));
        AdGame t(p, config);
        ASSERT_NE(t.med, nullptr);
        EXPECT_EQ(t.calls("start"), 1);
        EXPECT_EQ(t.med->time_inter, 1);
        EXPECT_EQ(t.med->int_load, 0);
        EXPECT_LE(t.med->timer(5), 30 * 60);  // 30 s, less the frames of the start-up
        EXPECT_GT(t.med->timer(5), 30 * 60 - 40);
        t.cg.step_until([&] { return !t.med->timer_running(5); }, 4000);
        t.cg.step();
        EXPECT_EQ(t.calls("load_interstitial"), p == build_profile::desktop ? 0 : 1);
    }
    AdGame t(build_profile::android, config);
    EXPECT_EQ(ads_app_key(t.g(), true), "0000000a1");
    EXPECT_EQ(ads_app_key(t.g(), false), "0000000b2");
}

// A damaged config starts nothing and says why, once.
TEST(Mediation, ADamagedConfigIsLoggedAndGivesNoKey) {
    for (const char* config : {R"({"android": )", "[1]", R"({"android": 5})"}) {
        SCOPED_TRACE(config);
        AdGame t(build_profile::android, config);
        EXPECT_EQ(ads_app_key(t.g(), false), "");
        EXPECT_TRUE(t.cg.logged("ads_config.json has no text \"android\""));
    }
}

TEST(Mediation, AndroidPacingOffersAfterTheSecondRaceAndRestsBetween) {
    AdGame t(build_profile::android);
    t.load_first();
    t.visit_race_room();
    EXPECT_EQ(t.counter(), 1);
    EXPECT_EQ(t.calls("show_interstitial"), 0);
    t.visit_race_room(false);  // only the garage: not counted
    EXPECT_EQ(t.counter(), 1);
    // A visit that asked for a video, even one that never played, counts for nothing.
    t.go(rm_race_2);
    t.glob().now_in_garage = 0;
    show_reward(t.g());
    t.go(rm_main_menu);
    EXPECT_EQ(t.counter(), 1);
    EXPECT_EQ(t.glob().player_viewed_reward, 0);

    // The second race: shown while the race room ends, not held back by first_inter_timeout.
    t.visit_race_room();
    EXPECT_EQ(t.calls("show_interstitial"), 1);
    EXPECT_EQ(t.counter(), 0);
    EXPECT_EQ(t.inter_shown(), 1);
    t.reply("inter", "show", 1);  // changes nothing
    EXPECT_EQ(t.med->int_load, 1);
    t.reply("inter", "close", 0);  // changes nothing either
    EXPECT_EQ(t.med->time_inter, 1);
    t.reply("inter", "close", 1);
    EXPECT_EQ(t.med->time_inter, 0);
    EXPECT_EQ(t.med->int_load, 0);
    EXPECT_NEAR(t.med->timer(5), 2 * 60, 1);
    EXPECT_NEAR(t.med->timer(10), 29 * 60, 1);

    // Resting: the counter grows and nothing is shown until inter_timeout has passed.
    t.cg.step(121);
    EXPECT_EQ(t.calls("load_interstitial"), 2);
    t.reply("inter", "load", 1);
    t.visit_race_room();
    t.visit_race_room();
    t.visit_race_room();
    EXPECT_EQ(t.counter(), 3);
    EXPECT_EQ(t.calls("show_interstitial"), 1);
    t.cg.step_until([&] { return t.med->time_inter == 1; }, 4000);
    t.visit_race_room(false);  // a garage-only visit still makes the offer
    EXPECT_EQ(t.calls("show_interstitial"), 2);
    EXPECT_EQ(t.counter(), 0);
    EXPECT_EQ(t.inter_shown(), 2);
}

TEST(Mediation, NothingLoadedKeepsAskingAndTheCounterGrows) {
    AdGame t(build_profile::android);
    t.cg.step_until([&] { return t.calls("load_interstitial") > 0; }, 4000);
    t.reply("inter", "load", 0);  // no fill while online: reported, asked again in 15 s
    EXPECT_EQ(t.med->int_load, 0);
    EXPECT_NEAR(t.med->timer(5), 15 * 60, 1);
    t.glob().network_exists = 0;
    t.reply("inter", "load", 0);  // offline: not reported
    int no_fill = 0;
    for (const std::string& e : t.cg.event_texts()) no_fill += e.find("no_fill") != std::string::npos;
    EXPECT_EQ(no_fill, 1);
    t.visit_race_room();
    t.visit_race_room();
    EXPECT_EQ(t.counter(), 2);
    EXPECT_NEAR(t.med->timer(5), 2 * 60, 1);  // the offer asked for a load
    t.visit_race_room();
    EXPECT_EQ(t.counter(), 3);
    EXPECT_EQ(t.calls("show_interstitial"), 0);
    // A failed show counts as closed: sound back, a new load soon, the interval starts.
    t.reply("inter", "show", 0);
    EXPECT_EQ(t.med->time_inter, 0);
    EXPECT_NEAR(t.med->timer(10), 29 * 60, 1);
}

TEST(Mediation, IosOffersAtRoomStartAndFreezesARunningRace) {
    AdGame t(build_profile::ios);
    int prompts = 0;
    std::function<void()> on_continue;
    mediation_state(t.g()).create_press_to_continue = [&](rt::Game&, std::function<void()> fn) {
        ++prompts;
        on_continue = std::move(fn);
    };
    t.load_first();
    t.visit_race_room();
    t.visit_race_room();  // the check waits for the next room's start: the main menu shows it
    EXPECT_EQ(t.calls("show_interstitial"), 1);
    EXPECT_EQ(t.counter(), 0);
    t.reply("inter", "close", 1);

    // Two races while resting: the counter waits at 2 for an interstitial.
    t.visit_race_room();
    t.visit_race_room();
    EXPECT_EQ(t.counter(), 2);
    EXPECT_EQ(t.calls("show_interstitial"), 1);
    t.cg.step_until([&] { return t.med->time_inter == 1; }, 4000);
    t.reply("inter", "load", 1);

    // Entering the race room: shown 15 frames after its start, and a running race then waits
    // behind the continue prompt.
    t.go(rm_race_2);
    EXPECT_EQ(t.counter(), 0);
    EXPECT_EQ(t.calls("show_interstitial"), 1);
    EXPECT_GT(t.med->timer(11), 0);
    t.glob().now_in_garage = 0;
    t.cg.step(15);
    EXPECT_EQ(t.calls("show_interstitial"), 2);
    EXPECT_EQ(prompts, 1);
    ASSERT_TRUE(on_continue);
    on_continue();

    // Leaving the race room for the comics with one ready: the counter clears, nothing shows.
    t.reply("inter", "close", 1);
    t.cg.step_until([&] { return t.med->time_inter == 1; }, 4000);
    t.reply("inter", "load", 1);
    t.glob().now_in_garage = 1;  // back to the garage before leaving: not counted
    t.go(rm_main_menu);
    t.visit_race_room();
    EXPECT_EQ(t.counter(), 1);
    t.go(rm_race_2);
    t.glob().now_in_garage = 0;
    t.go(rm_comics);
    EXPECT_EQ(t.counter(), 0);
    t.cg.step(20);
    EXPECT_EQ(t.calls("show_interstitial"), 2);
}

TEST(Mediation, AScriptedRewardIsGrantedExactlyOnce) {
    AdGame t(build_profile::android);
    int restored = 0;
    mediation_state(t.g()).restore_text_pages = [&](rt::Game&) { ++restored; };
    t.go(rm_race_2);
    reward_button* b = t.g().create<reward_button>();
    t.g().create<reward_button>()->destroy();  // a button gone before the reply grants nothing
    EXPECT_FALSE(reward_loaded_check(t.g()));
    t.ads->set_reward_ready(true);
    EXPECT_TRUE(reward_loaded_check(t.g()));
    show_reward(t.g());
    EXPECT_EQ(t.calls("show_reward"), 1);
    EXPECT_EQ(t.glob().player_viewed_reward, 1);
    t.reply("reward", "show", 1);
    t.reply("reward", "congrat", 1);
    t.reply("reward", "click", 1);
    t.reply("reward", "close", 1);
    t.cg.step(5);
    EXPECT_EQ(b->grants, 1);
    EXPECT_EQ(t.glob().gameProgress.get("ads_reward_counter").num(), 1);
    EXPECT_EQ(restored, 1);
    EXPECT_TRUE(t.cg.logged("reward congrat"));
    EXPECT_TRUE(t.cg.logged("reward close"));
    // Another service's reply, or one without a map, is not the advertising service's.
    rt::ValueMap other{{"id", "remote_config"}, {"type", "reward"}, {"action", "close"}, {"sta", 1}};
    t.g().post_async(rt::AsyncKind::social, rt::Value(other));
    t.g().post_async(rt::AsyncKind::social, rt::Value());
    t.cg.step(2);
    EXPECT_EQ(t.glob().gameProgress.get("ads_reward_counter").num(), 1);
}

TEST(Mediation, DesktopAnswersRewardReadyFromTheServiceOrKeyNineForADeveloper) {
    AdGame t(build_profile::desktop);
    EXPECT_FALSE(reward_loaded_check(t.g()));
    t.med->on_key_press('9');
    EXPECT_FALSE(reward_loaded_check(t.g()));  // a player's desktop run: no free rewards
    t.glob().developer = true;
    EXPECT_TRUE(reward_loaded_check(t.g()));
    EXPECT_TRUE(reward_without_video(t.g()));  // the developer's key grants at once
    t.ads->set_reward_ready(true);
    EXPECT_TRUE(reward_without_video(t.g()));
    t.med->on_key_release('9');
    t.glob().developer = false;
    EXPECT_TRUE(reward_loaded_check(t.g()));
    EXPECT_FALSE(reward_without_video(t.g()));
}

TEST(Mediation, RatingPromptEveryThirdSessionAfterTheBenchmark) {
    fs::path bundle = real_bundle(), save = temp_dir("save");
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE(session);
        CoreGame cg(bundle, save, AdGame::def(build_profile::android));
        cg.start();
        cg.step_until([&] { return cg.g().room() != rm_start; });
        cg.glob().gameProgress["show_comics"] = 1;
        save_setting(cg.g());
        const rt::PlatformCalls* p = cg.g().service<rt::PlatformCalls>();
        quiet_bench* bench = session == 3 ? cg.g().create<quiet_bench>() : nullptr;
        cg.step(40);
        EXPECT_EQ(p->rating_prompts(), 0);  // not due, or held while the benchmark runs
        if (!bench) continue;
        EXPECT_EQ(cg.g().room(), rm_main_menu);
        bench->destroy();
        cg.step(16);
        EXPECT_EQ(p->rating_prompts(), 1);
    }
}

}  // namespace
