// Level files from the bundle: names, missing and broken files, counting, and the authored
// levels under the strict check.
#include "track/level_entries.h"
#include "track/level_pattern.h"

#include "core/balance_record.h"

#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/kernel/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

using testing_support::LogLines;
using testing_support::TempDir;
using testing_support::write_bytes;

// Each test builds its own, so files and log lines of one test cannot reach another. The order of
// the members matters: files is built from dir and log and has to come after both.
struct bundle_fixture {
    TempDir dir;
    rt::Log log;
    LogLines lines;
    rt::Files files{rt::Paths{dir / "bundle", dir / "save"}, log};
    bundle_fixture() { lines.attach(log); }
    // Writes the text byte for byte as level n, so 3 becomes bundle/levels/lvl_3_for_KV.txt. Line
    // breaks and leading bytes reach the loader as given. Call it before the load it is meant for.
    void level(int n, const std::string& text) { write_bytes(dir / "bundle" / "levels" / ("lvl_" + std::to_string(n) + "_for_KV.txt"), text); }
};

TEST(LevelPattern, LoadsLinesJoinedIntoOneObject) {
    bundle_fixture b;
    // The breaks are mixed on purpose: a CRLF between two keys, and a bare LF inside the first
    // finish entry, between 9000 and 400.
    b.level(3, "{\"track_timer\": 90,\r\n\"finish\": [[9000,\n400, 50], [9500, 2, 3]],\n"
               "\"roads\": [[0, [[0, 500], [640, 500]], 1, 10]]}");
    const rt::Value m = patterns_load_map(b.files, b.log, 3);
    EXPECT_EQ(m.get("track_timer").num(), 90);
    EXPECT_EQ(m.get("finish").size(), 2u);
    EXPECT_EQ(m.get("finish").at(0).at(1).num(), 400);
    // With both finish and roads present a good level logs nothing, so a stray warning fails here.
    EXPECT_TRUE(b.lines.lines.empty());
}

TEST(LevelPattern, WhatGivesNoLevel) {
    // A null logged means the log has to stay empty. That separates a missing file, which is
    // reported, from an empty or blank one, which gives no level silently. The quoted string is
    // valid JSON but no object; the last text lacks its closing brace.
    struct bad_case {
        const char* text;  // nullptr: no file
        const char* logged;
    } cases[] = {
        {nullptr, "missing; the level has no data"},
        {"", nullptr},
        {"  \n\n", nullptr},
        {"[1, 2, 3]", "not an object"},
        {"\"finish\"", "not an object"},
        {"{\"finish\": [[1, 2, 3]]", "not JSON"},
    };
    // The fixture is made anew for each case, so a line logged by an earlier case cannot satisfy a
    // later one.
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        bundle_fixture b;
        if (c.text) b.level(7, c.text);
        const rt::Value m = patterns_load_map(b.files, b.log, 7);
        // Failure still yields a map, just an empty one, so a caller can look up keys without
        // first testing for null.
        ASSERT_TRUE(m.is_map());
        EXPECT_EQ(m.size(), 0u);
        if (c.logged) {
            EXPECT_TRUE(b.lines.contains(std::string("lvl_7_for_KV.txt: ")));
            EXPECT_TRUE(b.lines.contains(c.logged));
        } else {
            EXPECT_TRUE(b.lines.lines.empty());
        }
    }
}

// Anything but a plain file where a level should be is named in the log.
TEST(LevelPattern, AFolderOrAPipeIsNoLevelAndSaysSo) {
    bundle_fixture b;
    const std::filesystem::path levels = b.dir / "bundle" / "levels";
    // Making this folder also makes the levels folder above it, which mkfifo needs and would not
    // create itself.
    std::filesystem::create_directories(levels / "lvl_4_for_KV.txt");
    // Opening a pipe for reading normally waits for a writer, and there is none here. A loader
    // that opened the file before looking at its kind could hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((levels / "lvl_5_for_KV.txt").c_str(), 0600), 0);
    EXPECT_EQ(patterns_load_map(b.files, b.log, 4).size(), 0u);
    EXPECT_EQ(patterns_load_map(b.files, b.log, 5).size(), 0u);
    EXPECT_TRUE(b.lines.contains("lvl_4_for_KV.txt: a folder, not a level file"));
    EXPECT_TRUE(b.lines.contains("lvl_5_for_KV.txt: not a plain file"));
}

TEST(LevelPattern, ARefusedLevelGivesNoLevelAndNamesItsEntries) {
    bundle_fixture b;
    // Both numbers are valid JSON and finite doubles, so the text parses and the refusal comes
    // from the level check. The two faults sit in different kinds, which shows that checking goes
    // on after the first one.
    b.level(6, R"({"finish":[[1e308,400,50]],"roads":[[0,[[0,1e9],[640,500]],1,10]]})");
    EXPECT_EQ(patterns_load_map(b.files, b.log, 6).size(), 0u);
    // The logged name has a backslash between folder and file, although the fixture writes the
    // file through an ordinary path.
    EXPECT_TRUE(b.lines.contains("error: levels\\lvl_6_for_KV.txt: finish[0]: field 0 (x) holds"));
    EXPECT_TRUE(b.lines.contains("error: levels\\lvl_6_for_KV.txt: roads[0]: field 1 (path_points)"));
    EXPECT_TRUE(b.lines.contains("lvl_6_for_KV.txt: the level is refused (2 problems)"));
}

