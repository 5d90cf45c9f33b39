// The baked bitmap fonts (build/bundle/fonts) and text layout.
#include "runtime/gfx/fonts.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Loaded on the first call and shared by the tests here, which get it const so that none can alter
// it for the next. The load error is kept too and checked on every call, so a failed load shows in
// each test that uses these fonts.
const rt::Fonts& baked() {
    static rt::Fonts fonts;
    static const std::string err = fonts.load_dir(std::string(GAME_BUNDLE_DIR) + "/fonts");
    EXPECT_EQ(err, "");
    return fonts;
}

TEST(Fonts, BakedFontsCoverTheLanguagesWithTheirLineHeights) {
    const rt::Fonts& f = baked();
    struct Case { const char* name; int index, line_height; };
    for (const Case c : {Case{"font_0", 0, 56}, Case{"font_1", 1, 53}, Case{"font_2", 2, 52}, Case{"font_3", 3, 28}}) {
        EXPECT_EQ(f.find(c.name), c.index);
        ASSERT_TRUE(f.get(c.index));
        EXPECT_EQ(f.get(c.index)->line_height, c.line_height);
    }
    // These two only have to exist; unlike the four above, their index is not fixed.
    ASSERT_GE(f.find("fnt_numbers"), 0);
    ASSERT_GE(f.find("fnt_debug"), 0);
    // German, Spanish, French, Polish, Portuguese, Russian, Turkish, Italian letters.
    const std::u32string letters = rt::utf8_decode("ÄÖÜßñ¿¡çéèêœąćęłńóśźżãõЖЩЪЁёюяİığşÇàì€№«»—…");
    const rt::Font* font1 = f.get(1);
    for (char32_t c : letters) EXPECT_TRUE(font1->glyphs.count(c)) << std::hex << static_cast<unsigned>(c);
    // Glyphs stay within the line: nothing is cut when lines are 53 apart.
    for (const auto& [c, g] : font1->glyphs) {
        if (c == U'\u0104' || c == U'\u0105' || c == U'\u0118' || c == U'\u0119') continue;  // ogonek tails
        // A little overhang is allowed: 2 above the line and 4 below. A glyph with yoff 50 and
        // height 7 ends at 57 and just passes.
        EXPECT_GE(g.yoff, -2) << static_cast<unsigned>(c);
        EXPECT_LE(g.yoff + g.h, 53 + 4) << static_cast<unsigned>(c);
    }
}

TEST(Fonts, ABrokenFontIsReportedAndTheOthersKeepTheirNumbers) {
    const testing_support::TempDir tmp("fonts_broken");
    // The files are copied so that one can be removed without touching the real bundle.
    std::filesystem::copy(std::string(GAME_BUNDLE_DIR) + "/fonts", tmp.path());
    std::filesystem::remove(tmp / "font_1.png");
    rt::Fonts fonts;
    const std::string err = fonts.load_dir(tmp.path().string());
    EXPECT_NE(err.find("font_1"), std::string::npos) << err;
    EXPECT_EQ(err.find("font_2"), std::string::npos) << err;
    // The broken font keeps slot 1 with no glyphs. If it were dropped, font_2 would move down to 1
    // and a stored index would pick the wrong font.
    ASSERT_EQ(fonts.find("font_1"), 1);
    EXPECT_TRUE(fonts.get(1)->glyphs.empty());
    EXPECT_EQ(fonts.find("font_2"), 2);
    EXPECT_EQ(fonts.get(2)->line_height, 52);
    EXPECT_FALSE(fonts.get(2)->glyphs.empty());
    EXPECT_GE(fonts.find("fnt_debug"), 0);
    EXPECT_DOUBLE_EQ(fonts.measure(1, "Coins").width, 0);  // drawn as nothing, not a crash
}

TEST(Fonts, AManifestOfTheWrongShapeIsReportedNotFatal) {
    const testing_support::TempDir tmp("fonts_shape");
    // Each text is valid JSON with one thing of the wrong type: a version given as text, fonts as
    // an object, a size as text, and an array at the root.
    for (const char* text : {R"({"version":"1","fonts":[]})", R"({"version":1,"fonts":{"a":1}})",
                             R"({"version":1,"fonts":[{"name":"f","file":"f.png","size":"big"}]})", "[1]"}) {
        testing_support::write_bytes(tmp / "manifest.json", text);
        rt::Fonts fonts;
        EXPECT_NE(fonts.load_dir(tmp.path().string()), "") << text;
    }
}

