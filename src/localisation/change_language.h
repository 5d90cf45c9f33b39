// change_language: one button of the language page. It names its language in that language,
// shows itself active while that language is the interface language, and a press makes it the
// interface language and saves it. create_langs_buttons lays the buttons out in rows of 3, 3, 3
// and 2 around the middle of the view.
#pragma once

#include "core/parent_wiggle_button.h"
#include "core/text_drawer.h"

#include <string>
#include <vector>

// Told after every language change; the settings page toggle rebuilds its label with it.
class language_listener {
public:
    virtual ~language_listener() = default;
    virtual void refresh_btn_text() = 0;
};

class change_language : public parent_wiggle_button {
    RT_OBJECT(change_language, parent_wiggle_button)
public:
    std::string local_btn;
    double is_active = 0;
    double prew_state = 0;
    rt::Ref<text_drawer> text_id;

    static void declare_fields(rt::Fields<change_language>& f);

    void on_create() override;
    void on_user_event(int n) override;  // 0: make the caption
    void on_step() override;
    void on_touch_released() override;
    void on_gui_draw() override;
    void on_destroy() override;
    void on_room_end() override;

private:
    void colour_caption();
};

// The caption colours of a language button (24-bit, blue in the high byte).
inline constexpr int language_text_inactive = 24 + 27 * 256 + 72 * 65536;
inline constexpr int language_outline_inactive = 112 + 112 * 256 + 112 * 65536;
inline constexpr int language_text_active = 0xFFFFFF;
inline constexpr int language_outline_active = 24 + 26 * 256 + 71 * 65536;

// Makes `local` the interface language: the global, the save key "local", the save map on
// disk, and every listener told.
void set_interface_language(rt::Game& game, const std::string& code);

// One button per code, in order, on the 3-3-3-2 grid; codes past the eleventh get none.
void create_langs_buttons(rt::Game& game, const std::vector<std::string>& codes, double depth = -150);
