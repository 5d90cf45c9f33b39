// The save map: fresh, older and damaged saves, forced values and the first-start language.
#include "core/save_map.h"
#include "fixture.h"
#include "runtime/data/map_file.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace core_test;

namespace {

// The selectable languages handed to the defaults. "ja" is left out, which lets the tests use it
// as a device language the game does not offer.
const std::vector<std::string> kLocals = {"en", "de", "ar", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"};

struct Completed {
    rt::Value map;
    std::vector<std::string> reports;
};

// Runs the defaults on a map in memory, with no game or files. Unsupported languages and bad
// values land in the same reports list, so an empty list means that nothing at all was complained
// about.
Completed complete(rt::Value map, const std::string& lang = "en") {
    Completed c;
    save_defaults_env env;
    env.device_language = lang;
    env.locals = &kLocals;
    env.local_not_supported = [&](const std::string& code) { c.reports.push_back(code); };
    env.bad_value = [&](const std::string& what) { c.reports.push_back(what); };
    apply_save_defaults(map, env);
    c.map = std::move(map);
    return c;
}

TEST(SaveMap, AFreshSaveHoldsEveryKeyWithItsDefaultAndTheForcedValues) {
    const Completed c = complete(rt::Value::map());
    const rt::Value& m = c.map;
    // Checked with ASSERT because the loop below indexes the key table once per entry and would
    // run past its end on a larger map.
    ASSERT_EQ(m.size(), save_map_keys().size());
    std::size_t i = 0;
    for (const auto& [key, v] : *m.map_ptr()) EXPECT_EQ(key, save_map_keys()[i++]);  // table order
    EXPECT_EQ(m.get("effect_gain").num(), 1);
    EXPECT_EQ(m.get("effect_gain_before_robot").num(), -1);
    EXPECT_EQ(m.get("lock_ad_upgrade_counter").num(), 3);
    EXPECT_EQ(m.get("level_ads_last_sended").num(), -1);
    EXPECT_EQ(m.get("player_in_learning_stage").num(), 0);
    EXPECT_EQ(m.get("player_learning_stage").num(), 8);
    EXPECT_EQ(m.get("need_send_level_ads_count").num(), 1);
    // The -1 fallback tells a stored 0 from a missing key.
    EXPECT_EQ(m.get("show_comics").num(-1), 0);
    EXPECT_TRUE(m.get("menu_levels_stars").is_list());
    EXPECT_TRUE(m.get("max_distance_track").is_list());
    EXPECT_EQ(m.get("body"), rt::Value(rt::ValueMap{{"number", 1}, {"level", 0}}));
    EXPECT_EQ(m.get("gun"), rt::Value(rt::ValueMap{{"number", 0}, {"level", 0}}));
    for (const char* part : {"wheels", "engine", "nitro"})
        EXPECT_EQ(m.get(part), rt::Value(rt::ValueMap{{"intermediate", 0}, {"level", 0}})) << part;
}

// Covers three kinds of old entry: values that are kept, values that are forced whatever was saved
// (learning stage 3 becomes 8, the help flag 1 becomes 0), and parts that need repair.
TEST(SaveMap, AnOlderSaveGainsOnlyTheMissingKeysAndKeepsItsValues) {
    rt::Value old(rt::ValueMap{{"money", 1234},
                               {"sessions_counter", 7},
                               {"player_learning_stage", 3},
                               {"player_hear_help_upgrade_wheels_2_lvl", 1},
                               {"wheels", rt::ValueMap{{"level", 2}}},
                               {"gun", 5},
                               {"menu_levels_stars", rt::ValueList{3, 2, -1}},
                               {"local", "ru"}});
    // The saved "ru" must win although the device language is one that would be reported if it
    // were looked at.
    const Completed c = complete(old, "ja");
    const rt::Value& m = c.map;
    EXPECT_EQ(m.get("money").num(), 1234);
    EXPECT_EQ(m.get("sessions_counter").num(), 7);
    EXPECT_EQ(m.get("local").text(), "ru");
    EXPECT_TRUE(c.reports.empty()) << "the language is chosen only once";
    EXPECT_EQ(m.get("menu_levels_stars").size(), 3u);
    EXPECT_EQ(m.get("player_learning_stage").num(), 8);
    EXPECT_EQ(m.get("player_hear_help_upgrade_wheels_2_lvl").num(), 0);
    // A part map is completed field by field, so the saved level 2 survives and just the missing
    // field is added.
    EXPECT_EQ(m.get("wheels"), rt::Value(rt::ValueMap{{"level", 2}, {"intermediate", 0}}));
    // A part that is not a map at all is replaced whole by its default.
    EXPECT_EQ(m.get("gun"), rt::Value(rt::ValueMap{{"number", 0}, {"level", 0}}));
    // A player from before the key existed does not report advert counts per level.
    EXPECT_EQ(m.get("need_send_level_ads_count").num(), 0);
    EXPECT_EQ(m.size(), save_map_keys().size());
}

// A hostile or damaged save value gives way to the nearest valid one or the default, and
// each is reported.
TEST(SaveMap, HostileValuesAreClampedOrDefaultedAndReported) {
    // Each case damages one key and leaves the rest absent. Filling in absent keys is not
    // reported, so exactly one report is expected. Numbers out of range go to the nearest limit
    // (-50 to 0, 1e300 to 1e15), wrong types and NaN go to the default, and the switch value 0.7
    // is rounded to 1.
    const struct {
        const char* key;
        rt::Value saved;
        rt::Value now;
    } cases[] = {
        {"money", std::nan(""), 0},
        {"money", "lots", 0},
        {"money", -50, 0},
        {"money", 1e300, 1e15},
        {"sessions_counter", rt::ValueList{1}, 0},
        {"menu_levels_stars", 3, rt::Value::list()},
        {"local", 7, "en"},
        {"local", "../../x", "en"},  // the text and voice files are named by it
        // Settings the sound takes as they are: each within what its control can set.
        {"effect_gain_before_robot", -1e308, -1},
        {"music_gain_before_robot", 3, 1},
        {"effect_gain", 7, 1},
        {"voice_gain", -0.25, 0},
        {"music_on", 0.7, 1},
        {"vibration", 1e9, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.saved.to_display());
        const Completed done = complete(rt::Value(rt::ValueMap{{c.key, c.saved}}));
        EXPECT_EQ(done.map.get(c.key), c.now);
        ASSERT_EQ(done.reports.size(), 1u);
        // The closing quote is left out of the search, so this matches the start of the key name.
        EXPECT_NE(done.reports[0].find(std::string("save key \"") + c.key), std::string::npos) << done.reports[0];
    }
    // Part fields are limited one by one. The top level depends on the body number: number 1 stops
    // at level 1, so 5 becomes 1, while number 3 with level 5 is accepted further down. An
    // intermediate of 2.6 is rounded to 3.
    const struct {
        const char* part;
        rt::ValueMap saved;
        rt::ValueMap now;
    } parts[] = {
        {"body", {{"number", 99}, {"level", 3}}, {{"number", 4}, {"level", 3}}},
        {"body", {{"number", 1}, {"level", 5}}, {{"number", 1}, {"level", 1}}},
        {"gun", {{"number", "x"}, {"level", -2}}, {{"number", 0}, {"level", 0}}},
        {"engine", {{"intermediate", 2.6}, {"level", 1e308}}, {{"intermediate", 3}, {"level", 2}}},
    };
    for (const auto& c : parts) {
        SCOPED_TRACE(c.part);
        const Completed done = complete(rt::Value(rt::ValueMap{{c.part, rt::Value(c.saved)}}));
        for (const auto& [field, want] : c.now) EXPECT_EQ(done.map.get(c.part).get(field), want) << field;
        // A case may hold two bad fields, as the gun does, so the number of reports is left open.
        EXPECT_FALSE(done.reports.empty());
    }
    // Valid values are left alone and not reported.
    EXPECT_TRUE(complete(rt::Value(rt::ValueMap{{"money", 10},
                                                {"effect_gain", 0.25},
                                                {"music_gain_before_robot", -1},
                                                {"effect_gain_before_robot", 0.5},
                                                {"local", "ru"},
                                                {"body", rt::ValueMap{{"number", 3}, {"level", 5}}}}))
                    .reports.empty());
}

TEST(SaveMap, TheFirstStartLanguageIsTheDeviceLanguageWhenSelectable) {
    struct Case {
        const char* device;
        const char* local;
        bool reported;
    };
    for (const Case& c : {Case{"pt", "pt", false}, Case{"ja", "en", true}, Case{"en", "en", false},
                          Case{"", "en", true}}) {
        const Completed r = complete(rt::Value::map(), c.device);
        EXPECT_EQ(r.map.get("local").text(), c.local) << c.device;
        EXPECT_EQ(r.reports.size(), c.reported ? 1u : 0u) << c.device;
        if (c.reported) {
            // The report carries the code the device gave, not the "en" chosen in its place.
            EXPECT_EQ(r.reports[0], c.device);
        }
    }
}

// Works on real files in a save folder shared by the loads of one test. Each load() opens a new
// game on that folder and closes it again, which stands for a restart, and on_disk() reads
// game.data without a game so that memory and file can be compared.
struct SaveFiles : ::testing::Test {
    fs::path bundle, save;
    void SetUp() override {
        bundle = real_bundle();
        save = temp_dir("save");
    }
    rt::Value load(const std::string& lang = "en", std::vector<std::string>* events = nullptr) {
        GameDef def;
        def.language = lang;
        CoreGame cg(bundle, save, def);
        load_setting(cg.g());
        if (events) *events = cg.event_texts();
        return cg.glob().gameProgress;
    }
    rt::Value on_disk() {
        rt::Log log;
        return rt::read_map_file(save / "game.data", log).value;
    }
};

TEST_F(SaveFiles, AFreshStartIsWrittenAtOnceCompleted) {
    std::vector<std::string> events;
    const rt::Value m = load("ja", &events);
    // No save_setting call is made here, so equality shows that load_setting itself wrote the
    // completed map.
    EXPECT_EQ(on_disk(), m);
    EXPECT_EQ(m.get("local").text(), "en");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], R"(other {"local_not_support":"ja"})");
}

