// The garage's pieces: the car picture's pieces, the roof and front wall, the gate with its
// hidden broken wood, and the gate's hinge.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <string>
#include <vector>

// One piece of the garage's car picture: a body part, a tyre, a rim or the shadow, with the
// armour plates that sit on it.
struct view_plate {
    int sprite = -1;
    double dx = 0, dy = 0;  // from the piece, room pixels
};

class upgrade_view_car : public rt::Instance {
    RT_OBJECT(upgrade_view_car, rt::Instance)
public:
    std::string sprite_name;
    double is_frame = 0;
    double driver_x = 0, driver_y = 0;
    std::vector<view_plate> plates;

    static void declare_fields(rt::Fields<upgrade_view_car>& f);
    void on_draw() override;
    void on_room_end() override { destroy(); }
};

// The roof and the front wall over the doorway.
class garage_decor : public rt::Instance {
    RT_OBJECT(garage_decor, rt::Instance)
public:
    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override { destroy(); }
};

// The gate's hinge: a fixed body the gate turns about.
class garage_revolute_insatnce : public rt::Instance {
    RT_OBJECT(garage_revolute_insatnce, rt::Instance)
public:
    void on_create() override;
    void on_timer(int n) override;
};

// The gate across the doorway. It breaks into its ten pieces of wood when the truck drives
// into it (or Enter is pressed on the desktop).
class garage_door_part : public rt::Instance {
    RT_OBJECT(garage_door_part, rt::Instance)
public:
    double density = 0.0002;
    double joint = 0;  // the hinge joint
    std::vector<rt::Ref<>> list_parts;

    static void declare_fields(rt::Fields<garage_door_part>& f);
    void on_create() override;
    void on_timer(int n) override;
    void on_destroy() override;
    void on_key_press(int key) override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

    // The ten pieces of broken wood: sprite and offset from the gate, gate-picture pixels.
    struct piece {
        const char* sprite;
        double x, y;
    };
    static const std::vector<piece>& pieces();
};
