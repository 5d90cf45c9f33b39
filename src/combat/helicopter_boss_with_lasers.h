// helicopter_boss_with_lasers: a helicopter that holds itself 750 px above the ground its
// vertical probe finds, at a speed of its own, and burns the road ahead of and behind it with
// two slanting lasers. It drops nothing and does not end the race; only a developer key of the
// desktop build makes one. Its wake-up, health, fall, drawing and marker are the boss's.
#pragma once

#include "combat/helicopter_boss.h"
#include "combat/laser.h"

#include <deque>

class helicopter_boss_with_lasers : public helicopter_boss {
    RT_OBJECT(helicopter_boss_with_lasers, helicopter_boss)
public:
    double normal_speed_x = 18, normal_speed_up = 30, normal_speed_down = 15;
    double speed_helicopter = 0;
    std::deque<double> list_speeds_y;  // the last height targets
    rt::Ref<laser> laser_id_1, laser_id_2, laser_vertical;

    static void declare_fields(rt::Fields<helicopter_boss_with_lasers>& f);

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_destroy() override;

private:
    void destroy_lasers();
};
