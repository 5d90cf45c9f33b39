// bridge_part: one rigid beam of a generated bridge, and bridge_sensor, which switches a whole
// bridge off. Beams are one-way: the truck's ray test switches a beam's physics on while the
// beam is below the truck and off while it is above, through the top line kept here. Planks
// placed one by one (static_bridge_one_part) share the outlines, the top line and the supports.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"

class track_generation;

// The three beam pictures and their outlines.
enum class beam_shape { level = 0, up = 1, down = 2 };

struct beam_picture {
    const char* sprite;
    double drawn_angle;  // degrees counter-clockwise
};
const beam_picture& beam_picture_of(beam_shape s);

// The beam's static body for its shape (replacing `fix` when it exists), physics on.
rt::FixtureId bind_beam_fixture(rt::Instance& beam, beam_shape s, rt::FixtureId fix);
// Width of the shape's picture (a fixed fallback without the sprite).
double beam_width(rt::Game& game, beam_shape s);
// The top line the truck's rays test: from (x, y + 7) along the drawn angle for the width.
struct top_line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
top_line beam_top_line(double x, double y, double width, double drawn_angle);

// The rows of a beam's drawn supports: [sprite, x, y, x scale, y scale].
// A support beam stretched from 30 px above (ax, ay) down to support_y + 75, and a foot plate
// there.
void set_balka(rt::Game& game, rt::Value& list_draw, double support_y, double ax, double ay);
void add_draw_row(rt::Value& list_draw, int sprite, double x, double y, double xs = 1, double ys = 1);
void draw_rows(rt::Game& game, const rt::Value& list_draw);

// A beam's or plank's own picture, after noting how far the car is from it.
void draw_beam(rt::Instance& beam, double& dist_to_car);
// The clean-up timer (timer 0) of the bridge pieces: one that is `gone` is marked erased and
// removed, any other looks again in `every` frames.
void clean_up_or_recheck(rt::Instance& piece, double& erase, bool gone, double every);

class bridge_part : public rt::Instance {
    RT_OBJECT(bridge_part, rt::Instance)
public:
    double type_platform = 0;
    double is_left_side = 0, is_right_side = 0, before_flat_part = 0, before_right_side = 0;
    double is_end = 0, is_start_tramplin = 0, is_end_tramplin = 0, supp_back = 0;
    double support_beam_draw = 1;
    double support_y = 0;
    double part_id = -1;
    double line_check_x1 = 0, line_check_y1 = 0, line_check_x2 = 0, line_check_y2 = 0;
    double dist_to_car = 0;
    double erase = 0;
    rt::Value list_draw = rt::Value::list();
    // The picture it shows (set by the generator before its fixture is built).
    beam_shape shape = beam_shape::level;
    rt::FixtureId fixture = rt::no_fixture;

    static void declare_fields(rt::Fields<bridge_part>& f);

    void on_create() override;
    void on_timer(int n) override;
    // 0: the fixture for the current picture; 1: the supports.
    void on_user_event(int n) override;
    void on_draw() override {}
    void on_draw_end() override;
    void on_room_end() override;

    // Copies a template row, in column order and as far as it reaches, into the ten fields.
    void init_vars(const rt::Value& row);
    // Shows the picture of the shape and turns the body to its angle.
    void set_shape(beam_shape s);
};

class bridge_sensor : public rt::Instance {
    RT_OBJECT(bridge_sensor, rt::Instance)
public:
    double bridge_id = -1;
    double is_collided = 0;
    double erase = 0;

    static void declare_fields(rt::Fields<bridge_sensor>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
};

// Beams go once their x + 300 is this far left of the camera's left edge.
inline constexpr double beam_remove_behind = 3100;
