// climbPart: one loose piece of a broken picture. It is nearly weightless, lives a second or
// so and fades out, and leaves a puff of dust; a gas bag flies off like a small rocket first
// and explodes. Every piece of one break collides with the shape built for the first piece.
// The break itself (the pieces of a whole sprite laid out where it stood) is break_apart.
#pragma once

#include "runtime/kernel/game.h"

#include <string>
#include <string_view>
#include <vector>

struct prop_part;

class climbPart : public rt::Instance {
    RT_OBJECT(climbPart, rt::Instance)
public:
    double start = 75;  // frames of life left
    double phy_ang = 0;
    double dens = 0.000001;
    double density = 0.0002;
    double collision_group = 1;
    double restitution = 0;
    double is_sample_fixture_object = 0;
    double is_door_part = 0;
    double erase = 0;
    double is_barrel = 0;
    double time_boom = 0;
    double timer_fly = 0;
    std::string sprite_name;

    static void declare_fields(rt::Fields<climbPart>& f);

    void set_sprite(std::string_view name);

    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    // 10: builds the piece's own fixture.
    void on_user_event(int n) override;
    void on_destroy() override;
    void on_room_end() override;

private:
    void gas_bag_flight();
};

// What a break needs of the body that breaks.
struct break_def {
    const std::vector<prop_part>* parts = nullptr;  // none: nothing to break into
    std::string sprite;  // the whole sprite
    double x = 0, y = 0;
    double angle = 0;         // drawn, degrees
    double phy_rotation = 0;  // physics, degrees
    double xscale = 1, yscale = 1;
    double depth = 0;
    double vx = 0, vy = 0;  // pixels per frame
    bool explosive = false;
    double blast_x = 0, blast_y = 0;
    double impulse_coef = 1;
    // Obstacle debris keeps the obstacle's tint and may fly off as gas bags.
    bool obstacle_debris = false;
    int blend = 0xFFFFFF;
};

// A break of `body` where it stands: its place, angles, scales, depth and velocity.
break_def break_def_of(rt::Game& game, const rt::Instance& body, const std::vector<prop_part>* parts);

// Lays the pieces out from the last row to the first; returns how many were made.
int break_apart(rt::Game& game, const break_def& def);

// The garage gate's hidden pieces: endless life, a fixture of their own, inactive and
// invisible until the gate breaks.
climbPart* make_gate_piece(rt::Game& game, std::string_view sprite, double x, double y, double depth, double scale);

inline constexpr const char* gas_bag_sprite = "spr_gasbag";
