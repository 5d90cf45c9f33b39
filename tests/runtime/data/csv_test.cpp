/*
 * Pins down the edge cases of the CSV reader, the text-to-number conversion and the priority
 * queue, all on values held in memory. The CSV and number tests are mostly tables in which each
 * row stands alone. The queue test is one sequence instead: every take removes an entry, so its
 * later expectations depend on the earlier calls.
 */
#include "runtime/data/csv.h"
#include "runtime/data/priority_queue.h"
#include "runtime/data/text_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rt::CsvRows;

struct CsvCase {
    const char* name;
    std::string text;
    CsvRows rows;
};

TEST(Csv, SplitsRowsAndCellsAsTheTablesNeed) {
    // Empty text still gives one row with one empty cell, but text made only of line ends gives no
    // rows. Three delimiters make four cells, as in ",a,,". A quote has meaning only at the start
    // of a cell, so 5" keeps its mark.
    const CsvCase cases[] = {
        {"empty text", "", {{""}}},
        {"one cell", "a", {{"a"}}},
        {"LF rows", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"CRLF rows", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"CR rows", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
        {"mixed ends, no final end", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"empty lines skipped", "\n\na\n\r\n\rb\n\n", {{"a"}, {"b"}}},
        {"only line ends", "\r\n\n", {}},
        {"empty cells kept", ",a,,\n", {{"", "a", "", ""}}},
        {"quoted delimiter", "\"x,y\",z", {{"x,y", "z"}}},
        {"doubled quote", "\"say \"\"hi\"\"\",2", {{"say \"hi\"", "2"}}},
        {"quoted line end", "\"two\nlines\",x\nnext", {{"two\nlines", "x"}, {"next"}}},
        {"quoted empty cell is a row", "\"\"\n", {{""}}},
        {"quote inside a cell is text", "5\" tyre,b", {{"5\" tyre", "b"}}},
        {"unclosed quote runs to the end", "\"abc,d\nx", {{"abc,d\nx"}}},
        {"spaces kept", " a , b ", {{" a ", " b "}}},
    };
    for (const CsvCase& c : cases) EXPECT_EQ(rt::csv_read(c.text), c.rows) << c.name;
}

TEST(Csv, TakesOtherDelimiterAndQuote) {
    // Inside the chosen quotes the delimiter is text, and a doubled quote stands for one.
    EXPECT_EQ(rt::csv_read("a;'b;c';'it''s'", ';', '\''), (CsvRows{{"a", "b;c", "it's"}}));
    EXPECT_EQ(rt::csv_read("a,b;c", ';'), (CsvRows{{"a,b", "c"}}));
}

TEST(TextNumber, ReadsDecimalNumbersOnly) {
    // Hexadecimal, "nan" and "inf" are refused although C's strtod would take them, and so is
    // 1e999, which is too large for a double. Blanks around a number are allowed, but not within
    // it.
    const struct {
        const char* text;
        double value;  // -1: not a number
    } cases[] = {
        {"12", 12},     {"-3.5", -3.5}, {"+4", 4},     {".5", 0.5},  {"5.", 5},
        {"1e3", 1000},  {"2.5E-1", 0.25}, {" 7 ", 7},  {"\t8\r", 8}, {"0", 0},
        {"", -1},       {" ", -1},      {"abc", -1},   {"1x", -1},   {"x1", -1},
        {"0x10", -1},   {"nan", -1},    {"inf", -1},   {"1e", -1},   {"--1", -1},
        {".", -1},      {"-", -1},      {"1 2", -1},   {"1e999", -1}, {"1,5", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::number_from_text(c.text), c.value) << "\"" << c.text << "\"";
        EXPECT_EQ(rt::is_number(c.text), c.value != -1 || std::string(c.text) == "-1") << c.text;
    }
    // -1 is also the default result for bad text, so is_number is what tells a real -1 from a
    // refusal.
    EXPECT_TRUE(rt::is_number("-1"));
    // The second argument replaces -1 as the result for bad text.
    EXPECT_EQ(rt::number_from_text("x", 0), 0);
}

TEST(PriorityQueue, HighestOrNearestFirstWithStableTies) {
    rt::PriorityQueue<std::string> q;
    q.add("far", 0.1);
    q.add("tie_a", 0.5);
    q.add("near", 0.9);
    q.add("tie_b", 0.5);
    q.add("nan", std::nan(""));
    ASSERT_EQ(q.size(), 5u);
    // Peeking leaves the entry in place, so the take that follows returns the same one.
    EXPECT_EQ(*q.peek_max(), "near");
    EXPECT_EQ(*q.take_max(), "near");
    EXPECT_EQ(*q.take_max(), "tie_a");
    EXPECT_EQ(*q.take_max(), "tie_b");
    EXPECT_EQ(*q.take_min(), "nan");  // NaN counts as the lowest
    EXPECT_EQ(*q.take_min(), "far");
    EXPECT_TRUE(q.empty());
    // An empty queue answers with an empty optional from a take and a null pointer from a peek.
    EXPECT_FALSE(q.take_max().has_value());
    EXPECT_FALSE(q.take_min().has_value());
    EXPECT_EQ(q.peek_min(), nullptr);

    rt::PriorityQueue<int> d;  // distances: nearest first, equal ones in the order added
    // Odd numbers get 10 and even ones 20, so 1, 3, 5 come out before 0, 2, 4. Taking the minimum
    // as a reversed maximum would turn the ties round to 5, 3, 1.
    for (int i = 0; i < 6; ++i) d.add(i, i % 2 ? 10.0 : 20.0);
    std::vector<int> order;
    while (auto v = d.take_min()) order.push_back(*v);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 0, 2, 4}));
}

}  // namespace
