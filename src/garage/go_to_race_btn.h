// go_to_race_btn: the garage's Start button. Its press ends garage mode and turns the garage
// into a race at once: hit points, touch and camera to race mode, the race music, the shield
// body, the truck built from the save map where the car picture stood, the garage's panels
// and pictures removed. The truck's own start detection then sets it going. On a restart the
// race-room controller presses it, so a restarted race skips the garage.
#pragma once

#include "runtime/kernel/ref.h"
#include "vehicle/race_UI.h"

#include <functional>
#include <string>

class text_drawer;

class go_to_race_btn : public race_UI {
    RT_OBJECT(go_to_race_btn, race_UI)
public:
    double pressed = 0;
    double normal_scale = 0.8;
    double pressed_by_restart = 0;  // set by the race-room controller on a restart
    rt::Ref<text_drawer> caption;

    static void declare_fields(rt::Fields<go_to_race_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released() override;
    void on_gui_draw() override;
    void on_room_end() override;

    // The press itself, steps after the click.
    void start_race();
};

// A hook the press reports each of its steps to, by name, in order (tests read the order).
void set_start_press_trace(rt::Game& game, std::function<void(const std::string&)> trace);
