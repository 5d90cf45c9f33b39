// send_event's path and console forms, and what metrica_controller reports.
#include "core/analytics.h"
#include "fixture.h"
#include "runtime/gfx/recording_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace core_test;

namespace {

// Events are checked as text: first the pure helpers that build the JSON path and the console
// line, then send_event through a running CoreGame, then what metrica_controller sends while rooms
// change, time passes and adverts are counted. The game tests read cg.event_texts(), where an
// entry is the event name followed by its path, in sending order. Order is part of what is
// checked, so the filtering helper keeps it. The room and heartbeat tests first step until
// rm_comics, because the start room leaves by itself.
TEST(SendEvent, ParametersNestIntoOnePath) {
    EXPECT_EQ(event_path_json({}), "");
    // The last parameter becomes the value and those before it become nested keys; a lone
    // parameter is a key with an empty value.
    EXPECT_EQ(event_path_json({"p1"}), R"({"p1":""})");
    EXPECT_EQ(event_path_json({"race", "level_3"}), R"({"race":"level_3"})");
    EXPECT_EQ(event_path_json({"race", "level_3", "enter"}), R"({"race":{"level_3":"enter"}})");
    EXPECT_EQ(event_path_json({"a", "b", "c", "d", "e"}), R"({"a":{"b":{"c":{"d":"e"}}}})");
    EXPECT_EQ(event_path_json({"say \"hi\"", "x"}), R"({"say \"hi\"":"x"})");
    EXPECT_EQ(event_param_text(3), "3");
    EXPECT_EQ(event_param_text(2.5), "2.50");
    // An int gets no decimals and a fraction gets two. -0.125 is exact in binary, so it is a true
    // tie, and the expected text holds the rounding to the even digit: -0.12, not -0.13.
    EXPECT_EQ(event_param_text(-0.125), "-0.12");
    EXPECT_EQ(event_param_text("level_1"), "level_1");
}

TEST(SendEvent, DesktopConsoleLines) {
    EXPECT_EQ(event_console_line("session", {}), "$$session");
    EXPECT_EQ(event_console_line("e", {"a"}), "$$ e: a");
    EXPECT_EQ(event_console_line("e", {"a", "b"}), "$$ e->a: b");
    // Only the form with three parameters has two spaces after the colon, and the log check in the
    // next test relies on the same spacing.
    EXPECT_EQ(event_console_line("e", {"a", "b", "c"}), "$$ e->a->b:  c");
    EXPECT_EQ(event_console_line("e", {"a", "b", "c", "d"}), "$$ e->a->b->c: d");
    EXPECT_EQ(event_console_line("e", {"a", "b", "c", "d", "f"}), "$$ e->a->b->c->d: f");
}

