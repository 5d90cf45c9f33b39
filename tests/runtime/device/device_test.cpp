/*
 * Checks the services that stand between the game and the device: language, message boxes,
 * clipboard, dates, random numbers, analytics, platform calls and haptics. The plain tests build
 * one object directly with a log they can search. The fixture tests set def, call start, which
 * builds the game from it, and then fetch a service and run frames. Time in these games passes by
 * frames, so delays and time stamps come out as exact numbers. Much of what is checked is a log
 * line or a reply, since a headless run has no real device to look at.
 */
#include "runtime/data/json.h"
#include "runtime/device/datetime.h"
#include "runtime/device/haptics.h"
#include "service_fixture.h"

#include <cstdlib>
#include <sstream>

namespace {

using dt::ServiceFixture;

// A region or encoding after the language is dropped, and capitals become small letters. The
// three-letter "fil" is cut to "fi", while a whole word such as "english" gives nothing. "C" and
// "POSIX" name no language, so they give an empty code too.
TEST(Language, TwoLetterCodeFromALocaleName) {
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {
        {"pt_BR.UTF-8", "pt"}, {"de-AT", "de"}, {"EN", "en"}, {"ru", "ru"}, {"fil_PH", "fi"},
        {"in", "in"},          {"C", ""},       {"POSIX", ""}, {"", ""},     {"x", ""},
        {"C.UTF-8", ""},       {"english", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::language_from_locale(c.locale), c.code) << c.locale;
}

TEST(Language, TheFlagOverridesTheOsLanguage) {
    rt::Log log;
    testing_support::LogLines lines;
    lines.attach(log);
    EXPECT_EQ(rt::Device({.language = "ja"}, log).language(), "ja");
    EXPECT_EQ(rt::Device({.language = "pt_BR"}, log).language(), "pt");

    const char* old = std::getenv("LANGUAGE");
    // Copied because the pointer from getenv may no longer be good after setenv changes the
    // variable.
    const std::string saved = old ? old : "";
    setenv("LANGUAGE", "tr_TR", 1);
    // Digits are no language code, so the flag is reported and the language of the system is used
    // in its place.
    const std::string from_os = rt::Device({.language = "1234"}, log).language();
    // Put back before anything is checked, as the environment belongs to the whole process and
    // later tests would otherwise run in Turkish. A variable that was not set has to be removed,
    // since an empty one is not the same.
    if (old) setenv("LANGUAGE", saved.c_str(), 1);
    else unsetenv("LANGUAGE");
    EXPECT_EQ(from_os, "tr");
    EXPECT_TRUE(lines.contains("--lang 1234 is not a language code"));
}

TEST(Device, HeadlessBoxesAreLoggedAndTheClipboardIsPrivate) {
    rt::Log log;
    testing_support::LogLines lines;
    lines.attach(log);
    rt::Device d({.os = rt::OsType::android, .desktop = false, .headless = true, .language = "en"}, log);
    EXPECT_EQ(d.os(), rt::OsType::android);
    EXPECT_FALSE(d.desktop());
    d.message_box("", "DEBUG MODE ON");
    EXPECT_TRUE(lines.contains("message box: : DEBUG MODE ON"));
    d.notice("sprite load error: comics_1.png");
    EXPECT_EQ(d.notices().back(), "sprite load error: comics_1.png");
    for (int i = 0; i < 40; ++i) d.notice(std::string("n").append(std::to_string(i)));
    // 41 notices were given in all. The list stops at 32 and the newest is still at the back, so
    // older ones make room.
    EXPECT_EQ(d.notices().size(), 32u);
    EXPECT_EQ(d.notices().back(), "n39");

    EXPECT_EQ(d.clipboard_text(), "");
    d.set_clipboard_text("{\"money\":5}");
    EXPECT_EQ(d.clipboard_text(), "{\"money\":5}");

    EXPECT_TRUE(d.network_reachable());
    d.set_network_reachable(false);
    EXPECT_FALSE(d.network_reachable());
    EXPECT_FALSE(d.power_save_allowed());
    d.set_power_save(true);
    EXPECT_TRUE(d.power_save_allowed());
}

TEST(DateTime, SimulatedTimeGivesARepeatableDate) {
    rt::Clock clock;
    clock.set_simulated(true);
    EXPECT_EQ(rt::format_datetime(rt::local_datetime(clock)), "2024-01-01 00:00:00");
    // The simulated calendar starts on a Monday, which is day 1.
    EXPECT_EQ(rt::local_datetime(clock).weekday, 1);
    for (int i = 0; i < 60 * 61 + 30; ++i) clock.advance_frame(1);  // 1 h 1 min 30 s
    EXPECT_EQ(rt::format_datetime(rt::local_datetime(clock)), "2024-01-01 01:01:30");

    rt::Clock real;
    const rt::DateTime t = rt::local_datetime(real);
    // The real clock cannot be compared with a fixed date, so only the ranges are checked.
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
}

TEST(Random, AFixedSeedSurvivesTheGamesOwnRandomize) {
    rt::Random a, b;
    // fix_seed and set_seed start the same sequence from the same number. The difference is in
    // randomize, which leaves a fixed seed alone and replaces one that was merely set, as the
    // second pair shows.
    a.fix_seed(42);
    b.set_seed(42);
    a.randomize();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next_u64(), b.next_u64());
    rt::Random c;
    c.set_seed(42);
    c.randomize();
    rt::Random d;
    d.set_seed(42);
    EXPECT_NE(c.next_u64(), d.next_u64());

    std::vector<int> items{1, 2, 3, 4, 5, 6};
    rt::Random r(7);
    for (int i = 0; i < 200; ++i) {
        // The bounds are given the wrong way round on purpose: they are put in order, and both
        // ends can come up.
        const long long v = r.integer(3, -2);
        EXPECT_TRUE(v >= -2 && v <= 3);
        const double x = r.real(1, 2);
        EXPECT_TRUE(x >= 1 && x < 2);
        const int& pick = r.choose(items);
        EXPECT_TRUE(pick >= 1 && pick <= 6);
    }
    r.shuffle(items);
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    // Sorting the shuffled list must give back the original numbers, so none was lost or doubled.
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ServiceFixture, AnalyticsWritesOneJsonLinePerEvent) {
    def.analytics_echo = true;
    start();
    auto* a = game.service<rt::Analytics>();
    ASSERT_NE(a, nullptr);
    a->send("new_session");
    // 30 frames at 30 fps make one second, which is the 1000 ms expected in the second event.
    frames(30);
    a->send("funnel", R"({"rm_race":{"enter":"1"}})");
    // Text that does not parse as JSON is kept as plain text under "params_text", so one bad event
    // cannot spoil its line in the file.
    a->send("odd", "not json");
    EXPECT_EQ(a->sent(), 3u);

    // Each line is parsed by itself, so a line break inside an event would show up here as a parse
    // failure.
    std::istringstream in(testing_support::read_bytes(dir / "save" / "analytics.jsonl"));
    std::vector<rt::Value> events;
    for (std::string line; std::getline(in, line);) {
        rt::JsonResult j = rt::json_read(line);
        ASSERT_TRUE(j) << line;
        events.push_back(*j.value);
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].get("event").text(), "new_session");
    EXPECT_TRUE(events[0].get("params").is_none());
    EXPECT_EQ(events[1].get("ms").num(), 1000);
    EXPECT_EQ(events[1].get("params").get("rm_race").get("enter").text(), "1");
    EXPECT_EQ(events[2].get("params_text").text(), "not json");
    EXPECT_TRUE(lines.contains("analytics: funnel {\"rm_race\":{\"enter\":\"1\"}}"));
}

