// back_wall: the invisible wall that closes the race world on the left. The camera makes it
// and drags it along behind the view; the truck cannot drive back past it and the view never
// shows what lies left of it.
#pragma once

#include "runtime/kernel/game.h"

class back_wall : public rt::Instance {
    RT_OBJECT(back_wall, rt::Instance)
public:
    static constexpr double half_width = 40, half_height = 5000;

    void on_create() override;
    void on_draw() override {}
    bool handles_collision_with(const rt::Instance& other) const override;
};

// Puts the wall at (x, y), its body with it: a static body posed by hand teleports.
void move_back_wall(rt::Instance& wall, double x, double y);
