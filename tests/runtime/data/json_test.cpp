#include "runtime/data/json.h"

#include <gtest/gtest.h>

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
