// springboard: a plank ramp of one of two shapes, turned and scaled by its entry; ground that
// the truck's wheels remember touching for the stronger jump and the flip.
// springboard_rock: a rock pile of sixteen convex pieces that hurts the truck once, by
// distance, on the first contact, and holds the truck's horizontal speed down while it is on
// the pile and for 10 frames after.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"

#include <vector>

class track_generation;

class springboard : public rt::Instance {
    RT_OBJECT(springboard, rt::Instance)
public:
    double type_springboard_n = -1;
    double angle = 0;
    double scale = 1;
    double collision_group = 1;
    double erase = 0;
    rt::Value list_draw = rt::Value::list();  // [[sprite, dx, dy, drawn angle], ...]
    rt::FixtureId fixture = rt::no_fixture;

    static void declare_fields(rt::Fields<springboard>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_room_end() override;
    // The pieces and the body of the shape, turned and scaled about the ramp's position.
    void build();
    // The outline the body was given (room pixels from the ramp), empty for an unknown shape.
    std::vector<rt::PhysPoint> outline;
};

class springboard_rock : public rt::Instance {
    RT_OBJECT(springboard_rock, rt::Instance)
public:
    double set_phy_rot = 0;
    double hit_auto = 0;
    double pos_respawn_x = 0, pos_respawn_y = 0;  // read by nothing
    double erase = 0;
    std::vector<rt::FixtureId> binded_fixture_list;

    static void declare_fields(rt::Fields<springboard_rock>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
    void build();
};

// The pile's damage to a truck dx px away horizontally (0 from 900 px on).
double rock_damage(double dx);
// The pile's sixteen pieces, in picture units from the picture's centre.
const std::vector<std::vector<rt::PhysPoint>>& rock_pieces();