TEST_F(ServiceFixture, AnalyticsEchoesOnlyOnTheDesktop) {
    def.device.desktop = false;
    start();
    game.service<rt::Analytics>()->send("session");
    EXPECT_FALSE(lines.contains("analytics:"));
    // Without the desktop just the echo in the log is left out; the event is still written to the
    // file.
    EXPECT_TRUE(std::filesystem::exists(dir / "save" / "analytics.jsonl"));
}

TEST_F(ServiceFixture, AndroidBundleCopyRepliesAfterTheStart) {
    def.device.os = rt::OsType::android;
    def.assets_copy_frames = 5;
    start();
    frames(10);
    // The copy takes 5 frames and 10 are run, so a reply that was sent again would be seen.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text(), "assets_copy");
    EXPECT_EQ(replies[0].kind, rt::AsyncKind::system);
    EXPECT_EQ(replies[0].frame, 5u);
}

TEST_F(ServiceFixture, DesktopHasNoBundleCopyAndOnlyLogsPlatformCalls) {
    start();
    auto* p = game.service<rt::PlatformCalls>();
    ASSERT_NE(p, nullptr);
    frames(30);
    EXPECT_TRUE(replies.empty());
    p->rating_prompt();
    // The prompt is counted even where there is no store to show it.
    EXPECT_EQ(p->rating_prompts(), 1);
    EXPECT_TRUE(lines.contains("app-rating prompt (no store)"));
    p->ios_startup();
    // The call is accepted on the desktop but has no effect there.
    EXPECT_FALSE(p->ios_started());
}

TEST_F(ServiceFixture, IosStartupCallIsTaken) {
    def.device.os = rt::OsType::ios;
    start();
    game.service<rt::PlatformCalls>()->ios_startup();
    EXPECT_TRUE(game.service<rt::PlatformCalls>()->ios_started());
    game.service<rt::PlatformCalls>()->rating_prompt();
    EXPECT_TRUE(lines.contains("app-rating prompt (iOS store)"));
}

TEST_F(ServiceFixture, HapticPulsesAreCountedAndLoggedPerBurst) {
    start();
    auto* h = game.service<rt::Haptics>();
    ASSERT_NE(h, nullptr);
    h->start();
    EXPECT_FALSE(h->has_rumble());  // headless: no devices touched
    // The pulses are 2 frames apart, close enough to count as one burst.
    for (int i = 0; i < 20; ++i) {
        h->vibrate(20);
        frames(2);
    }
    // Two seconds of quiet end the burst, so the next pulse opens a new one.
    frames(60);
    h->vibrate(20);
    EXPECT_EQ(h->pulses(), 21u);
    // 21 pulses give two lines, one for the start of each burst.
    EXPECT_EQ(lines.count("haptics: vibrate 20"), 2);
    EXPECT_TRUE(lines.contains("20 pulses in that burst"));
}

}  // namespace
