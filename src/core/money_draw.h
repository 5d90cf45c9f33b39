// Coin counts and prices drawn with digit sprites (frame n shows the digit n).
#pragma once

#include "runtime/kernel/game.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The separator before every third character from the right, never before the first.
std::string string_format_commas(std::string_view text, std::string_view separator = " ");
std::string string_format_commas(double number, std::string_view separator = " ");
// The amount rounded up to a whole number, as decimal text ("0" for what is not a number).
std::string money_text(double amount);

// Coin icon, then the grouped digits, starting at (x, y) and growing to the right.
void draw_money(rt::Game& game, double x, double y, double amount, double scale);
// Width of such a counter for an already grouped text, for centring it.
double get_total_width_money(rt::Game& game, std::string_view grouped, double scale);
// A garage price that ends at (x, y) with its currency symbol and grows to the left, shrunk
// to fit max_width x scale.
void draw_money_garage_frame(rt::Game& game, double x, double y, double amount, double scale,
                             int colour = 0xFFFFFF, double max_width = 168);
// A price rounded to a round figure by its size.
double smart_round(double price);

// A number fitted into a box, drawn by its owner.
class digits_drawer : public rt::Instance {
    RT_OBJECT(digits_drawer, rt::Instance)
public:
    int sprite_digits = -1;
    double digit_standard_width = 0, digit_standard_height = 0;
    double need_width = 0, need_height = 0;
    double scale_digits = 1;
    double add_scale = 1;
    bool add_baks_symb = false;
    std::vector<std::pair<int, double>> list_sprites;  // frame, offset from x

    static void declare_fields(rt::Fields<digits_drawer>& f);

    void on_create() override;
    void on_draw() override {}
    void on_room_end() override { destroy(); }

    void init_obj(double box_width, double box_height, double value, bool with_sign = false);
    void refresh_value(double value);
    void draw();
};
