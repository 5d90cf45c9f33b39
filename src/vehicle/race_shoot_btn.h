// race_shoot_btn: the fire button. The rocket launcher fires once per press; the machine gun
// and the electro-gun read the button while it is held.
#pragma once

#include "vehicle/race_UI.h"

class race_shoot_btn : public race_UI {
    RT_OBJECT(race_shoot_btn, race_UI)
public:
    double anim_frame = 0;

    static void declare_fields(rt::Fields<race_shoot_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_gui_draw() override;

private:
    int skeleton_ = -1;  // the button's press, -1: its sprite frames
};
