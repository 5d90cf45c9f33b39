// bomb: the helicopter boss's bomb. It falls from the bomb hatch, rests on the ground where it
// lands and goes off two seconds after the drop, or the frame after a gun hits it.
#pragma once

#include "runtime/kernel/game.h"

class bomb : public rt::Instance {
    RT_OBJECT(bomb, rt::Instance)
public:
    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
};

// A bomb's or a helicopter rocket's blast on the truck: 0.1 of its health at the centre,
// falling to nothing at 750 px, with the blast wave that also pushes the truck.
void helicopter_blast(rt::Game& game, double x, double y);
