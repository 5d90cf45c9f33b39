// race_trash: a piece of decoration by the road, without physics. It goes once the truck is
// far past it.
#pragma once

#include "runtime/kernel/game.h"

class track_generation;

class race_trash : public rt::Instance {
    RT_OBJECT(race_trash, rt::Instance)
public:
    double erase = 0;
    double remove_x = 0;  // fixed at creation: the truck passing it removes the piece

    static void declare_fields(rt::Fields<race_trash>& f);
    // The object of a level entry of its kind.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
};
