/*
 * Checks how names from game data become paths, how the bundle and save folders are chosen, and
 * how Files reads and writes inside them. The path tests call the free functions directly. The
 * others share a fixture that makes both folders in a temporary directory and collects the log, so
 * a test can compare what a call returned with what reached the disk and what was logged. Save
 * tests write first and then read back through the same object.
 */
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using testing_support::LogLines;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

TEST(SafeRelative, MapsGameNamesAndRefusesEscapes) {
    // Names are judged component by component: both slashes separate, while "." and empty parts
    // are dropped. Any ".." refuses the whole name, even a/../b, which would end up inside. "." is
    // refused because nothing remains of it.
    const struct {
        const char* name;
        const char* out;  // nullptr: refused
    } cases[] = {
        {"levels\\lvl_3_for_KV.txt", "levels/lvl_3_for_KV.txt"},
        {"race_sprites/garage/spr_roof.png", "race_sprites/garage/spr_roof.png"},
        {"price_details.csv", "price_details.csv"},
        {"./a//b/./c", "a/b/c"},
        {"a\\\\b", "a/b"},
        {"..", nullptr},
        {"../game.data", nullptr},
        {"levels\\..\\..\\etc\\passwd", nullptr},
        {"a/../b", nullptr},
        {"/etc/passwd", nullptr},
        {"\\server\\share", nullptr},
        {"C:\\windows", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"a\nb", nullptr},
        {"..hidden", "..hidden"},  // a name that starts with dots is only a name
    };
    for (const auto& c : cases) {
        std::optional<std::string> r = rt::safe_relative(c.name);
        if (c.out) {
            // The fallback text turns an unexpected refusal into a readable mismatch instead of a
            // read from an empty optional.
            EXPECT_EQ(r.value_or("<refused>"), c.out) << c.name;
        } else {
            EXPECT_FALSE(r) << c.name;
        }
    }
    // The explicit length keeps the zero byte in the string; built from a plain literal it would
    // end at "a" and be a valid name.
    EXPECT_FALSE(rt::safe_relative(std::string("a\0b", 3)));
}

TEST(ResolvePaths, FlagsWinAndBadFoldersAreErrors) {
    TempDir dir;
    fs::create_directories(dir / "bundle");
    // The first folder is the bundle, which must already exist; the second is the save folder,
    // which is created along with its parents.
    rt::PathsResult r = rt::resolve_paths({(dir / "bundle").string(), (dir / "save" / "deep").string()});
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.paths.bundle, dir / "bundle");
    EXPECT_TRUE(fs::is_directory(dir / "save" / "deep"));  // made when missing

    rt::PathsResult bad = rt::resolve_paths({(dir / "nothing").string(), (dir / "save").string()});
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("nothing"), std::string::npos);

    write_bytes(dir / "a_file", "x");
    rt::PathsResult file_as_save = rt::resolve_paths({(dir / "bundle").string(), (dir / "a_file").string()});
    EXPECT_FALSE(file_as_save);
}

TEST(ResolvePaths, DefaultsAreTheBundleBesideTheProgramAndTheUserFolder) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, since changing the variable may invalidate the pointer getenv
    // returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    rt::PathsResult r = rt::resolve_paths({});
    // Restored before the first assertion: a failing ASSERT returns at once and would leave later
    // tests with the temporary folder.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(r) << r.error;
    char* base = SDL_GetBasePath();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(r.paths.bundle, fs::path(base) / "bundle");
    SDL_free(base);
    // canonical() resolves links in the temporary path and fails on a missing folder, so this also
    // shows that the default save folder was created.
    EXPECT_EQ(fs::canonical(r.paths.save), fs::canonical(dir / "truck_game"));
    // Whether a bundle lies beside the test program depends on the build. With the default path
    // its absence is only a warning, unlike a missing folder that was named explicitly.
    if (!fs::exists(r.paths.bundle)) {
        EXPECT_NE(r.warning.find("no bundle"), std::string::npos);
    }
}

// Members are destroyed in reverse order, so `files` goes before the log and the directory it was
// built with. The log lines are attached before Files is created, so messages from its
// construction are collected too.
struct FilesFixture : ::testing::Test {
    TempDir dir;
    rt::Log log;
    LogLines lines;
    std::unique_ptr<rt::Files> files;
    void SetUp() override {
        lines.attach(log);
        fs::create_directories(dir / "bundle");
        fs::create_directories(dir / "save");
        files = std::make_unique<rt::Files>(rt::Paths{dir / "bundle", dir / "save"}, log);
    }
};

