// drone_black: the big drone that throws tar balls. It flies and dies as the small drone
// does, but hovers right above the truck, turns its underside to it and, at a fixed period,
// drops a tar ball on a course that leads the truck.
#pragma once

#include "combat/drone.h"
#include "runtime/data/value.h"

class drone_black : public drone {
    RT_OBJECT(drone_black, drone)
public:
    double throws = 0;  // balls thrown, for tests and the dump
    rt::ValueMap mapData;

    static void declare_fields(rt::Fields<drone_black>& f);

    void on_create() override;
    void on_draw() override;
    void on_animation_end() override;
    void on_destroy() override;

    rt::PhysPoint calculate_point_move_beyond() const override;
    // The throw counter of one drawn frame: a ball when it runs out and the truck is near.
    void count_throw();

protected:
    const char* icon() const override { return "spr_big_drone_icon"; }
    const char* body_sprite() const override { return "spr_big_drone_icon"; }
    const char* hum() const override { return "snd_drone_heavy_hum"; }
    double hum_reach() const override { return 2200; }
    double body_radius() const override { return 46; }
    bool pays_when_fleeing() const override { return true; }
    void aim_at(rt::Instance& truck) override;
};
