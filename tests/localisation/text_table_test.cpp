/*
 * Checks how a text table is built from JSON and what a lookup answers when an entry is absent or
 * refused. Many tests add a "languages" object to the small index, load it under a made-up file
 * name, and then look at both the log and get_text. The folder tests do the same with one file per
 * language. Problems show only as log lines and default texts, so a LogCapture is set up before
 * the load.
 */
#include "support/temp_dir.h"
#include "localisation/text_table_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using loct::LogCapture;

namespace {

struct Lookup {
    const char* key;
    const char* lang;
    const char* want;
};

// An entry of the language wins, even an empty one. Without one, the key's coverage set decides
// between the English text and the empty text. A key the table does not hold gives the fixed
// fallback text in any language.
TEST(TextTable, LookupFollowsEntriesThenDefault) {
    LogCapture cap;
    const TextTable t = loct::make_small_text_table(cap.log);
    // A line here would mean that the fixture itself holds a bad entry, and the cases below would
    // then test defaults where they mean to test entries.
    ASSERT_TRUE(cap.lines.empty()) << cap.all();
    // Keys are compared exactly as well: a space is not an underscore, and "repair_caps" is not
    // "repair_CAPS".
    const Lookup cases[] = {
        {"sound", "ru", "Звук"},
        {"sound", "en", "Sound"},   // full set: English is the default, not an entry
        {"sound", "he", "Sound"},   // a code the table does not know
        {"sound", "ru_RU", "Sound"},  // codes are compared whole
        {"sound", "", "Sound"},
        {"body_car", "uk", "Body"},  // the selectable set has no "uk"
        {"body_car", "de", "Karosserie"},
        {"wheels_upgrage", "en", "Wheels Upgrade"},  // no "en" entry, English by default
        {"intro_0_0", "zh", ""},     // intro keys default to the empty text
        {"intro_0_0", "es", ""},     // an explicit empty entry
        {"intro_0_0", "en", "Hi, partner!"},
        {"intro_0_0", "de", "Hallo, Partner!"},
        {"dots", "ar", "..."},
        {"empty", "de", ""},
        {"langs_name", "en", "English"},
        {"langs_name", "th", "Română"},
        {"robot_car open_1", "ru", "Та-да!"},
        {"robot_car_open_1", "ru", "String name not finded!"},
        {"repair_caps", "en", "String name not finded!"},
        {"REPAIR_CAPS", "de", "String name not finded!"},
        {"", "en", "String name not finded!"},
        {"add_seconds", "de", "+_ SEK."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_text(t, c.key, c.lang), c.want) << c.key << " in \"" << c.lang << "\"";
    // The name of a language is its own "langs_name" entry.
    EXPECT_EQ(language_name(t, "zh"), "汉语");
}

// A broken entry is left out and logged with its file; the key still answers with its default.
struct BadEntry {
    const char* name;
    const char* ru_entries;  // the "ru" object
    const char* logged;      // part of the expected log line
    const char* key;
    const char* want;        // get_text(key, "ru") afterwards
};

TEST(TextTable, BadEntriesAreLoggedAndFallBack) {
    // "_" and "#" are counted and must match the English text: "+_ SEC." holds one "_", so both
    // "+10 СЕК." and "+_ _" are refused. Two rows keep a Russian text: an unknown key does no harm
    // to the good one beside it, and of a key given twice the later text is used.
    const BadEntry cases[] = {
        {"unknown key", R"({"sound": "Звук", "sond": "Звук"})", "unknown key \"sond\"", "sound", "Звук"},
        {"outside its set", R"({"dots": "…"})", "\"ru\" is not in its coverage set \"fixed\"", "dots", "..."},
        {"placeholder lost", R"({"add_seconds": "+10 СЕК."})", "holds 0 \"_\" where English holds 1", "add_seconds",
         "+_ SEC."},
        {"placeholder doubled", R"({"add_seconds": "+_ _"})", "holds 2 \"_\"", "add_seconds", "+_ SEC."},
        {"breaks lost", R"({"nitro_upgrade": "Нитро: - раз - два #- три"})", "holds 1 \"#\" where English holds 3",
         "nitro_upgrade", "Boost: #- one #- two #- three"},
        {"stray break mark", R"({"sound": "Зв#ук"})", "holds 1 \"#\" where English holds 0", "sound", "Sound"},
        {"literal line break", R"({"sound": "Зв\nук"})", "literal line break", "sound", "Sound"},
        {"not a string", R"({"sound": 5})", "must be a string", "sound", "Sound"},
        {"given twice", R"({"sound": "Звук1", "sound": "Звук2"})", "\"sound\" given twice", "sound", "Звук2"},
    };
    for (const auto& c : cases) {
        std::string json = loct::kSmallIndex;
        // Cutting the index's last brace leaves its object open, so "languages" can follow as one
        // more member. The two braces added at the end close "languages" and the whole text.
        json.erase(json.rfind('}'));
        json += std::string(", \"languages\": {\"ru\": ") + c.ru_entries + "}}";
        // A new capture for each case, so a line logged by one cannot satisfy the next.
        LogCapture cap;
        const TextTable t = text_table_from_json(json, cap.log, "bad.json");
        // Only a part is looked for, because the languages and keys this short text leaves out add
        // lines of their own.
        EXPECT_TRUE(cap.has(c.logged)) << c.name << "\n" << cap.all();
        EXPECT_TRUE(cap.has("bad.json: languages.ru")) << c.name << "\n" << cap.all();
        EXPECT_EQ(get_text(t, c.key, "ru"), c.want) << c.name;
    }
}

// Texts are kept as plain letters, without shaping or direction control. An entry that brings
// either is refused, and the English text is shown in its place.
TEST(TextTable, RightToLeftTextsAreStoredAsBaseLetters) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"\xEF\xBA\x8D\xEF\xBB\x9F", "presentation forms"},  // U+FE8D U+FEDF: pre-shaped Arabic
        {"\xE2\x80\x8F" "الصوت", "direction mark"},            // U+200F RIGHT-TO-LEFT MARK
        {"\xE2\x80\xAB" "الصوت", "direction mark"},            // U+202B embedding
    };
    for (const auto& c : cases) {
        std::string json = loct::kSmallIndex;
        json.erase(json.rfind('}'));
        json += std::string(", \"languages\": {\"ar\": {\"sound\": \"") + c.text + "\"}}}";
        LogCapture cap;
        const TextTable t = text_table_from_json(json, cap.log, "ar.json");
        EXPECT_TRUE(cap.has(c.logged)) << cap.all();
        EXPECT_EQ(get_text(t, "sound", "ar"), "Sound");
    }
    // The zero-width non-joiner is part of Persian words and passes.
    LogCapture cap;
    std::string json = loct::kSmallIndex;
    json.erase(json.rfind('}'));
    const TextTable t = text_table_from_json(
        json + R"(, "languages": {"ar": {"sound": "می‌خواهم"}}})", cap.log, "x.json");
    // The log is not empty here, since "ar" lacks its other keys; only a complaint about "sound"
    // would be wrong.
    EXPECT_FALSE(cap.has("key \"sound\"")) << cap.all();
    EXPECT_EQ(get_text(t, "sound", "ar"), "می‌خواهم");
}

