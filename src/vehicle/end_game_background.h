// end_game_background: the end of a race, reduced to what the race needs until the results
// screen is made: it pays the prize, shows the stars or why the race was lost, and a tap
// leads back to the main menu.
#pragma once

#include "runtime/kernel/game.h"

#include <string>

class end_game_background : public rt::Instance {
    RT_OBJECT(end_game_background, rt::Instance)
public:
    double level_money = 0;
    double stars_draw = -1;
    std::string fail_reason;
    double destroyed_obstacles_normalized = 0;
    double shown = 0;

    static void declare_fields(rt::Fields<end_game_background>& f);
    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_gui_draw() override;
};
