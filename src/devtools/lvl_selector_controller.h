// The developer level selector of room 2: a grid of 100 level buttons and a "PLAY!" button
// that starts the race room on the chosen level.
#pragma once

#include "core/mt_obj.h"

class lvl_selector_controller : public rt::Instance {
    RT_OBJECT(lvl_selector_controller, rt::Instance)
public:
    void on_create() override;
    void on_room_end() override { destroy(); }
};

class btn_lvl : public mtObj {
    RT_OBJECT(btn_lvl, mtObj)
public:
    double lvl = 1;
    double w = 45;  // side of the highlight square

    static void declare_fields(rt::Fields<btn_lvl>& f);
    void on_create() override;
    void on_touch_pressed() override;
    void on_draw() override;
    void on_room_end() override { destroy(); }
};

class selector_play : public mtObj {
    RT_OBJECT(selector_play, mtObj)
public:
    void on_create() override;
    void on_touch_pressed() override;
    void on_draw() override;
    void on_room_end() override { destroy(); }
};

// Creation code of rm_level_selector.
void level_selector_room_init(rt::Game& game);
