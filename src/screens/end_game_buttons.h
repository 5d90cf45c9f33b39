// end_game_buttons: the results screen's five buttons (menu, garage, next, again, the prize
// video and the close corner). Every exit goes through get_race_reward, which counts the exit,
// advances the level where needed, freezes touch input and starts the screen's coin transfer;
// the room changes once the coins are paid. The first wins of levels 3, 6 and 8 lead every
// exit to the story comic that comes before the next level.
#pragma once

#include "core/parent_wiggle_button.h"
#include "core/text_drawer.h"
#include "runtime/kernel/ref.h"

enum end_button_type : int {
    end_menu = 0,
    end_garage = 1,
    end_next = 2,
    end_again = 3,
    end_reward = 4,
    end_close = 5,
};

class end_game_background;

class end_game_buttons : public parent_wiggle_button {
    RT_OBJECT(end_game_buttons, parent_wiggle_button)
public:
    int type = -1;
    rt::Ref<text_drawer> text_id;
    double is_reward_button = 0;
    double reward_load = 0;
    double reward_active = 1;
    double internet_exists = 1;
    double alredy_pressed = 0;
    double event_perf = 0;
    double goto_room_id = 0;

    static void declare_fields(rt::Fields<end_game_buttons>& f);
    void on_create() override;
    void on_destroy() override;
    void on_room_end() override { destroy(); }
    void on_user_event(int n) override;
    void on_timer(int n) override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override { release(); }
    void on_key_release(int key) override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_gui_draw() override;

    // The exit: false when another exit of the screen was taken already.
    bool get_race_reward();
    void release();

private:
    end_game_background* screen() const;
    bool comic_gate();
    void poll_reward();
};

// Save key of the comic that plays before the level after L, or null when L has none.
const char* comic_key_for_level(double level);
