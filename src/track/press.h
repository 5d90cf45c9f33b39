// press: a hydraulic press whose head (press_head) slams down along the press's downward axis
// on a prismatic motor and rises again, cycle after cycle along a curve. A head that comes down
// on the truck's hull crushes it once for a large share of its health; the press then stops
// for good.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"
#include "runtime/physics/joint_def.h"

class track_generation;
class press_head;

class press : public rt::Instance {
    RT_OBJECT(press, rt::Instance)
public:
    double press_height = 100;
    double press_speed = 0;
    double angle = 0;
    double scale = 1;
    double curve_pos = 0;
    double head_press_pos = 0;
    double erase = 0;
    rt::Ref<press_head> head;
    rt::JointId joint = rt::no_joint;

    static void declare_fields(rt::Fields<press>& f);
    // Null (and a log line) for an entry of height 0: it has no travel.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_draw() override;
    void on_room_end() override;

    // The head's place for a share of its travel: press-local (0, share x height), turned and
    // scaled about the press's creation point.
    void head_target(double share, double& tx, double& ty) const;
};

class press_head : public rt::Instance {
    RT_OBJECT(press_head, rt::Instance)
public:
    rt::Ref<press> parent_id;
    double moving_down = 0;
    double steps_collision = 0;
    double is_collided = 0;
    double erase = 0;

    static void declare_fields(rt::Fields<press_head>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
    // Whether the head's bounding box straddles the top edge of the other's.
    bool straddles_top_of(const rt::Instance& other) const;
};
