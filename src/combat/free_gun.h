// free_gun: a stand-alone enemy turret. While it is on screen it turns toward the truck and, at
// random moments, shoots one of its attached panels, but only while the truck lies within its
// firing window. Its gun picture and muzzle point are one of the rows of `array_guns`.
#pragma once

#include "runtime/kernel/game.h"

#include <string>

class free_gun : public rt::Instance {
    RT_OBJECT(free_gun, rt::Instance)
public:
    double min_angle = 50, max_angle = 200;
    double to_angle = 125;
    double active = 0;
    double gun_dammage = 10;
    double gun_flash = 0;
    double muzzle_x = 0, muzzle_y = 0;
    double shots = 0;  // hits made, for tests and the dump

    static void declare_fields(rt::Fields<free_gun>& f);

    // Whether the turret's position lies in the camera view.
    void active_check();
    // One attempt: one chance in seven, the truck in the window, a panel found.
    void select_part_and_shot();
    // The direction to the truck lies strictly inside the window.
    bool in_window(double dir) const { return dir > min_angle && dir < max_angle; }

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_draw() override;
};
