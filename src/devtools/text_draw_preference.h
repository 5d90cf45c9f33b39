// Desktop aids that no room creates; a developer places them where needed.
// text_draw_preference fits a text into a box drawn with the mouse and puts the layout on the
// clipboard as JSON (for the upgrade window's texts). test_reward_skip is a bare button with
// the multi-touch guard. Object96 draws the HUD's ten-slot ammo ring for tuning its arc.
#pragma once

#include "core/mt_obj.h"

#include <string>

class text_draw_preference : public rt::Instance {
    RT_OBJECT(text_draw_preference, rt::Instance)
public:
    std::string text_draw = "Fraza!";
    double rect_left = 0, rect_top = 0, rect_right = 50, rect_bottom = 50;  // GUI box
    double halign = 1, valign = 1;  // centred; no key changes them
    double separation = 57;
    double scale = 1;
    double draw_rect = 1;
    double max_width = 100;
    double mouse_start_x = 0, mouse_start_y = 0;

    static void declare_fields(rt::Fields<text_draw_preference>& f);
    void on_create() override;
    void on_step() override;
    void on_gui_draw_end() override;

    // The layout as the clipboard gets it.
    std::string layout_json();
    // Fits the text into the box (scale at most 0.55).
    void refit();
};

class test_reward_skip : public mtObj {
    RT_OBJECT(test_reward_skip, mtObj)
public:
    void on_create() override { mt_gui = true; }
    void on_touch_pressed() override { mt_guard_refuses(); }
};

class Object96 : public mtObj {
    RT_OBJECT(Object96, mtObj)
public:
    void on_create() override { mt_global = true; }
    void on_touch_global_press() override;
    void on_draw() override;
    // Slot i (0..9) of the ring: its offset from the object and its direction.
    static void slot(int i, double& dx, double& dy, double& direction);
};
