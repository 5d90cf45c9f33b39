// Coin and price drawing with the bundle's digit sprites: grouping, rounding, positions.
#include "core/money_draw.h"
#include "touch_fixture.h"

#include <gtest/gtest.h>

using namespace touch_test;

namespace {

// Drives the money drawing code through a recorded renderer, so each check reads sprite names,
// frames, positions and scales instead of pixels. Bundle sprites are loaded first because the
// expected positions are built from their real widths. A test makes one drawing call, then takes
// its sprites with drawn(), which also empties the record for the next call.
struct MoneyGame : TouchGame {
    MoneyGame() { gfx->load_bundle(game, GAME_BUNDLE_DIR); }
    double width(const char* sprite) { return gfx->sprites().get(gfx->sprite(sprite))->width; }
    // The sprite draws of the last drawing call, in order.
    std::vector<rt::DrawCommand> drawn() {
        std::vector<rt::DrawCommand> out;
        for (const rt::DrawCommand& c : rec->commands())
            if (c.op == "sprite") out.push_back(c);
        rec->clear_commands();
        return out;
    }
};

TEST(MoneyText, GroupsOfThreeFromTheRight) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"7", "7"}, {"999", "999"}, {"1000", "1 000"}, {"1234567", "1 234 567"},
                 {"123456", "123 456"}, {"-1234", "-1 234"}};
    for (const auto& c : cases) EXPECT_EQ(string_format_commas(c.in), c.out) << c.in;
    EXPECT_EQ(string_format_commas(1000000), "1 000 000");
    EXPECT_EQ(string_format_commas("12345", ","), "12,345");
    EXPECT_EQ(money_text(12.2), "13");
    // Amounts round up, so 12.2 gives 13; -0.5 rounds up to zero and must print without a minus
    // sign.
    EXPECT_EQ(money_text(-0.5), "0");
    EXPECT_EQ(money_text(std::nan("")), "0");
}

// From five digits on, three leading digits survive: 12345 becomes 12300 and 234567 becomes
// 235000. Two-digit 11 goes to the nearest ten, while 5 and the negative -40 come back unchanged.
TEST(MoneyText, SmartRoundByPriceSize) {
    const struct {
        double in, out;
    } cases[] = {{10, 10},          {11, 10},          {9999, 10000},         {12345, 12300},
                 {12350, 12400},    {234567, 235000},  {1234567, 1230000},    {99999999, 100000000},
                 {100000000, 100000000}, {5, 5},       {-40, -40}};
    for (const auto& c : cases) EXPECT_EQ(smart_round(c.in), c.out) << c.in;
}

TEST(DrawMoney, IconThenGroupedDigitsToTheRight) {
    MoneyGame t;
    const double coin = t.width("spr_coin_icon"), digit = t.width("spr_numbers_race");
    draw_money(t.game, 100, 50, 12.2, 1);
    auto d = t.drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].name, "spr_coin_icon");
    EXPECT_EQ(d[1].frame, 1);
    EXPECT_EQ(d[2].frame, 3);
    EXPECT_DOUBLE_EQ(d[1].x, 100 + coin + 5);
    EXPECT_DOUBLE_EQ(d[2].x, 100 + coin + 5 + digit + 1);

    draw_money(t.game, 0, 0, 1234567, 2);
    d = t.drawn();
    // One icon and seven digits: the gaps of "1 234 567" move the position on but draw no sprite,
    // so they fall between d[1] and d[2] and between d[4] and d[5].
    ASSERT_EQ(d.size(), 8u);
    const double step = (digit + 1) * 2;
    EXPECT_DOUBLE_EQ(d[2].x - d[1].x, step + 40);  // a 20-pixel gap per group, scaled
    EXPECT_DOUBLE_EQ(d[5].x - d[4].x, step + 40);
    EXPECT_DOUBLE_EQ(d[3].x - d[2].x, step);
    EXPECT_DOUBLE_EQ(d[1].xscale, 2);

    // The width is counted with the dollar symbol, not the coin icon: symbol plus 5, four digits
    // with 1 pixel after each, and one 20-pixel gap.
    EXPECT_DOUBLE_EQ(get_total_width_money(t.game, "1 234", 1),
                     t.width("spr_dollar_race_symbol") + 5 + 4 * (digit + 1) + 20);
}

TEST(DrawMoney, GaragePriceGrowsLeftAndShrinksToFit) {
    MoneyGame t;
    const double sym = t.width("spr_dollar_upgrade_symbol"), digit = t.width("spr_numbers_update");
    draw_money_garage_frame(t.game, 500, 10, 999, 1, 0x808080);
    auto d = t.drawn();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].name, "spr_dollar_upgrade_symbol");
    EXPECT_DOUBLE_EQ(d[0].xscale, 1);  // estimate 144 fits 168
    EXPECT_EQ(d[1].colour, 0x808080);
    EXPECT_DOUBLE_EQ(d[1].x, 500 - (sym - 2));
    EXPECT_DOUBLE_EQ(d[2].x, 500 - (sym - 2) - (digit - 6));

    draw_money_garage_frame(t.game, 500, 10, 1000000, 1);
    d = t.drawn();
    ASSERT_EQ(d.size(), 8u);
    // Seven digits raise the estimate to 288, so the sprites shrink by 168 / 288, about 0.58.
    EXPECT_DOUBLE_EQ(d[0].xscale, 168.0 / 288);
    EXPECT_EQ(d[1].frame, 0);  // the last digit comes first
    EXPECT_EQ(d[7].frame, 1);
}

TEST(DigitsDrawer, FitsTheNumberIntoItsBox) {
    MoneyGame t;
    auto* dd = t.game.create<digits_drawer>(300, 40);
    dd->draw();
    EXPECT_TRUE(t.drawn().empty());  // nothing before init_obj
    const double w = dd->digit_standard_width, h = dd->digit_standard_height;
    ASSERT_GT(w, 0);
    // The last argument adds a sign to the three digits of 250. The box width divided by 1.1
    // leaves room for 3w, and four signs need 4w, hence 0.75; the height is ample and sets no
    // limit.
    dd->init_obj(w * 3 * 1.1, h * 10, 250, true);
    EXPECT_NEAR(dd->scale_digits, 0.75, 1e-9);  // four signs into a box for three
    ASSERT_EQ(dd->list_sprites.size(), 4u);
    EXPECT_EQ(dd->list_sprites[3].first, 10);
    // The added sign is last in the list but stands one scaled digit width left of the first
    // digit.
    EXPECT_NEAR(dd->list_sprites[3].second, dd->list_sprites[0].second - w * 0.75, 1e-9);
    dd->add_scale = 2;
    dd->draw();
    auto d = t.drawn();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_DOUBLE_EQ(d[0].x, 300 + dd->list_sprites[0].second * 2);
    EXPECT_DOUBLE_EQ(d[0].xscale, 1.5);
    // A box of no size must give scale 0.
    dd->init_obj(0, 0, 5);
    EXPECT_EQ(dd->scale_digits, 0);
    // Sign and fraction are dropped, leaving the digits 4 and 2.
    dd->refresh_value(-42.9);
    ASSERT_EQ(dd->list_sprites.size(), 2u);
    EXPECT_EQ(dd->list_sprites[0].first, 4);
}

}  // namespace
