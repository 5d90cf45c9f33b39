#include "runtime/data/json.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

rt::Value sample() {
    rt::ValueMap body{{"number", 1}, {"level", 0}};
    rt::ValueList stars{3, -1, 2.5};
    rt::ValueMap m{{"zeta", 1}, {"alpha", "text with \"quotes\"\n"}, {"body", body},
                   {"stars", stars}, {"none", rt::Value()}, {"third", 1.0 / 3.0},
                   {"big", 1e300}, {"utf8", "Привет, عربي"}};
    return rt::Value(m);
}

TEST(Json, RoundTripKeepsOrderTypesAndExactNumbers) {
    const rt::Value v = sample();
    for (int indent : {-1, 2}) {
        rt::JsonResult back = rt::json_read(rt::json_write(v, indent));
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.value, v);
        std::vector<std::string> keys;
        for (const auto& [k, e] : *back.value->map_ptr()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "body", "stars", "none", "third", "big", "utf8"}));
    }
    EXPECT_EQ(rt::json_write(rt::ValueMap{{"a", 2}, {"b", 0.5}}), "{\"a\":2,\"b\":0.5}");
}

TEST(Json, ArraysBecomeListsObjectsMapsBooleansNumbers) {
    rt::JsonResult r = rt::json_read(R"({"l":[1,[2,{"x":true}]],"f":false,"n":null})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.value->get("l").is_list());
    EXPECT_EQ(r.value->get("l").at(1).at(1).get("x").num(), 1);
    EXPECT_EQ(r.value->get("f").num(-5), 0);
    EXPECT_TRUE(r.value->get("n").is_none());
}

TEST(Json, BadTextGivesAnErrorAndNoValue) {
    std::string deep(100000, '[');
    const std::string cases[] = {"", "   ", "{", "[1,]", "{\"a\":}", "{\"a\" 1}", "nul", "[1] x",
                                 "\"unterminated", "{\"a\":1,}", "1e999", deep};
    for (const std::string& text : cases) {
        rt::JsonResult r = rt::json_read(text);
        EXPECT_FALSE(r) << text.substr(0, 20);
        EXPECT_FALSE(r.error.empty()) << text.substr(0, 20);
    }
}

TEST(Json, NestingUpToTheLimitReads) {
    std::string ok = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(rt::json_read(ok));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(rt::json_read("[\"" + std::string(1000, '[') + "\\\"\"]"));
}

TEST(Json, WritingBrokenUtf8DoesNotThrow) {
    rt::Value v(rt::ValueMap{{"bad", std::string("a\xff\xfe")}});
    std::string out;
    EXPECT_NO_THROW(out = rt::json_write(v));
    EXPECT_TRUE(rt::json_read(out));
}

}  // namespace

namespace {

// Large maps keep their keys' order and find every key whatever their size; reading one
// once took time growing with the square of its keys (200,000: minutes).
TEST(ValueMap, ManyKeysKeepTheirOrderAndAreFoundAtAnySize) {
    for (const int n : {3, 31, 32, 33, 200000}) {
        SCOPED_TRACE(n);
        std::string text = "{";
        for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(n - i) + "\":" + std::to_string(i) + ",";
        text += "\"k1\":-7}";  // a repeated key keeps its place and takes the last value
        rt::JsonResult r = rt::json_read(text);
        ASSERT_TRUE(r) << r.error;
        rt::ValueMap& m = r.value->as_map();
        ASSERT_EQ(m.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(m.begin()->first, "k" + std::to_string(n));
        EXPECT_EQ(m.find("k1")->num(), -7);
        EXPECT_EQ(m.find("k" + std::to_string(n / 2 + 1))->num(), n - n / 2 - 1);
        EXPECT_EQ(m.find("k0"), nullptr);
        // Erasing keeps the rest in order and findable; new keys go last.
        ASSERT_TRUE(m.erase("k" + std::to_string(n)));
        EXPECT_FALSE(m.erase("k" + std::to_string(n)));
        EXPECT_EQ(m.find("k" + std::to_string(n)), nullptr);
        m["new"] = 5;
        EXPECT_EQ(m.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(std::prev(m.end())->first, "new");
        EXPECT_EQ(m.find("k1")->num(), -7);
        if (n > 1) {
            EXPECT_EQ(m.begin()->first, "k" + std::to_string(n - 1));
        }
        // A copy is a map of its own with the same keys, and writes back to the same text.
        rt::ValueMap copy = m;
        copy.set("k1", 1);
        EXPECT_EQ(m.find("k1")->num(), -7);
        EXPECT_EQ(copy.find("new")->num(), 5);
        const rt::JsonResult again = rt::json_read(rt::json_write(rt::Value(m)));
        ASSERT_TRUE(again);
        EXPECT_EQ(*again.value, rt::Value(m));
    }
}

}  // namespace
