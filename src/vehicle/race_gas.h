// race_gas: the forward pedal. Held, it drives the wheel motors forward; up, the motors are
// off and the truck rolls. A swipe up from the press starts the nitro button's nitro.
#pragma once

#include "vehicle/race_UI.h"

#include <string>

class race_gas : public race_UI {
    RT_OBJECT(race_gas, race_UI)
public:
    std::string anim_name = "idle";  // "idle", "end" or "start"
    double anim_frame = 0;
    double nitro_activated_value = 0;  // the swipe: (touch y - press y) / 4, at most 1
    double press_x = 0, press_y = 0;   // where the finger came down (GUI)

    static void declare_fields(rt::Fields<race_gas>& f);
    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_touch_pressed() override;
    void on_gui_draw() override;

    // The finger holds the pedal and it may drive.
    bool held() const;

private:
    bool tutorial() const;          // the learning stage that points at the pedal
    bool paused_for_pedal() const;  // a pause that keeps the pedal from working
    bool swiped_ = false;  // the swipe has reached the nitro
};
