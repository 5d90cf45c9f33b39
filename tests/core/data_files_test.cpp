// Record files, CSV records and the two included balance files with their checks.
#include "core/data_files.h"
#include "core/record_file.h"
#include "fixture.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace {

// CSV and JSON parsing is tested on text in memory, while the record and text file tests go
// through a CoreGame, whose file service they need. The two balance tables share one way of
// failing: the parser returns what it could read and describes the rest in a list of problems. A
// list used for several parses is emptied in between, so that each count belongs to one parse.
TEST(CsvRecords, HeaderNamesTheFieldsAndNumbersReadAsMinusOneWhenTheyAreNot) {
    const rt::CsvRows rows = {{"a", "b"}, {"1", "x"}};
    const rt::Value nums = ArrayToStructArray(rows, true);
    ASSERT_EQ(nums.size(), 1u);
    EXPECT_EQ(nums.at(0).get("a").num(), 1);
    EXPECT_EQ(nums.at(0).get("b").num(), -1);
    const rt::Value texts = ArrayToStructArray(rows);
    EXPECT_EQ(texts.at(0).get("a").text(), "1");
    EXPECT_EQ(texts.at(0).get("b").text(), "x");
    // The empty row still makes a record, only one without fields, so two data rows give two
    // records.
    const rt::Value ragged = ArrayToStructArray({{"a"}, {"1", "2"}, {}}, true);
    ASSERT_EQ(ragged.size(), 2u);
    EXPECT_EQ(ragged.at(0).size(), 1u) << "a cell past the header has no name";
    EXPECT_EQ(ragged.at(1).size(), 0u);
    // Empty text decodes to one row with one empty cell. That row is taken as the header, which is
    // why no records follow from it.
    EXPECT_EQ(csv_decode(""), (rt::CsvRows{{""}}));
    EXPECT_EQ(ArrayToStructArray(csv_decode(""), true).size(), 0u);
}

TEST(RecordFile, RoundTripAndMissingFiles) {
    CoreGame cg(temp_dir("bundle"), temp_dir("save"));
    EXPECT_FALSE(load_struct(cg.g(), "nothing.map").has_value());
    const rt::Value rec(rt::ValueMap{{"rooms", rt::ValueMap{{"rm_start", 1}}}, {"n", 2.5}});
    // Saving hands back the record it was given, so callers can go on with the result.
    EXPECT_EQ(save_struct(cg.g(), rec, "r.map"), rec);
    EXPECT_EQ(load_struct(cg.g(), "r.map"), rec);
    // A file holding an empty map reads as nothing, as does one whose record is not JSON.
    rt::Files* files = cg.g().service<rt::Files>();
    // save_map writes the outer map directly, which allows contents that save_struct would not
    // produce. The record itself is JSON text under "me", so "{oops" gives a file that opens but
    // cannot be parsed.
    ASSERT_TRUE(files->save_map("empty.map", rt::Value::map()));
    EXPECT_FALSE(load_struct(cg.g(), "empty.map").has_value());
    ASSERT_TRUE(files->save_map("bad.map", rt::Value(rt::ValueMap{{"me", "{oops"}})));
    EXPECT_FALSE(load_struct(cg.g(), "bad.map").has_value());
    EXPECT_TRUE(cg.logged("bad.map"));
    // Names never leave the save area.
    EXPECT_FALSE(load_struct(cg.g(), "../outside.map").has_value());
}

TEST(RecordFile, TextFilesComeWholeWithTheirLineEnds) {
    fs::path bundle = temp_dir("bundle");
    // Mixed line ends and no final newline: nothing may be converted or added on the way.
    write_file(bundle / "t.txt", "a\r\nb\nc");
    CoreGame cg(bundle, temp_dir("save"));
    EXPECT_EQ(load_text_file(cg.g(), "t.txt"), "a\r\nb\nc");
    EXPECT_EQ(load_text_file(cg.g(), "missing.txt"), "");
}

TEST(PriceTable, TheIncludedTableIsCompleteAndFair) {
    std::vector<std::string> problems;
    const rt::Value t = price_table_from_text(
        read_file(fs::path(GAME_SOURCE_DIR) / "data" / price_table_file), &problems);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_GE(t.size(), 20u);
    for (const char* col : {"body", "engine", "gun", "nitro", "wheels"}) {
        // The body has 20 states and the other parts 18. The loop ends before the last state, so
        // the final row of each column need not rise above the one before.
        const std::size_t states = std::string(col) == "body" ? 20 : 18;
        for (std::size_t i = 1; i + 1 < states; ++i)
            EXPECT_GT(t.at(i).get(col).num(), t.at(i - 1).get(col).num()) << col << " state " << i;
    }
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(t.at(i).get("health").num(), 1000);
}

