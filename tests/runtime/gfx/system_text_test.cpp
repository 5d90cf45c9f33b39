#include "runtime/gfx/fonts.h"
#include "runtime/gfx/system_text.h"

#include <gtest/gtest.h>

namespace {

int ink(const rt::Image& img) {
    int n = 0;
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) n += img.pixels[i] > 0;
    return n;
}

// Columns of the image that hold ink, left to right: [first, last].
std::pair<int, int> ink_columns(const rt::Image& img) {
    int first = img.width, last = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y)[3]) { first = std::min(first, x); last = std::max(last, x); }
    return {first, last};
}

TEST(SystemText, ArabicLineWithDigitsComesOutInVisualOrder) {
    rt::SystemText t;
    ASSERT_TRUE(t.ok());
    // Logical order: the word, a space, then the number. Right to left, the number goes left
    // of the word and its digits still read left to right.
    const auto arabic = t.visual_lines({.text = "مرحبا 123", .symbol_height = 30});
    ASSERT_EQ(arabic.size(), 1u);
    EXPECT_EQ(arabic[0], U"123 ابحرم");
    const auto mixed = t.visual_lines({.text = "سکه $ 250 +", .symbol_height = 30});
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].substr(0, 1), U"+");
    EXPECT_NE(mixed[0].find(U"250"), std::u32string::npos);
    // A Latin line stays as it is.
    EXPECT_EQ(t.visual_lines({.text = "abc 12", .symbol_height = 30})[0], U"abc 12");
    // The digits are drawn on the left of the picture.
    const rt::SystemTextResult whole = t.render({.text = "مرحبا 123", .symbol_height = 30});
    const rt::SystemTextResult digits = t.render({.text = "123", .symbol_height = 30});
    const auto [first, last] = ink_columns(whole.image);
    ASSERT_LT(first, 5);
    int left_ink = 0;
    for (int y = 0; y < whole.image.height; ++y)
        for (int x = 0; x < digits.image.width; ++x) left_ink += whole.image.at(x, y)[3] > 0;
    EXPECT_GT(left_ink, ink(digits.image) / 2);
    EXPECT_GT(last, whole.image.width - 5);
}

TEST(SystemText, MeasuredWidthsWrapAndUnderline) {
    rt::SystemText t;
    const double w1 = t.line_width("Hello", 30);
    const double w2 = t.line_width("Hello Hello", 30);
    EXPECT_GT(w1, 40);
    EXPECT_NEAR(w2, 2 * w1 + t.line_width(" ", 30), 1.0);
    EXPECT_NEAR(t.line_width("Hello", 60), 2 * w1, 2.0);
    const rt::SystemTextResult one = t.render({.text = "Hello Hello", .symbol_height = 30});
    EXPECT_NEAR(one.text_width, w2, 1.0);
    EXPECT_EQ(one.image.width, one.text_width);
    const rt::SystemTextResult wrapped = t.render({.text = "Hello Hello", .symbol_height = 30, .max_width = w1 + 10});
    EXPECT_NEAR(wrapped.text_width, w1, 1.0);
    EXPECT_EQ(wrapped.text_height, 2 * one.text_height);
    const rt::SystemTextResult under = t.render({.text = "Hello", .symbol_height = 30, .underline = true});
    const rt::SystemTextResult plain = t.render({.text = "Hello", .symbol_height = 30});
    EXPECT_GT(ink(under.image), ink(plain.image) + static_cast<int>(w1) - 2);
    // Centre alignment puts a short line in the middle of a wrapped block.
    const rt::SystemTextResult centred =
        t.render({.text = "Hello Hello Hi", .symbol_height = 30, .align = rt::HAlign::center, .max_width = w2 + 5});
    const rt::SystemTextResult lefted = t.render({.text = "Hello Hello Hi", .symbol_height = 30, .max_width = w2 + 5});
    EXPECT_GT(ink_columns(centred.image).first, -1);
    EXPECT_NE(centred.image.pixels, lefted.image.pixels);
    // Nothing to draw still makes a 1 x 1 picture.
    const rt::SystemTextResult empty = t.render({.text = "", .symbol_height = 30});
    EXPECT_GE(empty.image.width, 1);
    EXPECT_GE(empty.image.height, 1);
}

TEST(SystemText, PersianJoinerAndChineseFallback) {
    rt::SystemText t;
    // The zero-width non-joiner keeps the letters apart: the shapes (and the width) change.
    const double joined = t.line_width("میخواهم", 30);
    const double apart = t.line_width("می\u200Cخواهم", 30);
    EXPECT_NE(joined, apart);
    // Chinese comes from the fallback face: real glyphs, not boxes of one width.
    const rt::SystemTextResult zh = t.render({.text = "中文", .symbol_height = 30});
    EXPECT_GT(ink(zh.image), 100);
    EXPECT_GT(zh.text_width, 50);
}

}  // namespace
