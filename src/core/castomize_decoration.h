// castomize_decoration: a picture whose behaviour lies in handler fields, with no touch events.
// Handlers run as the decoration; where a field holds nothing it is drawn plainly.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/handler.h"

class castomize_decoration : public rt::Instance {
    RT_OBJECT(castomize_decoration, rt::Instance)
public:
    using handler = rt::Handler<castomize_decoration>;

    handler step_handler, draw_handler, draw_gui_handler, destroy_handler;
    handler animation_end_handler, alarm_0_handler;
    bool draw_in_gui = false;

    static void declare_fields(rt::Fields<castomize_decoration>& f);

    void on_step() override { step_handler(*this); }
    void on_draw() override;
    void on_gui_draw() override;
    void on_timer(int n) override;
    void on_animation_end() override { animation_end_handler(*this); }
    void on_destroy() override { destroy_handler(*this); }
    void on_room_end() override { destroy(); }
};