TEST(PriceTable, FaultsAreReportedWithTheirLine) {
    std::vector<std::string> problems;
    const rt::Value t = price_table_from_text("body,engine,gun,nitro,wheels,health\n\n1,2,x,4,5,6\n", &problems);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.at(0).get("gun").num(), -1);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "price_details.csv: line 3: \"gun\" is not a number (\"x\"); it reads as -1");
    EXPECT_NE(problems[1].find("1 price rows, 20 are needed"), std::string::npos);
    problems.clear();
    // Empty, or line ends with no header at all.
    for (const char* blank : {"", "\n", "\r\n\n"}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(price_table_from_text(blank, &problems).size(), 0u);
        EXPECT_EQ(problems.size(), 1u);
        problems.clear();
    }
    price_table_from_text("body,engine\n1,2\n", &problems);
    // The missing column is reported before any trouble with the rows, and "gun" is the first one
    // this header lacks.
    EXPECT_NE(problems[0].find("line 1: no column \"gun\""), std::string::npos);
}

// A table repeated to hundreds of thousands of rows once took gigabytes: past a thousand
// rows, far more than there are upgrade states, the rest is left unread and said so.
TEST(PriceTable, ATableFarLongerThanTheUpgradesIsCutAndReported) {
    std::string text = "body,engine,gun,nitro,wheels,health\n";
    for (int i = 0; i < 5000; ++i) text += "1,2,3,4,5,6\n";
    std::vector<std::string> problems;
    const rt::Value t = price_table_from_text(text, &problems);
    EXPECT_EQ(t.size(), 1000u);
    // Rows past the limit are still counted for the message but add no problems of their own.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "price_details.csv: 5000 price rows, more than 1000; the rest are not read");
}

TEST(PriceTable, AbsurdPricesAreReportedAndClamped) {
    std::vector<std::string> problems;
    // 1e300 and 5e9 come down to the limit, -5 goes up to 0 and 4 stays. At least three problems
    // are expected rather than exactly three, because a table of one row is also too short.
    const rt::Value t = price_table_from_text("body,engine,gun,nitro,wheels,health\n1e300,-5,5e9,4,5,6\n", &problems);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.at(0).get("body").num(), price_limit);
    EXPECT_EQ(t.at(0).get("engine").num(), 0);
    EXPECT_EQ(t.at(0).get("gun").num(), price_limit);
    EXPECT_EQ(t.at(0).get("nitro").num(), 4);
    ASSERT_GE(problems.size(), 3u);
    EXPECT_EQ(problems[0], "price_details.csv: line 2: \"body\" is 1e300, outside 0..1000000000; it reads as 1000000000");
    EXPECT_NE(problems[1].find("\"engine\" is -5"), std::string::npos);
}

TEST(DamageTable, TheIncludedTableHasEveryLevel) {
    std::vector<std::string> problems;
    const rt::Value t = damage_table_from_text(
        read_file(fs::path(GAME_SOURCE_DIR) / "data" / damage_table_file), &problems);
    EXPECT_TRUE(problems.empty());
    // The hits never grow weaker from one level to the next, as the prizes and clocks grow.
    double before = 0;
    // Both ends are included, which makes 41 levels. Starting the comparison from 0 also rules out
    // a negative first value.
    for (int n = 0; n <= 40; ++n) {
        const rt::Value& v = t.get(std::to_string(n)).at(0);
        ASSERT_TRUE(v.is_number()) << n;
        EXPECT_GE(v.num(), before) << n;
        before = v.num();
    }
    EXPECT_TRUE(damage_table_missing_levels(t, 40).empty());
}

TEST(DamageTable, BadFilesAndEntriesAreReportedAndLeftOut) {
    std::vector<std::string> problems;
    EXPECT_EQ(damage_table_from_text("", &problems).size(), 0u);
    EXPECT_TRUE(problems.empty()) << "a missing file is an empty table";
    EXPECT_EQ(damage_table_from_text("{\n\"1\": [0.1],\n\"2\": [0.2\n}", &problems).size(), 0u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("car_destroy_config.json: "), std::string::npos);
    EXPECT_NE(problems[0].find("line 4"), std::string::npos) << problems[0];
    problems.clear();
    // Levels 1 and 5 remain, and the extra 9 is passed over without a report. The three problems
    // are the key "x", the bare 5 and the text "a". Up to level 5 that leaves 2, 3 and 4 missing;
    // level 0 is absent as well but is not counted.
    const rt::Value t = damage_table_from_text(R"({"1":[0.1],"x":[1],"3":5,"4":["a"],"5":[0.3,9]})", &problems);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.get("5").at(0).num(), 0.3);
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(damage_table_missing_levels(t, 5).size(), 3u);
}

}  // namespace