TEST_F(FilesFixture, BundleTextsWholeAndLineByLine) {
    write_bytes(dir / "bundle" / "levels" / "lvl_3_for_KV.txt", "one\r\ntwo\nthree");
    EXPECT_TRUE(files->bundle_exists("levels\\lvl_3_for_KV.txt"));
    EXPECT_EQ(files->bundle_text("levels\\lvl_3_for_KV.txt"), "one\r\ntwo\nthree");
    // Each line keeps its own ending, so joining the lines gives back the exact text.
    EXPECT_EQ(files->bundle_lines("levels/lvl_3_for_KV.txt"),
              (std::vector<std::string>{"one\r\n", "two\n", "three"}));

    EXPECT_FALSE(files->bundle_exists("levels\\lvl_4_for_KV.txt"));
    // A missing file reads as empty text; bundle_exists is what tells it from a file that is
    // really empty.
    EXPECT_EQ(files->bundle_text("levels\\lvl_4_for_KV.txt"), "");
    EXPECT_TRUE(files->bundle_lines("missing.txt").empty());
    EXPECT_FALSE(files->bundle_exists("levels"));  // a folder is not a file
}

TEST_F(FilesFixture, NamesFromDataNeverLeaveTheirFolder) {
    // Both targets exist, so the empty results below come from the refusal and not from a missing
    // file.
    write_bytes(dir / "secret.txt", "outside");
    write_bytes(dir / "save" / "game.data", "the save");
    EXPECT_EQ(files->bundle_text("../secret.txt"), "");
    EXPECT_EQ(files->bundle_text("..\\save\\game.data"), "");
    EXPECT_EQ(files->bundle_text((dir / "secret.txt").string()), "");
    EXPECT_FALSE(files->save_write_text("../bundle/price_details.csv", "x"));
    EXPECT_FALSE(fs::exists(dir / "bundle" / "price_details.csv"));
    EXPECT_FALSE(files->save_map("../escape.map", rt::Value::map()));
    EXPECT_EQ(lines.count("refused the file name \"../secret.txt\""), 1);
    // The same name is refused again, yet the count stays at 1, so a name asked for repeatedly
    // does not flood the log.
    files->bundle_text("../secret.txt");
    EXPECT_EQ(lines.count("refused the file name \"../secret.txt\""), 1);  // logged once
}

TEST_F(FilesFixture, SaveAreaTextMarkersAndLogs) {
    EXPECT_FALSE(files->save_exists("first_start.txt"));
    ASSERT_TRUE(files->save_write_text("first_start.txt", "kek"));
    EXPECT_TRUE(files->save_exists("first_start.txt"));
    EXPECT_EQ(files->save_text("first_start.txt"), "kek");
    EXPECT_EQ(read_bytes(dir / "save" / "first_start.txt"), "kek");

    // The first append creates the file, and each call adds the line end itself.
    ASSERT_TRUE(files->save_append_line("events.jsonl", "{\"a\":1}"));
    ASSERT_TRUE(files->save_append_line("events.jsonl", "{\"a\":2}"));
    EXPECT_EQ(files->save_text("events.jsonl"), "{\"a\":1}\n{\"a\":2}\n");
    EXPECT_EQ(files->save_text("nothing.txt"), "");
}

TEST_F(FilesFixture, RecordFilesRoundTripThroughTheProtectedFormat) {
    // A record file: one key "me" holding the record's JSON text.
    rt::ValueMap record{{"rooms", rt::ValueMap{{"rm_main_menu", 1}, {"rm_race_2", 1}}},
                        {"file_name", "discovered_rooms.map"}};
    // The record is stored as JSON text inside an outer map, so reading it back takes two steps:
    // load_map for the outer map, then json_read for the text under "me".
    ASSERT_TRUE(files->save_map("discovered_rooms.map", rt::ValueMap{{"me", rt::json_write(record)}}));
    rt::MapLoad load = files->load_map("discovered_rooms.map");
    EXPECT_EQ(load.source, rt::MapSource::primary);
    EXPECT_EQ(*rt::json_read(load.value.get("me").text()).value, rt::Value(record));

    // A file that was never saved is a normal case: the source says missing, the value is an empty
    // map, and no error is logged.
    rt::MapLoad none = files->load_map("game.data");
    EXPECT_EQ(none.source, rt::MapSource::missing);
    EXPECT_EQ(none.value, rt::Value::map());
    EXPECT_EQ(lines.count("error"), 0);
}

TEST_F(FilesFixture, TheCrashHookReachesEveryWrite) {
    ASSERT_TRUE(files->save_map("game.data", rt::ValueMap{{"money", 1}}));
    // The hook is asked about a write step before it runs, and returning true stops the save
    // there. Stopping before the rename leaves the new data outside game.data, so the load below
    // still finds money 1, not 2.
    files->set_crash_hook([](rt::WriteStep s) { return s == rt::WriteStep::rename_temp; });
    EXPECT_FALSE(files->save_map("game.data", rt::ValueMap{{"money", 2}}));
    EXPECT_TRUE(lines.contains("cannot save game.data: stopped before rename_temp"));
    files->set_crash_hook({});
    EXPECT_EQ(files->load_map("game.data").value.get("money").num(), 1);
}

}  // namespace
