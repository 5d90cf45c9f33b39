// The pause menu's four buttons, made when the menu opens: restart at once (centre), restart
// in the garage (left), the main menu (right) and close (corner). The centre button's
// existence is the sign that the menu is open.
#pragma once

#include "core/text_drawer.h"
#include "runtime/kernel/ref.h"
#include "vehicle/race_UI.h"

#include <string>

class race_pause_menu_button : public race_UI {
    RT_OBJECT(race_pause_menu_button, race_UI)
public:
    double event_perf = 0;
    rt::Ref<text_drawer> caption;

    static void declare_fields(rt::Fields<race_pause_menu_button>& f);
    void on_create() override;
    void on_destroy() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override { release_handling(true); }
    void on_room_end() override;
    // Acts when the finger was lifted over the button (or, for the centre and close buttons,
    // when event_perf is set).
    void release_handling(bool over);

protected:
    virtual void act() = 0;
    virtual bool takes_event_perf() const { return false; }
    void make_caption(const char* key, double height, double width_cap, double wrap);
    void draw_caption();
    std::string level_name() const;
};

class race_pause_menu_play_btn : public race_pause_menu_button {
    RT_OBJECT(race_pause_menu_play_btn, race_pause_menu_button)
public:
    void on_create() override;
    void on_gui_draw() override;
    void on_room_end() override;

protected:
    void act() override;
    bool takes_event_perf() const override { return true; }
};

class race_pause_menu_again : public race_pause_menu_button {
    RT_OBJECT(race_pause_menu_again, race_pause_menu_button)
public:
    void on_create() override;
    void on_gui_draw() override;

protected:
    void act() override;
};

class race_pause_menu_home_btn : public race_pause_menu_button {
    RT_OBJECT(race_pause_menu_home_btn, race_pause_menu_button)
public:
    void on_create() override;
    void on_gui_draw() override;

protected:
    void act() override;
};

class race_pause_menu_close_btn : public race_pause_menu_button {
    RT_OBJECT(race_pause_menu_close_btn, race_pause_menu_button)
public:
    void on_create() override;
    void on_gui_draw() override;
    void on_room_end() override;

protected:
    void act() override;
    bool takes_event_perf() const override { return true; }
};
