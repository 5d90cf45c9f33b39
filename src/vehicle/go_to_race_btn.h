// go_to_race_btn: the garage's Start button. Its press builds the truck and starts the race:
// the race buttons are made, the camera follows, the race music starts and the shield body is
// made. This is the part the race relies on; the garage completes it.
#pragma once

#include "vehicle/race_UI.h"

class go_to_race_btn : public race_UI {
    RT_OBJECT(go_to_race_btn, race_UI)
public:
    double pressed_by_restart = 0;  // set by the race-room controller on a restart

    static void declare_fields(rt::Fields<go_to_race_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;

    // The press itself.
    void start_race();
};
