// race_boost_btn: the nitro button. Held, the truck burns nitro and pushes; the first frame
// of a hold asks the truck for one kick, at most one every 3 s.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "vehicle/race_UI.h"

class race_boost_btn : public race_UI {
    RT_OBJECT(race_boost_btn, race_UI)
public:
    double counter_reload_jerk = 0;
    double jerk_started = 0, jerk_time_counter = 0;
    double first_pressed = 1;
    double active_nitro = 0;
    double sound_empty_nitro = 0;  // the playing nitro-empty sound (a voice number)
    rt::VoiceId nitro_sound;

    static void declare_fields(rt::Fields<race_boost_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_gui_draw() override;

private:
    bool active_ = false;
};
