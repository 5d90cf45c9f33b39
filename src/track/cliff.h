// cliff: a static rock wall at a gap in the road. Its outline is one of two fixed shapes
// picked by the picture; the entry's scales (mirroring included) change the picture only.
#pragma once

#include "runtime/kernel/game.h"

class track_generation;

class cliff : public rt::Instance {
    RT_OBJECT(cliff, rt::Instance)
public:
    double erase = 0;

    static void declare_fields(rt::Fields<cliff>& f);
    // The object of a level entry of its kind.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
};
