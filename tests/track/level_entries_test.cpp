// Reading level entries field by field: every kind with its defaults, and the strict check.
#include "track/level_entries.h"

#include "runtime/data/json.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function. Text
// that does not parse fails the test but still hands back an empty value, so the caller goes on
// without touching a missing result.
rt::Value json(const std::string& text) {
    rt::JsonResult r = rt::json_read(text);
    EXPECT_TRUE(r) << text << ": " << r.error;
    return r ? *r.value : rt::Value();
}

// The expected object may name just some of the fields; the rest go unchecked. An empty object
// therefore tests only the problem count and that "x" is there. The problem count must match
// exactly, so a row for a faulty entry also proves that one fault is not reported twice.
struct entry_case {
    const char* kind;
    const char* entry;
    const char* expected;  // a JSON object: every key must read as given
    int problems;          // strict problems expected
};

// One row per kind at its shortest and, where it has optional fields, at its longest.
const entry_case cases[] = {
    {"finish", "[9000, 400, 50]", R"({"x":9000,"y":400,"depth":50})", 0},
    {"charchers_city", "[10, 20, 5, 2]", R"({"type_charcher":2,"depth":5})", 0},
    {"roads", "[0, [[0,500],[640,500]], 0, 10]", R"({"path_points":[[0,500],[640,500]],"draw_shadow":0,"depth":10})", 0},
    {"cliff", "[1, 2, 1.5, 30]", R"({"image_xscale":1.5,"depth":30,"picture":0,"image_yscale":1})", 0},
    {"cliff", "[1, 2, 1.5, 30, 1, 0.7]", R"({"picture":1,"image_yscale":0.7})", 0},
    {"bonuses", "[5, 6, 0, -10]", R"({"bonus_type_n":0,"with_parachute":0,"time_add":0,"help":0})", 0},
    {"bonuses", "[5, 6, 2, -10, 0, 10]", R"({"bonus_type_n":2,"with_parachute":0,"time_add":10})", 0},
    {"bonuses", "[5, 6, 1, -10, 1, 0, 1]", R"({"with_parachute":1,"help":1})", 0},
    {"barn", "[5, 6, 7]", R"({"depth":7,"draw_grass":1})", 0},
    {"barn", "[5, 6, 7, 0]", R"({"draw_grass":0})", 0},
    {"bridge_one_part", "[1, 2, 3, 1, 1, 600]",
     R"({"type_part":1,"with_pillar":1,"support_y":600,"enable_off_zone":0,"off_zone":[-1000,-1000,-999,-999],"flat_platform_angle":0})", 0},
    {"bridge_one_part", "[1, 2, 3, 0, 0, 600, 1, [10,20,30,40], 12]",
     R"({"enable_off_zone":1,"off_zone":[10,20,30,40],"flat_platform_angle":12})", 0},
    {"one_part_beam_support", "[1, 2, 3, 250, -15]", R"({"height_beam":250,"angle":-15})", 0},
    {"bridges", "[1, 2, 2, 3, [[0, 700], [3, 650]]]", R"({"template":2,"depth":3,"supports":[[0,700],[3,650]],"enable_off_zone":1})", 0},
    {"drone", R"([1, 2, "spr_big_drone", [300, -200], -50])", R"({"sprite":"spr_big_drone","plus_x":300,"plus_y":-200,"depth":-50})", 0},
    {"trash", R"([1, 2, "spr_stone", 15, 0.5, 1080])", R"({"sprite":"spr_stone","angle":15,"scale":0.5,"depth":1080,"blend":16777215,"mirror":0})", 0},
    {"trash", R"([1, 2, "spr_stone", 15, 0.5, 1080, 255, 1])", R"({"blend":255,"mirror":1})", 0},
    // A tint is any 24-bit colour, beyond the limit of other numbers; beyond 24 bits it is none.
    {"trash", R"([1, 2, "spr_stone", 15, 0.5, 1080, 13162720, 0])", R"({"blend":13162720})", 0},
    {"trash", R"([1, 2, "spr_stone", 15, 0.5, 1080, 16777216, 0])", R"({"blend":16777215})", 1},
    {"springboard", "[1, 2, 1, 5]", R"({"type_springboard_n":1,"angle":0,"scale":1})", 0},
    {"springboard", "[1, 2, 0, 5, 10, 1.2]", R"({"angle":10,"scale":1.2})", 0},
    {"springboard_rock", "[1, 2, 30, 0.8, [100, 200], 5]", R"({"set_phy_rot":30,"scale":0.8,"pos_respawn_x":100,"pos_respawn_y":200,"depth":5})", 0},
    {"obstacles", R"([1, 2, "spr_box", 0.9, 45, -20])", R"({"sprite":"spr_box","scale":0.9,"angle":45,"depth":-20})", 0},
    {"helicopter", "[1, 2, -100, 3.5]", R"({"depth":-100,"time_reload_bomb":3.5})", 0},
    {"rotate_platform", "[1, 2, -20, 20, 1.5, 30, 5]",
     R"({"left_angle":-20,"right_angle":20,"data_speed_move":1.5,"delay_steps":30,"depth":5})", 0},
    {"press", "[1, 2, 5, 200, 0.02, 90]", R"({"depth":5,"press_height":200,"press_speed":0.02,"angle":90})", 0},
    {"dirt", "[1, 2, 5, 1, -8]", R"({"type_dirt":1,"angle":-8})", 0},
    {"sensor", R"([1, 2, 5, 100, 300, "upgrade_wheel_voice"])", R"({"width":100,"height":300,"func_name":"upgrade_wheel_voice"})", 0},
    {"enemy_robot", R"([1, 2, -100, 0.6, "hang", 1])", R"({"depth":-100,"scale":0.6,"animation":"hang","is_static_robot":1})", 0},
    // Faults: each read leniently as the defaults, each reported in strict mode.
    {"bonuses", "[5, 6, 2, -10]", R"({"time_add":0})", 1},
    {"cliff", "[1, 2, 1.5, 30, 1]", R"({"picture":1,"image_yscale":1})", 1},
    {"springboard", "[1, 2, 0, 5, 10]", R"({"angle":10,"scale":1})", 1},
    {"bridge_one_part", "[1, 2, 3, 0, 0, 600, 1]", R"({"off_zone":[-1000,-1000,-999,-999]})", 1},
    {"roads", "[0, [[0,500]], 1, 10]", R"({"draw_shadow":1})", 1},
    {"roads", "[0, [[0,500],[-10,500]], 1, 10]", R"({})", 1},
    {"obstacles", R"([1, "2", "spr_box", 0.9, 45, -20])", R"({"y":0})", 1},
    {"trash", R"([1, 2, 7, 15, 0.5, 1080])", R"({"sprite":""})", 1},
    {"bonuses", "[5, 6, 4, -10]", R"({"bonus_type_n":4})", 1},
    {"barn", "[5, 6, 7, 2]", R"({"draw_grass":2})", 1},
    {"drone", R"([1, 2, "spr_drone", 300, -50])", R"({"plus_x":0,"plus_y":0})", 1},
    {"finish", "[9000]", R"({"y":0,"depth":0})", 1},
    {"finish", "[9000, 400, 50, 1]", R"({"depth":50})", 1},
};

