/*
 * Checks the language rules as plain functions, without a game. A device code is first reduced to
 * two lower-case letters, then taken if it is selectable or replaced by English. The resulting
 * code decides the rendering path and the order of the buttons, and the grid function turns view
 * and button sizes into 11 positions.
 */
#include "localisation/language.h"

#include <gtest/gtest.h>

namespace {

// Region, script, encoding and modifier are cut off and the case is lowered; "in", "iv" and "iw"
// become their newer codes. What is left must be exactly two letters, so "C", "eng" and "e1" give
// the empty code.
TEST(Language, DeviceCodeIsNormalised) {
    const struct {
        const char* os;
        const char* want;
    } cases[] = {
        {"en", "en"}, {"ru", "ru"}, {"in", "id"}, {"iv", "he"}, {"iw", "he"}, {"DE", "de"},
        {"pt_BR", "pt"}, {"zh-Hans", "zh"}, {"fa_IR.UTF-8", "fa"}, {"sr@latin", "sr"},
        {"", ""}, {"C", ""}, {"eng", ""}, {"e1", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(get_lang(c.os), c.want) << c.os;
}

TEST(Language, FirstStartTakesTheDeviceLanguageWhenOffered) {
    const struct {
        const char* os;
        const char* local;
        bool supported;
        const char* reported;
    } cases[] = {
        {"en", "en", true, "en"},
        {"de", "de", true, "de"},
        {"fa", "fa", true, "fa"},
        {"tr_TR", "tr", true, "tr"},
        {"in", "en", false, "id"},  // Indonesian is in the table but not selectable
        {"uk", "en", false, "uk"},
        {"he", "en", false, "he"},
        {"", "en", false, ""},
    };
    // The device code is kept even when it is refused: "in" starts the game in "en" but is
    // reported as "id".
    for (const auto& c : cases) {
        const FirstStartLanguage f = first_start_language(c.os);
        EXPECT_EQ(f.local, c.local) << c.os;
        EXPECT_EQ(f.supported, c.supported) << c.os;
        EXPECT_EQ(f.device_code, c.reported) << c.os;
    }
}

TEST(Language, ListsAndRenderingPath) {
    EXPECT_EQ(selectable_languages(),
              (std::vector<std::string>{"en", "de", "ar", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"}));
    for (const char* code : {"en", "de", "es", "fr", "it", "pl", "pt", "ru", "tr"})
        EXPECT_TRUE(is_bitmap_font_language(code)) << code;
    // Selectable and bitmap are separate questions: "ar" and "fa" are offered but have no bitmap
    // font.
    for (const char* code : {"ar", "fa", "uk", "zh", "hi", "th", "vi", "id", ""})
        EXPECT_FALSE(is_bitmap_font_language(code)) << code;
    EXPECT_FALSE(is_selectable_language("uk"));
    // The comparison is exact, so a raw device code has to go through get_lang first.
    EXPECT_FALSE(is_selectable_language("EN"));
}

TEST(Language, ButtonOrderPutsTheCurrentLanguageFirst) {
    EXPECT_EQ(language_button_order("ar"),
              (std::vector<std::string>{"ar", "en", "de", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"}));
    // "en" already leads the list, so moving it to the front changes nothing.
    EXPECT_EQ(language_button_order("en"), selectable_languages());
    // An older save's code outside the list gives 12; the grid has 11 cells, so "tr" has none.
    const auto order = language_button_order("th");
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order.front(), "th");
    EXPECT_EQ(order.back(), "tr");
}

TEST(Language, GridRowsOfThreeThreeThreeTwo) {
    // Cells 160 x 100 around (512, 268).
    const auto cells = language_grid_cells({.view_width = 1024, .view_height = 576,
                                            .button_width = 120, .button_height = 75});
    ASSERT_EQ(cells.size(), 11u);
    // A cell is the button plus 40 x 25, here 120 + 40 and 75 + 25, and the grid's centre is 20
    // above the middle of the view: 288 - 20 = 268. A row of three gives 512 and 512 ± 160; the
    // row of two is centred on its own, at 512 ± 80.
    const double xs3[] = {352, 512, 672}, xs2[] = {432, 592};
    // Four rows of 100 start at 268 - 200 = 68, so the first centre is 118.
    const double ys[] = {118, 218, 318, 418};
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(cells[i].x, xs3[i % 3]) << i;
        EXPECT_DOUBLE_EQ(cells[i].y, ys[i / 3]) << i;
    }
    for (int j = 0; j < 2; ++j) {
        EXPECT_DOUBLE_EQ(cells[9 + j].x, xs2[j]);
        EXPECT_DOUBLE_EQ(cells[9 + j].y, ys[3]);
    }
}

}  // namespace
