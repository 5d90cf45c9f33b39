// laser: a beam from an origin along a fixed direction, found again every frame by stepping
// its own short segment along the line until it touches something. A visible laser stops at
// what a beam cannot pass (the ground, the obstacles, the truck) and burns the truck where it
// ends on it; an invisible one is a ground probe. Each laser first asks its laser_tester, one
// segment as long as its whole reach, whether anything lies on the line at all.
#pragma once

#include "runtime/kernel/game.h"

class laser_tester : public rt::Instance {
    RT_OBJECT(laser_tester, rt::Instance)
public:
    double line_direction = 0;
    double line_distance = 1;

    static void declare_fields(rt::Fields<laser_tester>& f);
    // 0: binds its segment of `line_distance` px in `line_direction`.
    void on_user_event(int n) override;
    void on_room_end() override;
};

class laser : public rt::Instance {
    RT_OBJECT(laser, rt::Instance)
public:
    double line_direction = 225;
    double line_distance = 50;
    double line_distance_max = 2000;
    double line_draw_iterations = 40;
    double invisible_laser = 0;
    double shift_origin_x = 0;
    double move_to_mouse = 0;
    rt::Ref<> move_to_id;
    rt::Ref<laser_tester> tester_instance;
    double laser_xx = 0, laser_yy = 0;
    double length_draw = 0;
    int spark_system = -1, spark_emitter = -1;

    static void declare_fields(rt::Fields<laser>& f);

    void on_create() override;
    // 0: builds its segment and its tester; the creator sets the fields first.
    void on_user_event(int n) override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override;

    // Whether the segment of `who`, placed at (px, py), touches what this laser stops at.
    bool stops_at(const rt::Instance& who, double px, double py) const;
};

// Makes the laser a ground probe: invisible, in steps of 200 px, reaching 4000 px.
void make_ground_probe(laser& l);
// Binds a sensor segment of `length` px in `direction` to the instance and leaves its body off.
void bind_laser_segment(rt::Instance& self, double direction, double length);
