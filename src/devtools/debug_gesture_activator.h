// The hidden debug-mode switch: a tap sequence on the four quarters of the screen, then a
// password prompt when switching on. It lives for the whole run and hears every press. It
// also draws the runtime's text prompt, whoever opened it, over everything.
#pragma once

#include "core/mt_obj.h"
#include "devtools/debug_secrets.h"

#include <string>

class debug_gesture_activator : public mtObj {
    RT_OBJECT(debug_gesture_activator, mtObj)
public:
    double entered_combinations = 0;  // taps of a sequence in progress
    double clear_combination_timer = 15;  // frames a partial sequence waits for its next tap
    double combination_size = 0;
    double input_password_id = -1;  // the open password prompt; -1 none

    static void declare_fields(rt::Fields<debug_gesture_activator>& f);
    // 1 top left, 2 top right, 3 bottom left, 4 bottom right; the centre lines count right
    // and lower.
    static int quadrant_digit(double x, double y, double view_width, double view_height);

    void on_create() override;
    void on_touch_global_press() override;
    void on_timer(int n) override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_gui_draw_end() override;

private:
    void sequence_done();
    void clear_taps();
    std::string taps_;  // the last taps, at most combination_size of them
    debug_secrets secrets_;
};

// The runtime's debug overlay (the frame-cost view), on or off.
void show_debug_overlay(rt::Game& game, bool on);
// While `debug` is set (right Shift + D): the touch boxes of the GUI and the audio view.
void draw_debug_views(rt::Game& game);
// Draws the runtime's text prompt when one is open (GUI coordinates).
void draw_text_prompt(rt::Game& game);
