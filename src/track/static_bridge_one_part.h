// static_bridge_one_part: one bridge plank placed by a level entry, with the beams' pictures,
// outlines and one-way top line, a drawn support when it has a pillar, and an off zone
// (deactivate_one_bridge_part) that switches it off while the truck is inside.
// static_bridge_one_part_beam_support: a free-standing support beam, drawn only.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"
#include "runtime/physics/world.h"

class track_generation;

class static_bridge_one_part : public rt::Instance {
    RT_OBJECT(static_bridge_one_part, rt::Instance)
public:
    double type_part = 0;  // 0 level, 1 up-slope, 2 down-slope
    double with_pillar = 0;
    double support_y = 0;
    double enable_off_zone = 0;
    rt::Value off_zone = rt::Value(rt::ValueList{-1000, -1000, -999, -999});
    double flat_platform_angle = 0;
    // The truck ignores the plank until it has been drawn once.
    double dist_to_car = 9999999;
    double line_check_x1 = 0, line_check_y1 = 0, line_check_x2 = 0, line_check_y2 = 0;
    double erase = 0;
    rt::Value list_draw = rt::Value::list();
    rt::FixtureId fixture = rt::no_fixture;

    static void declare_fields(rt::Fields<static_bridge_one_part>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    // 0: fixture and off zone; 1: picture, rotation, top line and supports.
    void on_user_event(int n) override;
    void on_draw() override;
    void on_draw_end() override;
    void on_room_end() override;

    void init_object(const rt::Value& entry);
};

class deactivate_one_bridge_part : public rt::Instance {
    RT_OBJECT(deactivate_one_bridge_part, rt::Instance)
public:
    rt::Ref<static_bridge_one_part> parent_id;
    rt::Value off_zone = rt::Value(rt::ValueList{0, 0, 1, 1});  // [x1, y1, x2, y2], room

    static void declare_fields(rt::Fields<deactivate_one_bridge_part>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override {}
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
};

class static_bridge_one_part_beam_support : public rt::Instance {
    RT_OBJECT(static_bridge_one_part_beam_support, rt::Instance)
public:
    double height_beam = 100;
    double xx_support_plate = 0, yy_support_plate = 0;
    double erase = 0;

    static void declare_fields(rt::Fields<static_bridge_one_part_beam_support>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override {}
    void on_draw_end() override;
    void on_room_end() override;

    void init_object(const rt::Value& entry);
};
