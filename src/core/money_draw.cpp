/*
 * Turns amounts into digit text and draws them frame by frame from digit sprites. The draw
 * functions share one path: money_text rounds up, string_format_commas groups by threes, and each
 * character then moves x by a scaled width. digits_drawer works in two stages instead:
 * refresh_value fits the number to a box and stores frames with offsets, and draw only replays
 * that list. Its on_draw is empty, so the owner must call draw itself.
 */
#include "core/money_draw.h"

#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct digit_sprite {
    int sprite = -1;
    double width = 0;
};

// Without graphics the result is sprite -1 and width 0; an index with no sprite data also gives
// width 0, so layouts still compute.
digit_sprite sprite_of(rt::Game& game, std::string_view name) {
    rt::Graphics* g = game.service<rt::Graphics>();
    if (!g) return {};
    const int s = g->sprite(name);
    const rt::Sprite* sp = g->sprites().get(s);
    return {s, sp ? double(sp->width) : 0};
}

void draw_frame(rt::Game& game, int sprite, int frame, double x, double y, double scale, int colour) {
    if (rt::Graphics* g = game.service<rt::Graphics>())
        g->renderer().draw_sprite({sprite, double(frame), x, y, scale, scale, 0, colour, 1});
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string whole_text(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    std::string s = buf;
    // Small negatives print as "-0": an amount of -0.5 is rounded up to -0 by money_text and must
    // read "0".
    return s == "-0" ? "0" : s;
}

}  // namespace

std::string string_format_commas(std::string_view text, std::string_view separator) {
    std::string out;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Tests how many characters remain: for "1234567", 6 remain at index 1 and 3 at index 4,
        // giving "1 234 567". The i > 0 test keeps a separator off the front of "123".
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += text[i];
    }
    return out;
}

std::string string_format_commas(double number, std::string_view separator) {
    return string_format_commas(rt::Value::number_text(number), separator);
}

std::string money_text(double amount) { return whole_text(std::ceil(amount)); }

void draw_money(rt::Game& game, double x, double y, double amount, double scale) {
    const digit_sprite coin = sprite_of(game, "spr_coin_icon");
    const digit_sprite digits = sprite_of(game, "spr_numbers_race");
    draw_frame(game, coin.sprite, 0, x, y, scale, 0xFFFFFF);
    x += (coin.width + 5) * scale;
    // Relies on the default space separator, which becomes a gap of 20; other non-digits are
    // skipped and take no width.
    for (char c : string_format_commas(money_text(amount))) {
        if (c == ' ') {
            x += 20 * scale;
        } else if (is_digit(c)) {
            draw_frame(game, digits.sprite, c - '0', x, y, scale, 0xFFFFFF);
            x += (digits.width + 1) * scale;
        }
    }
}

// Expects text grouped with spaces. For "1 234" and digits 30 wide, the characters add 4 * 31 + 20
// = 144 to the symbol's width plus 5, all times scale.
double get_total_width_money(rt::Game& game, std::string_view grouped, double scale) {
    const double dollar = sprite_of(game, "spr_dollar_race_symbol").width;
    const double digit = sprite_of(game, "spr_numbers_race").width;
    double w = (dollar + 5) * scale;
    for (char c : grouped) w += (c == ' ' ? 20 : digit + 1) * scale;
    return w;
}

void draw_money_garage_frame(rt::Game& game, double x, double y, double amount, double scale,
                             int colour, double max_width) {
    const std::string text = money_text(amount);
    const double limit = max_width * scale;
    // Estimates 36 per digit plus 36 for the symbol, leaving out group gaps. With the default
    // max_width of 168, "123" gives 144 and keeps its scale, while "1234" gives 180 and shrinks by
    // 168 / 180.
    const double estimate = (double(text.size()) * 36 + 36) * scale;
    if (estimate > limit) scale *= limit / estimate;
    const digit_sprite symbol = sprite_of(game, "spr_dollar_upgrade_symbol");
    const digit_sprite digits = sprite_of(game, "spr_numbers_update");
    draw_frame(game, symbol.sprite, 0, x, y, scale, colour);
    x -= (symbol.width - 2) * scale;
    const std::string grouped = string_format_commas(text);
    // Goes from the last digit to the first because x moves left from the symbol. Subtracting 6
    // from the width makes neighbouring digits overlap slightly.
    for (auto it = grouped.rbegin(); it != grouped.rend(); ++it) {
        if (*it == ' ') {
            x -= 10 * scale;
        } else if (is_digit(*it)) {
            draw_frame(game, digits.sprite, *it - '0', x, y, scale, colour);
            x -= (digits.width - 6) * scale;
        }
    }
}

