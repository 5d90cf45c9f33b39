// drone: the small gun drone. It sleeps until the camera comes near, then hovers ahead of and
// above the truck, turns to it and fires short bursts at its panels. One hit of any gun, or
// any hard contact, brings it down with an explosion and a kill reward.
#pragma once

#include "combat/combat_effects.h"
#include "core/sound_manager.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/fixture_def.h"

#include <vector>

class track_generation;

class drone : public rt::Instance {
    RT_OBJECT(drone, rt::Instance)
public:
    double scale = 1.4;
    double drone_speed_x = 44, drone_speed_up = -20, drone_speed_down = 10;
    double speed_x_velocity = 0, speed_y_velocity = 0;
    double smooth_x = 0.021;  // share of the gap to the wanted x speed closed per step
    double plus_x = 0, plus_y = 0;
    double id_move_beyond = -1;
    double in_camera_view = 0;
    double gun_enable = 0;
    double gun_delay = 8, gun_counter_delay = 0;
    double gun_dammage = 0;  // the last shot's damage (read from the truck's factors as it fires)
    double flash_draw_counter = 0, flash_alpha = 0, flash_alpha_decrease = 0.2;
    double destroying = 0, erase = 0, now_destroying_state = 0;
    double draw_angle = 0;
    double shots = 0;  // shots fired, for tests and the dump
    std::vector<bullet_trace> lines_list;
    audio_object_emitter emitter;

    static void declare_fields(rt::Fields<drone>& f);
    // A level's "drone" entry: the drone its sprite names, told to hover by the truck.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;

    // The damage one shot deals now: the truck's armour, the level's factor and the replay
    // relief as they stand at the moment of the shot.
    double shot_damage() const;
    virtual rt::PhysPoint calculate_point_move_beyond() const;
    void move_drone_to(double px, double py);
    virtual void select_part_and_shot();

protected:
    // Where the shots start: the body's position plus the gun point turned with the drawing.
    void gun_point(double& gx, double& gy) const;
    // The body's position plus an offset turned with the drawing.
    rt::PhysPoint turned_point(double ox, double oy) const;
    // The truck is in the firing cone: the turn left is small and the truck near.
    bool in_cone(const rt::Instance& truck, double turn_left) const;
    virtual const char* icon() const { return "spr_drone"; }
    virtual const char* body_sprite() const { return "spr_drone"; }
    virtual const char* hum() const { return "snd_drone_hum"; }
    virtual double hum_reach() const { return 2000; }
    virtual double body_radius() const { return 34; }
    // The small drone pays nothing once it flees the wrecked truck; its bigger kin still do.
    virtual bool pays_when_fleeing() const { return false; }
    // Turns toward the truck, the picture `offset` degrees behind the direction to it, and
    // answers the signed difference that was left.
    double turn_to(const rt::Instance& truck, double offset);
    // After the flight: the small drone aims, flips and fires its bursts.
    virtual void aim_at(rt::Instance& truck);
    // The hover point of the big drones: right above the truck, whatever its physics.
    rt::PhysPoint hover_above(double tx, double ty) const { return {tx + 150 - plus_x, ty - 140 - plus_y}; }
    void draw_body();
};
