// race_pause_btn: the pause button in the race's top right corner. A tap on it, or the back
// key, pauses the race and opens the pause menu; the back key closes the menu again, and in
// the garage it closes the upgrade window or leaves for the main menu. A window that is
// minimised or loses the focus pauses the race too.
#pragma once

#include "vehicle/race_UI.h"

class race_pause_btn : public race_UI {
    RT_OBJECT(race_pause_btn, race_UI)
public:
    double event_perf = 0;

    static void declare_fields(rt::Fields<race_pause_btn>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override { release_handling(true); }
    void on_touch_released() override;
    void on_gui_draw() override;
    void on_key_release(int key) override;

    // The release: opens the menu when the finger was over the button or event_perf is set.
    void release_handling(bool over);

private:
    void open_menu();
    void pause_while_away();
    bool released_over_ = false;
};

// An interstitial is about to be shown in the race room: no pause, no back key.
bool interstitial_pending(rt::Game& game);
