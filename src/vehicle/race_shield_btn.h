// race_shield_btn: the one-use shield button of cars 3 and 4. Lifting a finger that pressed
// it raises the shield, wherever the finger is lifted; then the button shrinks away.
#pragma once

#include "vehicle/race_UI.h"

class race_shield_btn : public race_UI {
    RT_OBJECT(race_shield_btn, race_UI)
public:
    double pressed = 0;
    double destroying_button = 0;

    static void declare_fields(rt::Fields<race_shield_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released() override;
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }
};