// Reads each row twice, once collecting problems and once without, and demands equal fields from
// both. Strictness may add reports but must not change a value: "[9000]" for "finish" still reads
// y and depth as 0, with one problem beside it.
TEST(LevelEntries, EveryKindReadsItsFieldsAndDefaults) {
    for (const entry_case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.entry);
        const entry_kind* kind = find_entry_kind(c.kind);
        ASSERT_NE(kind, nullptr);
        std::vector<level_problem> problems;
        // The 3 is the entry's position in its list. The reader only has to copy it into each
        // problem, which the loop at the end of the test confirms.
        const rt::ValueMap fields = read_level_entry(*kind, json(c.entry), &problems, 3);
        EXPECT_EQ(fields, read_level_entry(*kind, json(c.entry))) << "strict and lenient reads differ";
        ASSERT_TRUE(fields.contains("x"));
        const rt::Value expected = json(c.expected);
        // Goes through the expected keys, not the fields read, so a field that a row leaves out
        // cannot fail it.
        for (const auto& [name, want] : *expected.map_ptr()) {
            const rt::Value* got = fields.find(name);
            ASSERT_NE(got, nullptr) << name;
            EXPECT_EQ(*got, want) << name << " reads " << got->to_display();
        }
        // The size is unsigned and the row's count is an int, so the cast avoids comparing mixed
        // signs.
        EXPECT_EQ(static_cast<int>(problems.size()), c.problems);
        for (const level_problem& p : problems) {
            EXPECT_EQ(p.kind, c.kind);
            EXPECT_EQ(p.index, 3);
        }
    }
}

