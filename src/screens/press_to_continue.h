// press_to_continue: a full-screen overlay that holds a paused race until the player touches
// it. It dims the picture, says "Press to continue" and, when that touch ends, runs its
// creator's function once and goes.
#pragma once

#include "core/mt_obj.h"
#include "core/text_drawer.h"
#include "runtime/kernel/ref.h"

#include <functional>
#include <string>

class press_to_continue : public mtObj {
    RT_OBJECT(press_to_continue, mtObj)
public:
    std::string text;
    rt::Ref<text_drawer> text_id;
    double draw_scale = 1;
    std::function<void()> left_released_handler;

    static void declare_fields(rt::Fields<press_to_continue>& f);
    void on_create() override;
    void on_destroy() override;
    void on_room_end() override { destroy(); }
    void on_step() override;
    void on_touch_released() override;
    void on_draw() override {}  // drawn in the GUI only
    void on_gui_draw() override;
};

void create_press_to_continue(rt::Game& game, std::function<void()> handler = {});
