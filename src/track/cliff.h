// cliff: a static rock wall at a gap in the road. Its outline is one of two fixed shapes
// picked by the picture; the entry's scales (mirroring included) change the picture only.
#pragma once

#include "runtime/kernel/game.h"

class cliff : public rt::Instance {
    RT_OBJECT(cliff, rt::Instance)
public:
    double erase = 0;

    static void declare_fields(rt::Fields<cliff>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
};