TEST(TextTable, MissingEntriesAreReportedPerLanguage) {
    std::string json = loct::kSmallIndex;
    json.erase(json.rfind('}'));
    LogCapture cap;
    // The full set has six keys and "zh" gives one of them, which leaves five. The other sets do
    // not list "zh", so their keys are not counted as missing.
    const TextTable t = text_table_from_json(json + R"(, "languages": {"zh": {"sound": "声音"}}})", cap.log, "m.json");
    // zh lacks five full-set keys; ar, de, ru, ... have no file at all.
    EXPECT_TRUE(cap.has("m.json: languages.zh: 5 keys have no \"zh\" text")) << cap.all();
    // A language without any entries is reported under the name of the file it would have.
    EXPECT_TRUE(cap.has("ru.json: ")) << cap.all();
    EXPECT_EQ(get_text(t, "sound", "zh"), "声音");
    EXPECT_EQ(get_text(t, "repair_CAPS", "zh"), "REPAIR");
}

// Text cut short, an array at the top and an object without "coverage" are all fatal to the load:
// no key survives, so even an English lookup gives the fallback text.
TEST(TextTable, BadIndexLeavesAnEmptyTable) {
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {"{\"coverage\": {", "not valid JSON"},
        {"[1, 2]", "needs the objects \"coverage\" and \"keys\""},
        {"{\"keys\": {}}", "needs the objects"},
    };
    for (const auto& c : cases) {
        LogCapture cap;
        const TextTable t = text_table_from_json(c.json, cap.log, "en.json");
        EXPECT_TRUE(cap.has("en.json: ")) << cap.all();
        EXPECT_TRUE(cap.has(c.logged)) << cap.all();
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(get_text(t, "sound", "en"), "String name not finded!");
    }
}