TEST(LevelPattern, ALevelWithoutRoadsIsLogged) {
    bundle_fixture b;
    b.level(8, R"({"finish":[[9000,400,50]]})");
    // The one key left is finish: missing roads are logged but do not empty the map, unlike the
    // refused level above.
    EXPECT_EQ(patterns_load_map(b.files, b.log, 8).size(), 1u);
    EXPECT_TRUE(b.lines.contains("lvl_8_for_KV.txt: roads: the level has no roads"));
}

TEST(LevelPattern, ABadLevelNumberReadsNoFile) {
    bundle_fixture b;
    // Level 1 exists so that a number cut down from 1.5 to 1 would find it and fail the test. The
    // last call shows that the file itself loads.
    b.level(1, R"({"finish":[[1,2,3]]})");
    EXPECT_EQ(patterns_load_map(b.files, b.log, 1.5).size(), 0u);
    EXPECT_EQ(patterns_load_map(b.files, b.log, -1).size(), 0u);
    EXPECT_EQ(patterns_load_map(b.files, b.log, 1).size(), 1u);
}

TEST(LevelPattern, ProblemsAreLoggedAndTheLevelStillLoads) {
    bundle_fixture b;
    b.level(2, R"({"finish":[[1,2,3]],"bonuses":[[5,6,2,-10]],"mystery":[[1]]})");
    const rt::Value m = patterns_load_map(b.files, b.log, 2);
    // Finish, bonuses and mystery make three: even the unknown kind stays in the map after its log
    // line.
    EXPECT_EQ(m.size(), 3u);
    EXPECT_TRUE(b.lines.contains("levels\\lvl_2_for_KV.txt: bonuses[0]: an extra-time box"));
    EXPECT_TRUE(b.lines.contains("lvl_2_for_KV.txt: mystery: is not an entry kind"));
}

// A level file past the size bound is refused unread, with its name; at the bound it loads.
TEST(LevelPattern, ALevelFileLargerThanAnyLevelIsRefusedUnread) {
    bundle_fixture b;
    const std::string level = R"({"finish":[[9000,400,50]],"roads":[[0,[[0,500],[640,500]],1,10]]})";
    // JSON allows blanks after the value, so padding changes the size but not the content. This
    // file is exactly max_data_file_bytes long and gives its two keys; the next is one byte longer
    // and gives none.
    b.level(1, level + std::string(rt::max_data_file_bytes - level.size(), ' '));
    EXPECT_EQ(patterns_load_map(b.files, b.log, 1).size(), 2u);
    b.level(2, level + std::string(rt::max_data_file_bytes - level.size() + 1, ' '));
    EXPECT_EQ(patterns_load_map(b.files, b.log, 2).size(), 0u);
    EXPECT_TRUE(b.lines.contains("levels\\lvl_2_for_KV.txt: 4194305 bytes, more than the 4194304 such a file may hold; refused"));
}

TEST(LevelPattern, ABomInFrontIsAnEditorsAndIgnored) {
    bundle_fixture b;
    // The hex escape ends at the brace because a brace is no hex digit. Text starting with a digit
    // or a letter from a to f would be swallowed into the last byte.
    b.level(1, "\xEF\xBB\xBF{\"finish\":[[1,2,3]]}");
    EXPECT_EQ(patterns_load_map(b.files, b.log, 1).size(), 1u);
}

// The authored levels pass the strict check; the level tool reports file, kind and index.
TEST(AuthoredLevels, EveryFilePassesTheStrictCheck) {
    const std::filesystem::path dir = std::filesystem::path(GAME_SOURCE_DIR) / "data" / "levels";
    // Counted because a loop over an empty folder would pass without checking anything. The total
    // of 40 below has to change whenever a level is added or removed.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".txt") continue;
        ++files;
        const pattern_decode d = patterns_decode_text(testing_support::read_bytes(e.path()));
        EXPECT_EQ(d.error, "") << e.path();
        // Each problem is a failure of its own and does not stop the loop, so one run lists the
        // problems of every file.
        for (const level_problem& p : check_level(d.map)) ADD_FAILURE() << p.describe(e.path().filename().string());
        EXPECT_GE(d.map.get("roads").size(), 2u) << e.path();
        EXPECT_TRUE(d.map.get("track_timer").is_number()) << e.path();
    }
    EXPECT_EQ(files, 40);
}

TEST(AuthoredLevels, LevelsOneToThreeAreInTheBundle) {
    rt::Log log;
    rt::Files files(rt::Paths{GAME_BUNDLE_DIR, GAME_BUNDLE_DIR}, log);
    // The counter takes a question about a name instead of a folder, so here it looks through the
    // same bundle lookup that files offers.
    EXPECT_GE(count_level_files([&](const std::string& n) { return files.bundle_exists(n); }), 3);
}