// The step grows with the price: 1234 becomes 1230, 12345 becomes 12300 and 1234567 becomes
// 1230000. Values up to 10 and from 100000000 up come back unchanged.
double smart_round(double p) {
    auto to = [p](double step) { return std::round(p / step) * step; };
    if (p > 10 && p < 10000) return to(10);
    if (p >= 10000 && p < 100000) return to(100);
    if (p >= 100000 && p < 1000000) return to(1000);
    if (p >= 1000000 && p < 100000000) return to(10000);
    return p;
}

void digits_drawer::declare_fields(rt::Fields<digits_drawer>& f) {
    f.add("sprite_digits", &digits_drawer::sprite_digits);
    f.add("need_width", &digits_drawer::need_width);
    f.add("need_height", &digits_drawer::need_height);
    f.add("scale_digits", &digits_drawer::scale_digits);
    f.add("add_scale", &digits_drawer::add_scale);
    f.add("add_baks_symb", &digits_drawer::add_baks_symb);
}

// Stores the unscaled digit size that refresh_value divides by, so it must run before init_obj.
void digits_drawer::on_create() {
    const digit_sprite d = sprite_of(game(), "spr_money_numbers");
    sprite_digits = d.sprite;
    digit_standard_width = d.width;
    if (rt::Graphics* g = game().service<rt::Graphics>())
        if (const rt::Sprite* s = g->sprites().get(d.sprite)) digit_standard_height = s->height;
}

void digits_drawer::init_obj(double box_width, double box_height, double value, bool with_sign) {
    need_width = box_width;
    need_height = box_height;
    add_baks_symb = with_sign;
    refresh_value(value);
}

// Drops the sign and the fraction, then takes the smaller of the width and height scales so the
// number fits both ways. For 20 by 30 digits, a 220 by 60 box and 123, the natural width is 20 * 3
// * 1.1 = 66, the scale is min(3.33, 2) = 2 and the offsets are -42, 2 and 46. The box is kept, so
// later values need only this call.
void digits_drawer::refresh_value(double value) {
    list_sprites.clear();
    std::string digits = whole_text(std::trunc(std::fabs(value)));
    const double n = double(digits.size()) + (add_baks_symb ? 1 : 0);
    const double natural_w = digit_standard_width * n * 1.1, natural_h = digit_standard_height;
    scale_digits = (natural_w > 0 && natural_h > 0)
                       ? std::min(need_width / natural_w, need_height / natural_h)
                       : 0;
    const double W = natural_w * scale_digits, step = W / n, w = digit_standard_width * scale_digits;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        double offset = double(i + 1) * step - W / 2 - w / 2;
        if (add_baks_symb) offset += w;
        list_sprites.emplace_back(digits[i] - '0', offset);
    }
    // Frame 10 is the currency sign. It takes the place the first digit had before all digits
    // moved right by w.
    if (add_baks_symb && !list_sprites.empty()) list_sprites.emplace_back(10, list_sprites.front().second - w);
}

void digits_drawer::draw() {
    rt::Graphics* g = game().service<rt::Graphics>();
    if (!g) return;
    // add_scale multiplies offsets as well as size, so the whole number grows or shrinks around x
    // without a new layout.
    const double s = scale_digits * add_scale;
    for (const auto& [frame, offset] : list_sprites)
        g->renderer().draw_sprite({sprite_digits, double(frame), x + offset * add_scale, y, s, s, 0, 0xFFFFFF, 1});
}
