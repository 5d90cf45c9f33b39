// race_back_gas: the brake and reverse pedal. Up, it lets the truck drive forward by itself
// towards its top speed; held, it brakes (hard on the ground) and then reverses.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "vehicle/race_UI.h"

class race_back_gas : public race_UI {
    RT_OBJECT(race_back_gas, race_UI)
public:
    static void declare_fields(rt::Fields<race_back_gas>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;

    rt::VoiceId brake_sound;
};
