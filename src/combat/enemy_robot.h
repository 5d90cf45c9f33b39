// enemy_robot: the legged robot. It waits by the road (standing, or hanging in the air), runs at
// the truck, leaps onto one of its panels and hammers it until it is thrown off, shot down or
// burnt by the shield. `state` names the state that runs once per frame in the end step; other
// code sets it directly or through the methods that start a state. Its two physical legs
// (robot_leg.h) show only while it attacks.
#pragma once

#include "combat/robot_leg.h"
#include "core/sound_manager.h"
#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"
#include "runtime/physics/fixture_def.h"
#include "runtime/physics/world.h"

#include <string>

class car_parts;
class track_generation;

class enemy_robot : public rt::Instance {
    RT_OBJECT(enemy_robot, rt::Instance)
public:
    std::string state = "idle_wait";
    double is_hang_robot = 0, is_static_robot = 0;
    double step_speed_x = 18;
    double animation_speed_run = 1.5;
    rt::Ref<car_parts> selected_detail_id;
    std::string attack_animation = "atack_1";
    double bullets_shoots = 0;
    double collide_with_road = 0, counter_fly = 0, is_fly = 0;
    double jump_out_type = 0;
    double collision_group_n = -1;
    double idle_recovery_counter = 0, counter_fall = 0, destroying_limit_timer = 0;
    double destroy_on_shield = 0, destroy_without_parts = 0;
    double counter_play_robot_talking = 0;
    std::string loop_sound;  // "run", "hang" or empty
    rt::Ref<robot_leg_part> leg_base;
    rt::Ref<robot_leg> leg_1, leg_2;
    rt::FixtureId fixture_id = rt::no_fixture;
    rt::FixtureDef body_def;
    audio_object_emitter emitter;

    static constexpr const char* kill_icon = "spr_enemy_robot_anim";

    static void declare_fields(rt::Fields<enemy_robot>& f);
    // A level's "enemy_robot" entry: 300 depth units nearer, scaled, its skeleton started on the
    // entry's animation ("hang" makes a hanging robot), its body and legs built.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void init_fixture();
    void physics_remove_fixt();
    void change_fixture_collision_group(int group);
    void check_play(const std::string& name);
    void start_destroying();
    void start_idle_wait_recovery(double seconds);
    void start_blast_wave_idle_fall();
    bool check_is_alive() const;
    // Breaks into debris and pays its kill reward (unless `destroy_without_parts`), then goes.
    void destroy_with_parts();
    // A machine-gun round: the first pushes it, the second knocks it back.
    void hit_by_round();
    // An electro-gun bolt: the fourth breaks it.
    void hit_by_bolt();

    void on_create() override;
    void on_end_step() override;
    void on_timer(int n) override;
    void on_draw() override;
    void on_animation_end() override;
    void on_animation_event(const std::string& name) override;
    void on_destroy() override;
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
    void on_key_press(int key) override;

private:
    void run_state();
    void idle_wait();
    void jump_out();
    void idle_run();
    void jump_on_car();
    void hit_car();
    void idle_wait_recovery();
    void blast_wave_idle_fall();
    void destroying();
    void leap_at_truck();
    void face_motion(double vx);
    void set_animation(const std::string& name);
    std::string animation() const;
    void set_friction(double f);
    void mark_legs_for_removal();
    void play_once(const char* sound);
    void developer_turn();
    double scale() const;
};

// Every robot clinging to the truck: what the truck's hard knocks do to them.
void robots_on_obstacle_contact(rt::Game& game, double impact);
void robots_on_hard_hit(rt::Game& game, double speed_x);
