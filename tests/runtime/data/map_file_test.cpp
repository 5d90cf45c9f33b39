/*
 * Encodes value maps to the binary map file form, decodes them again and checks that nothing
 * changes on the way, then feeds the decoder files that it must refuse. save_like supplies one map
 * with the awkward kinds of value, and the round trip, readability and damage tests share it.
 * Damaged files are made by changing encoded bytes, so the header and checksum catch them.
 * Malformed payloads go through map_file_wrap instead, which gives them a good header and
 * checksum, so that the decoder has to refuse them by their structure. A refusal leaves the result
 * false with a text in error.
 */
#include "runtime/data/json.h"
#include "runtime/data/map_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

rt::Value save_like() {
    rt::ValueMap m;
    m.set("money", 40123);
    m.set("local", "pt");
    m.set("effect_gain", 0.35);
    m.set("body", rt::ValueMap{{"number", 2}, {"level", 3}});
    m.set("menu_levels_stars", rt::ValueList{3, 2, -1});
    m.set("empty_list", rt::ValueList{});
    m.set("empty_map", rt::ValueMap{});
    m.set("none", rt::Value());
    // The length is given because a plain C string would end at the zero byte and keep just "a".
    // The five bytes cover a zero, a byte that is not valid UTF-8 and a newline.
    m.set("bytes", std::string("a\0b\xff\n", 5));
    m.set("me", rt::json_write(rt::ValueMap{{"rooms", rt::ValueMap{{"rm_main_menu", 1}}}}));
    // The smallest positive double. It becomes 0 if a number is rounded or flushed on its way
    // through the file.
    m.set("tiny", 5e-324);
    return rt::Value(m);
}

TEST(MapFile, RoundTripKeepsEveryValueAndOrder) {
    const rt::Value v = save_like();
    const std::string bytes = rt::map_file_encode(v);
    rt::MapFileDecode d = rt::map_file_decode(bytes);
    ASSERT_TRUE(d) << d.error;
    EXPECT_EQ(*d.value, v);
    EXPECT_EQ(rt::json_write(*d.value), rt::json_write(v));  // same key order
    EXPECT_EQ(rt::map_file_encode(v), bytes);                // equal maps, equal files
}

// A save of 200,000 keys once took minutes to read: every key was searched for among the
// ones before it.
TEST(MapFile, ASaveOfManyKeysRoundTripsInOrder) {
    rt::ValueMap m;
    for (int i = 0; i < 200000; ++i) m.set("key_" + std::to_string(i), i);
    const rt::Value v(std::move(m));
    rt::MapFileDecode d = rt::map_file_decode(rt::map_file_encode(v));
    ASSERT_TRUE(d) << d.error;
    EXPECT_EQ(*d.value, v);
    EXPECT_EQ(d.value->map_ptr()->begin()->first, "key_0");
    EXPECT_EQ(d.value->get("key_199999").num(), 199999);
}

TEST(MapFile, IsNotCasuallyReadable) {
    const std::string bytes = rt::map_file_encode(save_like());
    // The words "rooms" and "rm_main_menu" sit inside the JSON text stored under "me", so this
    // covers text values as well as keys.
    for (const char* word : {"money", "local", "body", "rooms", "rm_main_menu", "menu_levels_stars"})
        EXPECT_EQ(bytes.find(word), std::string::npos) << word;
}

TEST(MapFile, EveryTruncationAndEveryBitFlipIsCaught) {
    const std::string bytes = rt::map_file_encode(save_like());
    // Starts at the empty file and stops one byte short of the whole one, so each proper prefix is
    // tried.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(rt::map_file_decode(std::string_view(bytes).substr(0, n))) << "length " << n;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string bad = bytes;
            bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
            ASSERT_FALSE(rt::map_file_decode(bad)) << "byte " << i << " bit " << bit;
        }
    EXPECT_FALSE(rt::map_file_decode(bytes + "x"));
}

TEST(MapFile, SaysWhatIsWrong) {
    EXPECT_NE(rt::map_file_decode("short").error.find("too short"), std::string::npos);
    EXPECT_NE(rt::map_file_decode("{\"money\": 999999999, \"local\": \"en\"}").error.find("magic"),
              std::string::npos);
    std::string bytes = rt::map_file_encode(rt::Value(rt::ValueMap{{"a", 1}}));
    // The checksum is left as it was, so this message can come out only if the version is looked
    // at before the checksum.
    bytes[4] = 9;  // version
    EXPECT_NE(rt::map_file_decode(bytes).error.find("version 9"), std::string::npos);
    bytes = rt::map_file_encode(rt::Value(rt::ValueMap{{"a", 1}}));
    // Changing the last byte leaves the header alone, so the checksum is the first check that can
    // fail.
    bytes.back() = static_cast<char>(bytes.back() ^ 0x40);
    EXPECT_EQ(rt::map_file_decode(bytes).error, "checksum mismatch");
}

TEST(MapFile, RejectsHostilePayloadsWithAGoodChecksum) {
    // Writes the low byte first, as the file's counts are stored: 1000 is 0x3E8 and becomes E8 03
    // 00 00.
    auto u32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    const std::string cases[] = {
        "",                                   // no value
        "Q",                                  // unknown tag
        std::string("L") + u32(0xFFFFFFFF),   // a list longer than the file
        std::string("M") + u32(0x7FFFFFFF),   // a map longer than the file
        std::string("S") + u32(1000) + "abc", // a text longer than the file
        "N123",                               // a number cut short
        "ZZ",                                 // trailing bytes
        std::string(100000, 'L'),             // nesting far too deep (and cut short)
    };
    for (const std::string& payload : cases) {
        rt::MapFileDecode d = rt::map_file_decode(rt::map_file_wrap(payload));
        EXPECT_FALSE(d) << payload.substr(0, 8);
        EXPECT_FALSE(d.error.empty());
    }
    // 300 lists of one item each around a complete value. The counts are right and no byte is
    // missing, so the depth limit alone can refuse it.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep.append("L").append(u32(1));
    deep += "Z";
    EXPECT_NE(rt::map_file_decode(rt::map_file_wrap(deep)).error.find("too deep"), std::string::npos);
}

TEST(MapFile, RandomPayloadsNeverCrashTheReader) {
    std::mt19937 rng(7);
    const char tags[] = {'Z', 'N', 'S', 'L', 'M', '\0', '\xff'};
    for (int i = 0; i < 3000; ++i) {
        std::string payload;
        const int len = static_cast<int>(rng() % 64);
        for (int k = 0; k < len; ++k)
            payload += rng() % 3 ? tags[rng() % sizeof tags] : static_cast<char>(rng() % 8);
        rt::MapFileDecode d = rt::map_file_decode(rt::map_file_wrap(payload));
        if (d) {
            // Whatever the reader accepts must be a value the writer can store and get back
            // unchanged.
            EXPECT_EQ(rt::map_file_decode(rt::map_file_encode(*d.value)).value, d.value);
        } else {
            EXPECT_FALSE(d.error.empty());
        }
    }
}

TEST(MapFile, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(rt::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(rt::crc32(""), 0u);
}

}  // namespace
