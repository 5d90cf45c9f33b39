/*
 * Feeds argument lists to app::parse_options and checks both halves of its result, the filled
 * options and an error text that is empty on success. A long valid command line comes first, then
 * malformed values, then flags whose value is missing. The last test follows a --lang value on
 * into get_lang.
 */
#include "app/options.h"
#include "localisation/language.h"

#include <gtest/gtest.h>

namespace {

app::ParseResult parse(std::vector<std::string> a) { return app::parse_options(a); }

TEST(Options, ReadsEveryFlag) {
    auto r = parse({"--headless", "--profile", "android", "--fps", "45.5", "--frames", "300",
                    "--seed", "7", "--data", "d", "--save", "s", "--room", "4", "--level", "12",
                    "--input", "in.txt", "--record", "rec.txt", "--screenshot", "10:a.png",
                    "--screenshot", "20:b.png", "--dump", "300:out.json", "--size", "1280x720",
                    "--log", "l.txt", "--lang", "ru", "--world-scale", "2", "--dev", "--unpaced"});
    // This one stops the test on failure, since the optional values below are dereferenced without
    // a check.
    ASSERT_EQ(r.error, "");
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.profile, app::Profile::android);
    EXPECT_EQ(*o.fps, 45.5);
    EXPECT_EQ(*o.frames, 300);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.data_dir, "d");
    EXPECT_EQ(o.save_dir, "s");
    EXPECT_EQ(*o.room, 4);
    EXPECT_EQ(*o.level, 12);
    ASSERT_EQ(o.screenshots.size(), 2u);
    // A repeated flag adds an entry in the order given: "20:b.png" comes second and splits at the
    // colon into frame 20 and path b.png.
    EXPECT_EQ(o.screenshots[1].frame, 20);
    EXPECT_EQ(o.screenshots[1].path, "b.png");
    ASSERT_EQ(o.dumps.size(), 1u);
    EXPECT_EQ(o.dumps[0].path, "out.json");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.lang, "ru");
    EXPECT_EQ(*o.world_scale, 2);
    EXPECT_FALSE(parse({}).options.world_scale);  // unset: the driver decides
    EXPECT_TRUE(o.dev);
    EXPECT_FALSE(parse({}).options.dev);  // a player's run has no developer keys
    EXPECT_TRUE(o.unpaced);
    EXPECT_FALSE(parse({}).options.unpaced);  // a player's window keeps the frame rate
}

TEST(Options, BadFlagsGiveOneLineErrors) {
    // Each list must fail by itself: an unknown name, a missing value, a number out of range, a
    // stray blank or sign, or half of a pair. Level 300 is refused where 12 passed above, and
    // "12:" has a frame but no path.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},          {"--fps"},           {"--fps", "0"},        {"--fps", "abc"},
        {"--frames", "-1"},   {"--profile", "wii"}, {"--dump", "300"},     {"--dump", "0:x.json"},
        {"--dump", "12:"},    {"--size", "12x"},    {"--size", "100000x5"}, {"--room", "x"},
        {"--level", "300"},   {"--seed", "1.5"},    {"--input"},
        {"--frames", " 5"},   {"--frames", "+5"},   {"--frames", "5 "},    {"--room", " 4"},
        {"--fps", " 30"},     {"--lang", "xx"},     {"--lang", "12"},      {"--lang", "e"},
        {"--lang", "en_"},    {"--size", " 64x64"}, {"--world-scale", "0"}, {"--world-scale", "5"},
        {"--world-scale"},
    };
    for (const auto& args : bad) {
        auto r = app::parse_options(args);
        EXPECT_FALSE(r.error.empty()) << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// A flag without its value names itself and leaves the next flag alone.
TEST(Options, AMissingValueIsNamedAndDoesNotSwallowTheNextFlag) {
    const std::vector<std::vector<std::string>> cases = {
        {"--profile", "--save", "D"}, {"--save", "--headless"}, {"--frames", "--seed", "3"},
        {"--lang", "--headless"},     {"--dump", "--frames", "4"},
    };
    for (const auto& args : cases) {
        auto r = parse(args);
        // rfind with start 0 can match only at the very front, so the message has to begin with
        // the flag, as in "--profile lacks its value".
        EXPECT_EQ(r.error.rfind(args[0] + " lacks its value", 0), 0u) << r.error;
    }
}

// --lang takes a locale as the system writes it and hands it on as given; the game reads its
// language from it as from the device's own.
TEST(Options, LocalesAsTheSystemGivesThem) {
    const struct {
        const char* given;
        const char* language;
    } cases[] = {{"en", "en"}, {"pt_BR", "pt"}, {"zh-Hans", "zh"}, {"de_DE.UTF-8", "de"}, {"in", "id"}, {"JA", "ja"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        auto r = parse({"--lang", c.given});
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.options.lang, c.given);
        // Region, script and encoding fall away and case is ignored: "de_DE.UTF-8" gives de and
        // "JA" gives ja, while the older code "in" becomes id.
        EXPECT_EQ(get_lang(r.options.lang), c.language);
    }
}

}  // namespace
