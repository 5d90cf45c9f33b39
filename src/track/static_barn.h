// static_barn: a large barn on the road. Its floor and roof slabs are ground for the truck's
// wheels; its two upper windows and two gates are light breakables held to it, shattering when
// the truck touches them; two of its front walls fade while the truck is near so that it stays
// in sight inside.
#pragma once

#include "runtime/kernel/game.h"

class track_generation;

class static_barn : public rt::Instance {
    RT_OBJECT(static_barn, rt::Instance)
public:
    double draw_grass = 1;
    double alpha_walls = 1;
    double index_start_draw_end = 5;
    double erase = 0;
    // [picture, dx, dy, fades, breakable] by layout row.
    rt::Value draw_order = rt::Value::list();

    static void declare_fields(rt::Fields<static_barn>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_draw() override;
    void on_draw_end() override;
    void on_destroy() override;
    void on_room_end() override;
};

// The fading walls' opacity with the truck dx px away horizontally.
double barn_wall_alpha(double dx);