TEST_F(SaveFiles, ASaveTheDefaultsLeaveAloneIsNotWrittenAgain) {
    load();  // a fresh start: its empty map and then its defaults, each written
    const std::string main = read_file(save / "game.data"), kept = read_file(save / "game.data.bak");
    // The check on the backup depends on this: a further write would copy the main file over the
    // backup, which could not be noticed if the two were already equal.
    ASSERT_NE(main, kept);
    EXPECT_EQ(load(), on_disk());
    // A write would have kept the last copy as the backup.
    EXPECT_EQ(read_file(save / "game.data.bak"), kept);
    EXPECT_EQ(read_file(save / "game.data"), main);
}

TEST_F(SaveFiles, EveryChangeIsWrittenWholeAndReadBack) {
    {
        // The inner block destroys the game before the reload, so the values can come back from
        // the file alone.
        CoreGame cg(bundle, save);
        load_setting(cg.g());
        cg.glob().gameProgress["money"] = 500;
        // Level 1 is the highest that body number 1 allows, so loading does not clamp it.
        cg.glob().gameProgress["body"]["level"] = 1;
        ASSERT_TRUE(save_setting(cg.g()));
    }
    const rt::Value m = load();
    EXPECT_EQ(m.get("money").num(), 500);
    EXPECT_EQ(m.get("body").get("level").num(), 1);
}

