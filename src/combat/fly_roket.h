// fly_roket: the helicopter boss's rocket. It rides the rocket hatch until the boss lets it go,
// then drops with the boss's speed, its nose along its path, and explodes on the ground, the
// truck or the shield.
#pragma once

#include "runtime/kernel/game.h"

class fly_roket : public rt::Instance {
    RT_OBJECT(fly_roket, rt::Instance)
public:
    double phy_speed_set = 0;
    double drawed = 0;

    static void declare_fields(rt::Fields<fly_roket>& f);

    void on_create() override;
    void on_step() override;
    void on_draw_end() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

    bool launched() const;
    // Held at the hatch point with the boss's physics rotation.
    void ride(double hx, double hy, double rotation);
    void launch();
    // Explodes: the blast on the truck, the explosion and its sound.
    void destroy_rocket();
    // Drawn by a helicopter in its own draw (between its body and the rocket hatch).
    void draw_rocket();

private:
    double last_x = 0, last_y = 0;
};
