// main_menu_mini_car: the small picture of the player's truck at the newest unlocked shelter of
// the level map, with exhaust smoke. It reads the save map's car and wheels once, when made.
#pragma once

#include "runtime/kernel/game.h"

#include <string>
#include <vector>

class main_menu_mini_car : public rt::Instance {
    RT_OBJECT(main_menu_mini_car, rt::Instance)
public:
    static constexpr double car_scale = 0.3;
    // The shelter's ground under its position, where the car's tires stand (the map's art
    // hangs the play button below it).
    static constexpr double ground_below_shelter = 112;
    struct part {
        int sprite = -1;
        double x = 0, y = 0;  // offset from the position, already scaled
    };
    double car_number = 1;
    std::vector<part> body_parts;
    std::vector<part> wheels;  // the anchors; tire and disk share them
    int tire_sprite = -1, disk_sprite = -1;
    double wheel_scale = car_scale;
    int part_system = -1;
    int pe_garage_car_smoke = -1;

    static void declare_fields(rt::Fields<main_menu_mini_car>& f);

    void on_create() override;
    // The lowest point of the tires below the car's position.
    double lowest_tire();
    void on_destroy() override;
    void on_room_end() override { destroy(); }
    void on_draw() override {}
    void on_draw_end() override;
};
