// The settings overlay of the main menu: the gear that opens and closes it (settings_btn) and
// the toggle at the bottom that switches between the sound page and the language page
// (change_settings_menu). The sound page's controls are in sound_settings.h.
#pragma once

#include "core/parent_wiggle_button.h"
#include "localisation/change_language.h"
#include "vehicle/race_UI.h"

#include <string>

class text_drawer;

class settings_btn : public race_UI {
    RT_OBJECT(settings_btn, race_UI)
public:
    double event_perf = 0;  // 1: the next release acts without a finger over the gear

    static void declare_fields(rt::Fields<settings_btn>& f);

    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_touch_released() override;
    void on_gui_draw_begin() override;
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }

private:
    void toggle();
};

class change_settings_menu : public parent_wiggle_button, public language_listener {
    RT_OBJECT(change_settings_menu, parent_wiggle_button)
public:
    double current_menu_n = -1;
    rt::Ref<text_drawer> text_id;

    static void declare_fields(rt::Fields<change_settings_menu>& f);

    void on_create() override;
    void on_destroy() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }

    void refresh_btn_text() override;
    void click_change_menu(int step = 1);

    // The label key of a page: the name of the page the toggle leads to.
    static const char* page_label(int page) { return page == 0 ? "lang" : "sound"; }
};

// The pages' builders.
void create_sound_page(rt::Game& game, double depth);
void create_language_page(rt::Game& game, double depth);
// Everything of both pages, and the older tabs, gone.
void destroy_settings_pages(rt::Game& game);