TEST(LevelTool, ChecksFilesAndNamesEveryProblem) {
    TempDir dir;
    const auto bad = dir / "lvl_9_for_KV.txt";
    std::string crowd;  // more drones at one spot than a level may hold
    // The loop runs up to and including the limit, which makes one drone too many: 101 for the
    // limit of 100 named in the message below. The comma goes before each entry but the first.
    for (std::size_t i = 0; i <= level_entries_per_stretch_limit; ++i) crowd += (i ? "," : "") + std::string("[700,100]");
    // Each part breaks one rule: a road of a single point, a bonus at x 1 after one at x 5, the
    // crowd of drones, and no finish at all.
    write_bytes(bad, R"({"roads":[[0,[[0,500]],1,10]],"bonuses":[[5,6,1,0],[1,6,1,0]],"drone":[)" + crowd + "]}");
    const std::string tool = (std::filesystem::path(GAME_EXE).parent_path() / "bin" / "level_tool").string();
    const auto out = dir / "out.txt";
    // The single quotes keep paths with spaces whole in the shell. The problems are read from
    // standard output, so a tool writing them to standard error would fail the searches below.
    const std::string cmd = "'" + tool + "' check '" + bad.string() + "' > '" + out.string() + "'";
    const int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string text = testing_support::read_bytes(out);
    EXPECT_NE(text.find("lvl_9_for_KV.txt: roads[0]: field 1 (path_points) needs at least two points"), std::string::npos) << text;
    EXPECT_NE(text.find("lvl_9_for_KV.txt: bonuses[1]: x 1 is left of the entry before it"), std::string::npos) << text;
    EXPECT_NE(text.find("lvl_9_for_KV.txt: finish: the level needs a finish entry"), std::string::npos) << text;
    EXPECT_NE(text.find("lvl_9_for_KV.txt: drone: more than 100 entries within 1000 px of road"), std::string::npos) << text;

    const std::string good = (std::filesystem::path(GAME_SOURCE_DIR) / "data" / "levels" / "lvl_1_for_KV.txt").string();
    EXPECT_EQ(std::system(("'" + tool + "' check '" + good + "' > /dev/null").c_str()), 0);
}

// The authored levels are what their recipes make, obstacles included, and the recipe puts
// each obstacle on the road at its lift.
TEST(LevelTool, TheAuthoredLevelsAreWhatTheirRecipesMake) {
    TempDir dir;
    const std::string tool = (std::filesystem::path(GAME_EXE).parent_path() / "bin" / "level_tool").string();
    const std::filesystem::path src(GAME_SOURCE_DIR);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto recipe = src / "tools" / "levels" / "recipes" / ("lvl_" + std::to_string(n) + ".json");
        const auto out = dir / ("lvl_" + std::to_string(n) + ".txt");
        // Writes into the temporary folder, so the authored file stays untouched and the two can
        // be compared byte for byte.
        ASSERT_EQ(std::system(("'" + tool + "' write '" + recipe.string() + "' '" + out.string() + "'").c_str()), 0);
        const auto committed = src / "data" / "levels" / ("lvl_" + std::to_string(n) + "_for_KV.txt");
        EXPECT_EQ(testing_support::read_bytes(out), testing_support::read_bytes(committed))
            << "run: level_tool write " << recipe << " " << committed;
        const pattern_decode d = patterns_decode_text(testing_support::read_bytes(committed));
        EXPECT_GE(d.map.get("obstacles").size(), 15u);
    }
    // The road runs flat at y 420 to x 1024, then climbs 256 px by x 2048; up is negative. An
    // obstacle gives x, picture, scale and lift, and the lift is taken from the road's y: 420 - 65
    // = 355 for the barrier. They are listed out of order to test the sorting.
    write_bytes(dir / "r.json", R"({"start": [0, 420], "road": [["flat", 1024], ["slope", 1024, -256]],
        "obstacles": [[512, "spr_barrier_1_lvl_1", 0.6, 65], [1536, "spr_tower_base_1", 0.5, -40, 15], [0, "spr_box", 1, 0]]})");
    ASSERT_EQ(std::system(("'" + tool + "' write '" + (dir / "r.json").string() + "' '" + (dir / "r.txt").string() + "'").c_str()), 0);
    const pattern_decode d = patterns_decode_text(testing_support::read_bytes(dir / "r.txt"));
    const rt::Value& obs = d.map.get("obstacles");
    ASSERT_EQ(obs.size(), 3u);
    EXPECT_EQ(rt::json_write(obs.at(0)), R"([0,420,"spr_box",1,0,-10])");      // sorted by x
    EXPECT_EQ(rt::json_write(obs.at(1)), R"([512,355,"spr_barrier_1_lvl_1",0.6,0,-10])");
    EXPECT_EQ(obs.at(2).at(1).num(), 420 - 128 + 40);  // halfway up the slope, sunk by 40
    // The optional fifth field of the recipe lands here; the two obstacles without it got -10.
    EXPECT_EQ(obs.at(2).at(5).num(), 15);
}

}  // namespace