TEST(TextTable, IndexProblemsKeepTheRest) {
    LogCapture cap;
    // Good entries stand beside several kinds of fault: malformed codes, a set that is no object,
    // a set name nobody defines, a key without text and a language no set lists. The key "a" has
    // to come through with its German text.
    const TextTable t = text_table_from_json(R"({
      "coverage": {"full": {"codes": ["de", "DE", "deu"], "default": "english"}, "bad": 3},
      "keys": {
        "a": {"set": "full", "text": "A"},
        "b": {"set": "nope", "text": "B"},
        "c": {"set": "full"},
        "d": {"set": "bad", "text": "D"}
      },
      "languages": {"de": {"a": "Ä", "b": "Ö"}, "xx": {"a": "?"}}
    })", cap.log, "en.json");
    EXPECT_TRUE(cap.has("\"DE\" is not a two-letter code")) << cap.all();
    EXPECT_TRUE(cap.has("\"deu\" is not a two-letter code")) << cap.all();
    EXPECT_TRUE(cap.has("coverage set \"bad\" needs a list")) << cap.all();
    EXPECT_TRUE(cap.has("key \"b\": unknown coverage set \"nope\"")) << cap.all();
    EXPECT_TRUE(cap.has("key \"c\" has no English text")) << cap.all();
    EXPECT_TRUE(cap.has("unknown language \"xx\"")) << cap.all();
    EXPECT_EQ(get_text(t, "a", "de"), "Ä");
    EXPECT_EQ(get_text(t, "b", "de"), "B");  // an unknown set has English only
    // Without an English text there is nothing to fall back on, so the key is dropped altogether.
    EXPECT_EQ(get_text(t, "c", "en"), "String name not finded!");
    // A key keeps its English text even when its coverage set was rejected.
    EXPECT_EQ(get_text(t, "d", "en"), "D");
    EXPECT_EQ(t.keys(), (std::vector<std::string>{"a", "b", "d"}));
}

// A member of the wrong type is named and reads as its default; it never stops the load.
TEST(TextTable, WrongTypesAreNamedAndReadAsTheirDefaults) {
    LogCapture cap;
    // The number given as a default and the number given as a set are both ignored, yet "a" keeps
    // its German entry and "b" its English text.
    const TextTable t = text_table_from_json(R"({
      "coverage": {"full": {"codes": ["de"], "default": 5}},
      "keys": {"a": {"set": "full", "text": "A"}, "b": {"set": 7, "text": "B"}},
      "languages": {"de": {"a": "Ä"}}
    })", cap.log, "en.json");
    EXPECT_TRUE(cap.has("en.json: coverage set \"full\": default must be")) << cap.all();
    EXPECT_TRUE(cap.has("en.json: key \"b\": \"set\" must be a text")) << cap.all();
    EXPECT_EQ(get_text(t, "a", "de"), "Ä");
    EXPECT_EQ(get_text(t, "a", "fr"), "A");  // the default stays "english"
    EXPECT_EQ(get_text(t, "b", "en"), "B");
}

class TextFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::fresh_folder("texts_test");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before a test loads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(TextFolder, LoadsEachLanguageFileAndReportsBadOnes) {
    // The index goes in under the name "en.json": it carries the English texts, so English has no
    // separate language file.
    write("en.json", loct::kSmallIndex);
    write("de.json", R"({"sound": "Ton", "body_car": "Karosserie"})");
    write("ru.json", R"({"sound": "Звук", )");  // cut short
    write("xx.json", R"({"sound": "?"})");
    write("notes.txt", "not a language");
    LogCapture cap;
    const TextTable t = load_text_table(dir, cap.log);
    EXPECT_EQ(get_text(t, "sound", "de"), "Ton");
    EXPECT_EQ(get_text(t, "body_car", "de"), "Karosserie");
    // The file breaks off after a valid pair, but nothing of it is used, so Russian reads the
    // English default.
    EXPECT_EQ(get_text(t, "sound", "ru"), "Sound");
    EXPECT_TRUE(cap.has((dir / "ru.json").string() + ": not valid JSON")) << cap.all();
    // This file was not written; it is expected because a coverage set lists "ar".
    EXPECT_TRUE(cap.has((dir / "ar.json").string() + ": cannot read")) << cap.all();
    EXPECT_TRUE(cap.has((dir / "xx.json").string() + ": unknown language \"xx\"")) << cap.all();
    // Only the .json files of the folder are taken as languages.
    EXPECT_FALSE(cap.has("notes.txt")) << cap.all();
    // At least one of these problems has to count as an error and not just as a warning.
    EXPECT_GT(cap.log.errors(), 0);
}

TEST_F(TextFolder, MissingIndexGivesTheFallbackEverywhere) {
    write("de.json", R"({"sound": "Ton"})");
    LogCapture cap;
    // The keys come from the index, so without it the valid German file has nothing to attach to
    // and its text cannot be reached.
    const TextTable t = load_text_table(dir, cap.log);
    EXPECT_TRUE(cap.has((dir / "en.json").string() + ": cannot read the text table")) << cap.all();
    EXPECT_EQ(get_text(t, "sound", "de"), "String name not finded!");
}

}  // namespace
