// parent_wiggle_button: the common base of the GUI buttons. It grows while a finger is on it,
// wiggles back along the release curve when the finger leaves or lifts, and clicks when pressed.
// Derived classes act in their touch released event when mt_over is set.
#pragma once

#include "core/mt_obj.h"

class parent_wiggle_button : public mtObj {
    RT_OBJECT(parent_wiggle_button, mtObj)
public:
    double draw_scale = 1;
    int curve_id = -1;  // the release curve (channel 0 is read); -1: straight back
    double curve_pos = 1;  // 1: at rest
    double up_scale = 0.12;
    double need_scale = 1;

    static void declare_fields(rt::Fields<parent_wiggle_button>& f);

    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    // Drawn in the GUI phase only: the room's own draw would show it again through the camera.
    void on_draw() override {}
    void on_gui_draw() override;

    // The release curve's value at a position (the position itself without the curve).
    double release_curve(double pos) const;
};

// Number of the button release curve, -1 when the curves are not loaded.
int button_release_curve(rt::Game& game);