TEST_F(SaveFiles, ADamagedSaveGivesWayToThePreviousGoodCopy) {
    {
        // Two saves are needed after the load: each keeps the previous file as the backup, so the
        // backup must hold 700 when the main file with 900 is cut.
        CoreGame cg(bundle, save);
        load_setting(cg.g());  // the first good copy
        cg.glob().gameProgress["money"] = 700;
        ASSERT_TRUE(save_setting(cg.g()));
        cg.glob().gameProgress["money"] = 900;
        ASSERT_TRUE(save_setting(cg.g()));  // game.data: 900, the copy kept: 700
    }
    // An interrupted write or bit rot: the main file is cut short.
    const std::string bytes = read_file(save / "game.data");
    write_file(save / "game.data", bytes.substr(0, bytes.size() / 2));
    const rt::Value m = load();
    EXPECT_EQ(m.get("money").num(), 700) << "progress is never reset to nothing";
    bool moved_aside = false;
    // Searches by the start of the name, so whatever follows "game.data.corrupt" does not matter.
    for (const auto& e : fs::directory_iterator(save))
        moved_aside |= e.path().filename().string().rfind("game.data.corrupt", 0) == 0;
    EXPECT_TRUE(moved_aside) << "the damaged file is kept for a look, not deleted";
    // The recovered copy has also been written back as game.data, so the next start does not
    // depend on the backup.
    EXPECT_EQ(on_disk().get("money").num(), 700);
}

TEST_F(SaveFiles, WithNoReadableCopyTheGameStartsFromTheDefaultsAndSaysSo) {
    // No backup exists in this folder, so there is nothing to fall back on and the full set of
    // defaults is expected, along with a log line naming the file.
    write_file(save / "game.data", "not a save at all");
    GameDef def;
    CoreGame cg(bundle, save, def);
    load_setting(cg.g());
    EXPECT_EQ(cg.glob().gameProgress.size(), save_map_keys().size());
    EXPECT_TRUE(cg.logged("game.data"));
}

}  // namespace
