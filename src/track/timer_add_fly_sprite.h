// timer_add_fly_sprite: the icon a taken bonus box sends over the screen: first to the middle,
// then on to the part of the HUD the bonus fills, turning, shrinking and fading on the way.
#pragma once

#include "runtime/kernel/game.h"

#include <array>

class timer_add_fly_sprite : public rt::Instance {
    RT_OBJECT(timer_add_fly_sprite, rt::Instance)
public:
    std::array<double, 2> fly_to{0, 0};
    std::array<double, 2> start_point{0, 0};
    std::array<double, 2> center{0, 0};
    double start_scale = 0.8;
    double curve_pos = 0;
    double speed_to_center = 0.08, speed_fly = 0.04;
    double move_to_center = 1;
    double draw_x = 0, draw_y = 0, draw_scale = 0.8, draw_alpha = 1;

    static void declare_fields(rt::Fields<timer_add_fly_sprite>& f);

    void on_create() override;
    void on_draw() override {}
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }
};
