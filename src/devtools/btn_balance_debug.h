// The garage's balance buttons of the debug mode: coins up or down by large steps (and on by
// 25000 a frame while held), and a wipe of the progress after a confirming prompt.
#pragma once

#include "core/mt_obj.h"

#include <string>

class btn_balance_debug : public mtObj {
    RT_OBJECT(btn_balance_debug, mtObj)
public:
    std::string type;  // "clear progress", "+100 000" or "-100 000"; also the caption
    double integer_input_id = -1;
    double pressed = 0;

    static void declare_fields(rt::Fields<btn_balance_debug>& f);

    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released() override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_draw() override;
};

// Removes any balance buttons and makes the three in a row, room coordinates.
void create_balance_buttons(rt::Game& game, double x, double y, double depth);
// The progress wipe of "clear progress": car 1, every part at level 0, no stars, no
// distances, the first level the newest; coins and replay rates stay. Does not save.
void clear_progress(rt::Value& save);