// The table itself has 20 kinds. "track_timer" makes the 21st: it holds a single number instead of
// a list of entries, so it has no row there, yet it must be accepted as a known key. The near miss
// "road" must not pass for "roads".
TEST(LevelEntries, TheTableHoldsTheTwentyOneKinds) {
    EXPECT_EQ(entry_kinds().size() + 1, 21u);  // and "track_timer"
    for (const entry_case& c : cases) EXPECT_TRUE(is_entry_kind(c.kind)) << c.kind;
    EXPECT_TRUE(is_entry_kind("track_timer"));
    EXPECT_FALSE(is_entry_kind("road"));
}

// The default covers a missing timer and one of the wrong type alike: the text "90" is not
// converted to a number, so it gives 165.
TEST(LevelEntries, TrackTimerDefaultsTo165) {
    EXPECT_EQ(level_track_timer(json(R"({"finish":[[1,2,3]]})")), 165);
    EXPECT_EQ(level_track_timer(json(R"({"track_timer":90})")), 90);
    EXPECT_EQ(level_track_timer(json(R"({"track_timer":"90"})")), 165);
}

// Compares the full list of problems in order, so an extra, missing or misplaced report fails. In
// the obstacles row the two entries differ only in x, and the drop from 500 to 400 is blamed on
// the second, giving "obstacles[1]"; the absent road follows as "roads".
TEST(LevelEntries, StrictCheckOfAWholeLevel) {
    struct level_case {
        const char* text;
        std::vector<std::string> problems;  // "kind[index]" of each, in order
    } levels[] = {
        {R"({"track_timer":90,"finish":[[9000,400,50]],"roads":[[0,[[0,500],[640,500]],1,10]]})", {}},
        {R"({"roads":[[0,[[0,500],[640,500]],1,10]]})", {"finish"}},
        {R"({"finish":[]})", {"finish", "roads"}},
        {R"({"finish":[[1,2,3]],"obstacles":[[500,1,"a",1,0,0],[400,1,"a",1,0,0]]})", {"obstacles[1]", "roads"}},
        {R"({"finish":[[1,2,3]],"road":[]})", {"road", "roads"}},
        {R"({"finish":[[1,2,3]],"track_timer":[1]})", {"track_timer", "roads"}},
        {R"({"finish":[[1,2,3]],"cliff":{"x":1}})", {"cliff", "roads"}},
        {R"({"finish":[[1,2,3]],"dirt":[7]})", {"dirt[0]", "roads"}},
        {R"({"finish":[[1,2,3]],"roads":[]})", {"roads"}},
        {R"([1,2])", {"level"}},
    };
    for (const level_case& c : levels) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> got;
        for (const level_problem& p : check_level(json(c.text))) {
            // A problem with no kind concerns the level as a whole, as when the text is a list
            // instead of an object. A negative index means the kind itself is at fault, so no
            // brackets are added.
            std::string where = p.kind.empty() ? "level" : p.kind;
            if (p.index >= 0) where.append("[").append(std::to_string(p.index)).append("]");
            got.push_back(where);
        }
        EXPECT_EQ(got, c.problems);
    }
}