TEST(SendEvent, ReachesTheServiceAndMoreThanFiveParametersReportNothing) {
    CoreGame cg(temp_dir("bundle"), temp_dir("save"));
    send_event(cg.g(), "other", {"race", "level_2", "enter"});
    send_event(cg.g(), "bare");
    // Six is one over the limit. The exact list below shows that no shortened event is sent in its
    // place, and the log check that no console line is written either.
    send_event(cg.g(), "too_many", {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(cg.event_texts(), (std::vector<std::string>{R"(other {"race":{"level_2":"enter"}})", "bare"}));
    EXPECT_TRUE(cg.logged("$$ other->race->level_2:  enter"));
    EXPECT_FALSE(cg.logged("too_many"));
}

// rfind with start 0 can match only at the very beginning, so this is a starts-with test that does
// not scan the whole string. The order of the matches is kept, which lets callers index the
// result.
std::vector<std::string> with_prefix(const std::vector<std::string>& all, const std::string& p) {
    std::vector<std::string> out;
    for (const std::string& e : all)
        if (e.rfind(p, 0) == 0) out.push_back(e);
    return out;
}

// A desktop run through the start-up into the comics room and on into the race room twice.
TEST(Metrica, RoomFunnelUserFlowAndFirstVisits) {
    // Both games below share these folders. The inner scope ends the first game before the second
    // one opens the same save.
    fs::path bundle = real_bundle(), save = temp_dir("save");
    {
        CoreGame cg(bundle, save);
        cg.start();
        cg.step_until([&] { return cg.g().room() == rm_comics; });
        // Without effects the comic keeps to its page times and stays on screen.
        cg.glob().gameProgress["effect_on"] = 0;
        // A room change needs its own step to happen. Leaving the start room and then making two
        // round trips gives 1 + 2 x 2 = 5 departures, which is the number of user_flow events
        // expected below.
        for (int i = 0; i < 2; ++i) {
            cg.g().goto_room(rm_race_2);
            cg.step();
            cg.g().goto_room(rm_comics);
            cg.step();
        }
        const auto ev = cg.event_texts();
        EXPECT_EQ(with_prefix(ev, "session_numb"), (std::vector<std::string>{R"(session_numb {"1":""})"}));
        // The comics room is entered three times and the race room twice, yet each is reported
        // once, in the order of the first visits.
        EXPECT_EQ(with_prefix(ev, "discovered"),
                  (std::vector<std::string>{R"(discovered {"rm_start":""})", R"(discovered {"rm_comics":""})",
                                            R"(discovered {"rm_race_2":""})"}));
        const auto funnel = with_prefix(ev, "funnel");
        // The funnel and user_flow name the race room rm_race, while discovered keeps the full
        // rm_race_2.
        EXPECT_EQ(std::count(funnel.begin(), funnel.end(), R"(funnel {"rm_race":{"enter":"1"}})"), 2);
        EXPECT_EQ(funnel.front(), R"(funnel {"rm_start":{"enter":"0"}})");
        // Started tens of seconds in the room: the start room lasted 30 frames, the others 1.
        const auto flow = with_prefix(ev, "user_flow");
        ASSERT_EQ(flow.size(), 5u);
        // The second key numbers the room visits 1, 2, 3 as they end, and the innermost value is
        // the time spent there.
        EXPECT_EQ(flow[0], R"(user_flow {"1":{"1":{"rm_start":"1"}}})");
        EXPECT_EQ(flow[1], R"(user_flow {"1":{"2":{"rm_comics":"1"}}})");
        EXPECT_EQ(flow[2], R"(user_flow {"1":{"3":{"rm_race":"1"}}})");
        // user_flow comes before the end of the funnel.
        const auto end = std::find(ev.begin(), ev.end(), R"(funnel {"rm_start":{"end":"1"}})");
        // This must stop the test when nothing is found: one step back from ev.end() would be the
        // last event, not the neighbour of the funnel's end.
        ASSERT_NE(end, ev.end());
        EXPECT_EQ(*(end - 1), flow[0]);
    }
    CoreGame again(bundle, save);
    again.start();
    again.step(40);
    EXPECT_EQ(with_prefix(again.event_texts(), "discovered").size(), 3u) << "no room is new the second time";
}

TEST(Metrica, HeartbeatEveryTenSeconds) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.start();
    cg.step_until([&] { return cg.g().room() == rm_comics; });
    // Without effects the comic keeps to its page times and stays on screen.
    cg.glob().gameProgress["effect_on"] = 0;
    cg.step(901);  // just under 30 s, nearly all at the comic's 30 fps: two beats
    const auto ev = cg.event_texts();
    std::vector<std::string> beats;
    // A beat is a bare session event with the counter right behind it, so the pair is matched by
    // position. The bound is written i + 1 < size because size() - 1 would wrap around on an empty
    // list.
    for (std::size_t i = 0; i + 1 < ev.size(); ++i)
        if (ev[i] == "session") beats.push_back(ev[i + 1]);
    EXPECT_EQ(beats, (std::vector<std::string>{R"(10_counter {"rm_comics":""})", R"(10_counter {"rm_comics":""})"}));
}

TEST(Metrica, AdvertCounts) {
    CoreGame cg(real_bundle(), temp_dir("save"));
    cg.start();
    metrica_controller* m = cg.g().first<metrica_controller>();
    ASSERT_NE(m, nullptr);
    // The before and after calls send two events each, a running number and then "tick". Adverts
    // of the two kinds are numbered apart, so the first before_inter is 1 again. The single
    // after_inter reports 2, the number reached by before_inter, rather than a count of its own;
    // no_fill sends one event with its argument and no tick.
    m->before_reward();
    m->after_reward();
    m->before_inter();
    m->before_inter();
    m->after_inter();
    m->no_fill("reward");
    const auto ads = with_prefix(cg.event_texts(), "ads_counter");
    EXPECT_EQ(ads, (std::vector<std::string>{
                       R"(ads_counter {"before_reward":"1"})", R"(ads_counter {"before_reward":"tick"})",
                       R"(ads_counter {"after_reward":"1"})", R"(ads_counter {"after_reward":"tick"})",
                       R"(ads_counter {"before_inter":"1"})", R"(ads_counter {"before_inter":"tick"})",
                       R"(ads_counter {"before_inter":"2"})", R"(ads_counter {"before_inter":"tick"})",
                       R"(ads_counter {"after_inter":"2"})", R"(ads_counter {"after_inter":"tick"})",
                       R"(ads_counter {"no_fill":"reward"})"}));
}

TEST(Metrica, OnPhonesTheStartRoomEndsWithoutAnEnter) {
    GameDef def;
    def.profile = build_profile::ios;
    CoreGame cg(real_bundle(), temp_dir("save"), def);
    // Let the logo play: the objects come once its animation ends.
    cg.g().attach<rt::Renderer>(std::make_unique<rt::RecordingRenderer>());
    cg.start();
    cg.step_until([&] { return cg.g().room() == rm_comics; });
    const auto ev = cg.event_texts();
    // The prefix stops in the middle of the JSON on purpose, so an enter with any value would be
    // caught.
    EXPECT_TRUE(with_prefix(ev, R"(funnel {"rm_start":{"enter")").empty());
    const auto flow = with_prefix(ev, "user_flow");
    ASSERT_FALSE(flow.empty());
    // Here the visit numbers start at 0, where the desktop run starts at 1. The time is left out
    // of the comparison because it depends on how long the logo plays.
    EXPECT_EQ(flow[0].find(R"(user_flow {"1":{"0":{"rm_start")"), 0u);
}

}  // namespace