// Numbers no int can hold are refused for that font, not converted (that is undefined).
TEST(Fonts, AGlyphNumberBeyondIntIsReported) {
    const testing_support::TempDir tmp("fonts_huge");
    std::filesystem::copy(std::string(GAME_BUNDLE_DIR) + "/fonts", tmp.path());
    // The first number is past even 64 bits, whose limit is about 1.8e19, and the second is far
    // beyond that. The third would fit in range but is not whole, so a range check alone would let
    // it through.
    for (const char* glyph : {"[65, 2.33e19, 0, 1, 1, 0, 0, 1]", "[1e300, 0, 0, 1, 1, 0, 0, 1]", "[65, 0.5, 0, 1, 1, 0, 0, 1]"}) {
        testing_support::write_bytes(tmp / "manifest.json", std::string(R"({"version":1,"fonts":[{"name":"f","file":"font_1.png","glyphs":[)") +
                                                                glyph + "]}]}");
        rt::Fonts fonts;
        const std::string err = fonts.load_dir(tmp.path().string());
        EXPECT_NE(err.find("font f in"), std::string::npos) << err;
        EXPECT_NE(err.find("whole number"), std::string::npos) << err;
    }
}

TEST(Fonts, WrapMeasureAndAlign) {
    const rt::Fonts& f = baked();
    const int font = 1;
    const double one = f.measure(font, "Coins").width;
    EXPECT_GT(one, 50);
    EXPECT_DOUBLE_EQ(f.measure(font, "Coins").height, 53);
    // The third argument replaces the font's own line height; -1 keeps it.
    EXPECT_DOUBLE_EQ(f.measure(font, "Coins", 57).height, 57);
    // Two words wrap onto two lines when the width holds one.
    const rt::TextSize two = f.measure(font, "Coins Coins", -1, one + 5);
    EXPECT_DOUBLE_EQ(two.width, one);
    EXPECT_DOUBLE_EQ(two.height, 106);
    EXPECT_DOUBLE_EQ(f.measure(font, "Coins Coins", 52, -1).height, 52);
    // A carriage return with its newline is one break, so there are three lines of 10.
    EXPECT_DOUBLE_EQ(f.measure(font, "a\nb\r\nc", 10).height, 30);
    // A word wider than the width stands alone and is not cut.
    EXPECT_EQ(f.wrap(font, "Supercalifragilistic x", 20).size(), 2u);
    // An empty text is one empty line.
    EXPECT_DOUBLE_EQ(f.measure(font, "").width, 0);
    // Alignment moves glyphs around the anchor.
    auto first_x = [&](rt::HAlign h, rt::VAlign v, double& y) {
        const auto g = f.layout({.font = font, .text = "Coins", .halign = h, .valign = v});
        y = g.front().y;
        return g.front().x;
    };
    double yt = 0, ym = 0, yb = 0;
    const double l = first_x(rt::HAlign::left, rt::VAlign::top, yt);
    const double c = first_x(rt::HAlign::center, rt::VAlign::middle, ym);
    const double r = first_x(rt::HAlign::right, rt::VAlign::bottom, yb);
    // Centring rounds down to whole pixels: a width of 101 would shift by 50. The middle alignment
    // below does the same, with half of 53 giving 26.
    EXPECT_NEAR(l - c, std::floor(one / 2), 0.001);
    EXPECT_NEAR(l - r, one, 0.001);
    EXPECT_NEAR(yt - ym, 26, 0.001);
    EXPECT_NEAR(yt - yb, 53, 0.001);
    // Unknown glyphs fall back to '?', unknown fonts measure as nothing.
    EXPECT_DOUBLE_EQ(f.measure(font, "\xE4\xB8\xAD").width, f.measure(font, "?").width);
    EXPECT_DOUBLE_EQ(f.measure(42, "abc").width, 0);
}

TEST(Fonts, Utf8RoundTripAndMalformedBytes) {
    const std::string s = "Aé€😀Ж";
    // The characters take 1, 2, 3, 4 and 2 bytes, so every UTF-8 length is covered: 12 bytes make
    // 5 code points.
    EXPECT_EQ(rt::utf8_encode(rt::utf8_decode(s)), s);
    EXPECT_EQ(rt::utf8_decode(s).size(), 5u);
    // C3 announces a second byte, but "(" cannot be one. Only C3 is replaced and "(" survives; FF
    // is never valid in UTF-8.
    const std::u32string bad = rt::utf8_decode("a\xC3(\xFF");
    EXPECT_EQ(bad, (std::u32string{U'a', 0xFFFD, U'(', 0xFFFD}));
    // These are the first two of the three bytes of the euro sign, and each becomes its own code
    // point.
    EXPECT_EQ(rt::utf8_decode("\xE2\x82").size(), 2u);  // cut short
}

}  // namespace
