// back_to_menu_btn: the garage's way back to the level map, top right while the garage shows.
#pragma once

#include "vehicle/race_UI.h"

class back_to_menu_btn : public race_UI {
    RT_OBJECT(back_to_menu_btn, race_UI)
public:
    void on_create() override;
    void on_step() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;
};