// Finite but absurd numbers refuse the whole level: the road would walk its path for ever
// and the physics world cannot hold them. Each names its kind and entry.
TEST(LevelEntries, AbsurdNumbersRefuseTheLevel) {
    // A sound road shared by the rows whose fault lies elsewhere. Without it, a missing "roads"
    // would be reported too and break the check that each problem names the expected kind.
    const std::string road = R"("roads":[[0,[[0,500],[640,500]],1,10]])";
    // In the last row no coordinate is beyond its limit, but each of the three segments climbs or
    // falls 1,800,000 px, about 5,400,000 px in all. The length has to be summed along the path to
    // catch it.
    const struct {
        std::string text;
        const char* kind;
        int index;  // -1: the kind itself
    } cases[] = {
        {R"({"finish":[[9000,400,50]],"roads":[[0,[[0,1e9],[640,500]],1,10]]})", "roads", 0},
        {R"({"finish":[[9000,400,50]],"roads":[[0,[[0,500],[6.4e302,500]],1,10]]})", "roads", 0},
        {R"({"finish":[[1e308,400,50]],)" + road + "}", "finish", 0},
        {R"({"finish":[[-1000,400,50]],)" + road + "}", "finish", 0},
        {R"({"finish":[[9000,400,50]],"track_timer":1e308,)" + road + "}", "track_timer", -1},
        {R"({"finish":[[9000,400,50]],"cliff":[[-2147483649,0,1,0]],)" + road + "}", "cliff", 0},
        {R"({"finish":[[9000,400,50]],"cliff":[[500,-1e308,1,0]],)" + road + "}", "cliff", 0},
        {R"({"finish":[[9000,400,50]],"bridges":[[5,6,1,0,[[1,1e300]]]],)" + road + "}", "bridges", 0},
        // Within the limits point by point, but a path thousands of km long.
        {R"({"finish":[[9000,400,50]],"roads":[[0,[[0,-900000],[1,900000],[2,-900000],[3,900000]],1,10]]})",
         "roads", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int refused = 0;
        for (const level_problem& p : check_level(json(c.text))) {
            EXPECT_EQ(p.kind, c.kind) << p.message;
            EXPECT_EQ(p.index, c.index) << p.message;
            // Adds the flag as 0 or 1. Problems that do not refuse the level may appear as well,
            // but they must name the same kind and entry, and exactly one must refuse.
            refused += p.refused;
        }
        EXPECT_EQ(refused, 1);
    }
    // The lenient reading never hands such a number on either.
    const rt::ValueMap cliff = read_level_entry(*find_entry_kind("cliff"), json("[500, -1e308, 1, 0]"));
    // The lenient reader returns no problems, so the bad y is replaced by 0 rather than passed on.
    EXPECT_EQ(cliff.find("y")->num(), 0);
}

// Thousands of entries at one spot stalled the physics for good: a level is refused past a
// bound on each kind and on each stretch of road, and raced up to it.
TEST(LevelEntries, CrowdsOfEntriesRefuseTheLevel) {
    // Builds a level with n bonuses, the first at x 500 and each next one a spacing further on.
    // Type 1 is used because it needs no fifth field, unlike type 2, whose short entry is a fault
    // of its own.
    auto level = [](std::size_t n, double spacing) {
        std::string bonuses;
        for (std::size_t i = 0; i < n; ++i)
            bonuses += (i ? "," : "") + std::string("[") + rt::Value::number_text(500 + spacing * i) + ",6,1,0]";
        return R"({"finish":[[9000,400,50]],"roads":[[0,[[0,500],[640,500]],1,10]],"bonuses":[)" + bonuses + "]}";
    };
    // The spacing decides which bound is met. At 0 px all entries share one stretch, so 101 are
    // too many; at 11 px the same 101 span 100 gaps, or 1100 px, and pass. At 20 px about 50 fit
    // in 1000 px, which leaves only the bound per kind to act. The 4000th bonus then stands at x
    // 80480, far past the finish at 9000, and that alone refuses nothing.
    const struct {
        std::size_t entries;
        double spacing;
        const char* says;  // nullptr: the level is raced
    } cases[] = {
        {level_entries_per_stretch_limit, 0, nullptr},
        {level_entries_per_stretch_limit + 1, 0, "more than 100 entries within 1000 px of road (from x 500)"},
        {level_entries_per_stretch_limit + 1, 11, nullptr},  // 1100 px from the first to the last
        {level_entries_per_kind_limit, 20, nullptr},
        {level_entries_per_kind_limit + 1, 20, "4001 entries, more than 4000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " bonuses " + rt::Value::number_text(c.spacing) + " px apart");
        // Holds only the problems that refuse the level, so milder reports do not affect these
        // rows.
        std::vector<std::string> refused;
        for (const level_problem& p : check_level(json(level(c.entries, c.spacing))))
            if (p.refused) refused.push_back(p.describe("f"));
        if (!c.says) {
            // The message reads the front of the list, which is evaluated only if the check fails
            // and the list has an entry.
            EXPECT_TRUE(refused.empty()) << refused.front();
            continue;
        }
        // Must stop the test on any other count, since the next line reads the first element.
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0], std::string("f: bonuses: ") + c.says);
    }
}

// The index is shown in brackets after the kind, and -1 leaves the brackets out. The parentheses
// around each braced value are needed because the preprocessor would otherwise split the macro's
// arguments at the commas inside the braces.
TEST(LevelEntries, ProblemsNameFileKindAndEntry) {
    EXPECT_EQ((level_problem{"bonuses", 4, "needs field 5"}).describe("lvl_2.txt"), "lvl_2.txt: bonuses[4]: needs field 5");
    EXPECT_EQ((level_problem{"finish", -1, "missing"}).describe("f"), "f: finish: missing");
}

}  // namespace
