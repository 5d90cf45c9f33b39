// race_UI: the base of the race buttons, the pause button and its menu, the garage Start
// button and the main menu's settings button. Buttons stay hidden (scale 0) until they are
// asked to grow in; the race start and the finish approach show and hide them as a class.
#pragma once

#include "core/parent_wiggle_button.h"

#include <cmath>
#include <string_view>

class race_UI : public parent_wiggle_button {
    RT_OBJECT(race_UI, parent_wiggle_button)
public:
    double lock_btn = 0;
    double to_race_btn = 0;
    double is_pause_menu = 0;
    double create_on_start = 0;
    double scale = 0, scale_to = 0;

    static void declare_fields(rt::Fields<race_UI>& f);

    void on_create() override;
    void on_timer(int n) override;
    // Drawn in the GUI layer only; the sprite is the touch mask.
    void on_draw() override {}

protected:
    // Drops the finger and does nothing more.
    void refuse() { mt_drop(); }
    // The frame's step of `v` towards `to` (a share of the gap).
    static double ease(double v, double to, double share) { return v + (to - v) * share; }
    // Equal within the game's tolerance.
    static bool same(double a, double b) { return std::abs(a - b) <= 0.00001; }
    double coef() const;
    bool key_down(int key) const;  // desktop build only
    bool end_screen() const;
    bool paused() const;
    void draw_frame(std::string_view sprite, double frame, double x, double y, double s, double alpha = 1) const;
};
