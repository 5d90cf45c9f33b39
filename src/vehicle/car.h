// car_: the truck's base class. Every instance of it is the player's truck; other objects
// touch "the truck" through it. It keeps the fields every part of the game reads and runs the
// base share of the truck's frame: landing, shield countdown, upside-down recovery, the speed
// history and the race start.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/gfx/matrix.h"
#include "runtime/kernel/game.h"
#include "runtime/physics/world.h"

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

class car_parts;
class new_wheel;

class car_ : public rt::Instance {
    RT_OBJECT(car_, rt::Instance)
public:
    double mass = 2000;
    double torque = 12000;
    double wspeed = 30;
    double mFreq = 17;
    double dampRat = 0.6;
    double increment_speed = 0.25;
    double decrement_speed = 0.7;
    double max_back_speed = -30;
    double motor_speed = 0;
    double acc = 0, wheels_active = 0;  // a pedal drives the wheels
    double acting = 0;
    rt::Ref<new_wheel> back_wheel_object, front_wheel_object, middle_wheel_object;
    rt::JointId back_wheel_joint = rt::no_joint, front_wheel_joint = rt::no_joint, middle_wheel_joint = rt::no_joint;
    std::vector<rt::FixtureId> list_fixtures;
    double current_value_boost = 0.4;
    double boost_decrease = 0.005;
    double speed_boost = 3.5;
    double current_speed_boost = 1;
    double max_nitro_speed = 40;
    double seconds_nitro_available = 3;
    double fire_nitro = 0;
    double playing_nitro_sound = 0;
    double damping_speed = 1;
    double left_side_load_value = 1, right_side_load_value = 1;
    double coef_decrease_speed = 1;
    double coef_wheels_lost_engine_power = 1;
    std::deque<std::array<double, 3>> list_speeds{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double overload_value = 0;
    double before_speed = 5;
    double landed = 1;
    double counter_enable_landed = 0;
    double wheels_touching_on_ground = 0, wheels_touching_on_board = 0;
    double counter_car_time_in_air = 0;
    double counter_before_touching_springboard = 0, counter_not_touching_springboard = 0, block_show_touching = 0;
    double counter_start_stabilizing_car = 15;
    double salto_created_counter = 60;
    double last_salto_created_angle = 0;
    double timer_fall_game = 0;
    double timer_fall_game_max = 420;
    double set_car_dammage_counter = 0;
    double max_x_race = -10000;
    double angle_counter_restore = 0;
    double sheild_counter = -1;
    double sheild_max = 900;
    double start_move_to_finish_garage = 0;
    double finish_shelter = 0;
    double alpha_end_screen = 0;
    double started = 0;
    double car_level = -1;
    double multiplier_speed = 5.2;
    std::map<std::string, std::vector<rt::Ref<car_parts>>> map_detail_lists{{"front", {}}, {"center", {}}, {"back", {}}};
    double part_creation_iteration = 0;
    double gun_created = 0;
    int texture_atlas = -1;
    struct decal {
        double dx, dy, rotation, scale, alpha;
    };
    std::map<rt::InstanceId, std::vector<decal>> map_points_decal;
    std::array<std::array<double, 2>, 4> smoke_points{};
    double draw_smoke = 0;
    double smoke_image_index = 0;
    int smoke_puff_frame = 0;
    double draw_rider = 1;
    std::array<double, 2> pos_rider{0, 0};
    double dir_rider = 0;
    std::array<double, 2> exhaust_point_spawn{115, 191};
    std::array<double, 2> now_exhaust_point{0, 0};
    std::array<double, 2> sparks_under_car_pos{0, 0};
    rt::Matrix matrix_transform_coords_car;
    double color_tin_tin = 0xFFFFFF;
    double vihlop_n_particles = 1;
    int part_sys_cr = -1;
    rt::VoiceId engine_sound, broken_engine_sound;
    double now_pitch = 1;
    double counter_pitch = 0, coef_decrease = 0, motor_decrease_pitch = 0, previous_speed_x_engine = 0;
    int part_vihlop3 = -1, pt_break_dust = -1;

    static void declare_fields(rt::Fields<car_>& f);

    // The hull's physics state (room pixels, pixels per frame, physics degrees).
    rt::PhysicsWorld* world() const;
    double hull_rotation() const;
    rt::PhysPoint hull_velocity() const;

    // Refills the nitro tank by v (clamped to 0..1).
    void add_value_boost(double v);
    // Puts an upside-down truck back on its wheels.
    void restore();
    // A wheel or the hull touched ground: the truck may jump again, at most once per 30 frames.
    void landing_signal();

    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_end_step() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
    void on_room_end() override;

protected:
    void base_end_step();
    void engine_pitch();
    std::vector<rt::Instance*> parts_and_wheels();
};
