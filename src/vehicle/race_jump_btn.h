// race_jump_btn: the jump button with the flip button above it. A press jumps the truck from
// the ground (or once in the air, by the wheels' level), a press on the offered flip button
// somersaults it, and the somersault throws off a clinging robot.
#pragma once

#include "vehicle/race_UI.h"

class race_jump_btn : public race_UI {
    RT_OBJECT(race_jump_btn, race_UI)
public:
    double move_down = 0;
    double anim_frame = 0;
    double bunny_hop_counter = 0;
    double show_flip_btn_counter = 0;
    double show_flip_btn_counter_flip = 0;
    double show_flip_btn = 0;
    double flip_btn_scale = 0;
    double flip_btn_visible = 0;
    double show_help = 0;
    double show_help_timer = 0;

    static void declare_fields(rt::Fields<race_jump_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_gui_draw() override;
    void on_key_press(int key) override;

private:
    void knock_off_robots();
    int skeleton_ = -1;  // the button's press, -1: its sprite frames
};
