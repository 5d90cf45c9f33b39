/*
 * Drives a robot that waits for the truck, runs at it, grabs a panel and beats on it until it is
 * shaken off or destroyed. The end step is the engine: it turns road contacts into is_fly and then
 * runs the one handler that matches the state string. Hits, blasts, the shield and the cleanup
 * timer act mostly by changing that string, and the destroying state later breaks the robot up.
 * Animation callbacks also take part, since the hit event does the damage and the end of the
 * landing starts the run. The ragdoll legs are separate instances that are hidden outside the
 * attack pose and have to be removed with the robot.
 */
#include "combat/enemy_robot.h"

#include "combat/combat_effects.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "core/physics_helpers.h"
#include "core/utils.h"
#include "runtime/anim/skeletons.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/physics/joint_def.h"
#include "runtime/physics/physics.h"
#include "track/bridge_part.h"
#include "track/entry_makers.h"
#include "track/instance_box.h"
#include "track/light_destroy_object.h"
#include "track/race_new_road.h"
#include "track/static_bridge_one_part.h"
#include "track/track_generation.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_parts.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sheild_car.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* skeleton_name = "spr_enemy_robot_anim";

rt::SkeletonSystem* skeletons(rt::Game& G) { return G.service<rt::SkeletonSystem>(); }

double frames_per_second(rt::Game& G) { return G.room_speed(); }

}  // namespace

rt::Instance* enemy_robot::make_entry(track_generation& gen, const rt::Value& entry) {
    rt::Game& G = gen.game();
    const rt::ValueMap m = entry_fields("enemy_robot", entry);
    auto* r = G.create<enemy_robot>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth") - 300);
    const double s = entry_num(m, "scale");
    // The scale has to be set before init_fixture, which takes the radius of the body circle from
    // image_xscale.
    r->image_xscale = r->image_yscale = s;
    r->is_static_robot = entry_num(m, "is_static_robot") > 0.5 ? 1 : 0;
    const rt::Value* a = m.find("animation");
    const std::string anim = a ? a->text() : std::string("idle");
    r->set_animation(anim);
    // Only the "hang" animation makes a hanging robot, and this flag decides which branch of
    // idle_wait it follows.
    r->is_hang_robot = anim == "hang" ? 1 : 0;
    r->init_fixture();
    return r;
}

void enemy_robot::declare_fields(rt::Fields<enemy_robot>& f) {
    f.add("state", &enemy_robot::state);
    f.add("is_hang_robot", &enemy_robot::is_hang_robot);
    f.add("is_static_robot", &enemy_robot::is_static_robot);
    f.add("step_speed_x", &enemy_robot::step_speed_x);
    f.add("selected_detail_id", &enemy_robot::selected_detail_id);
    f.add("attack_animation", &enemy_robot::attack_animation);
    f.add("bullets_shoots", &enemy_robot::bullets_shoots);
    f.add("is_fly", &enemy_robot::is_fly);
    f.add("jump_out_type", &enemy_robot::jump_out_type);
    f.add("idle_recovery_counter", &enemy_robot::idle_recovery_counter);
    f.add("counter_fall", &enemy_robot::counter_fall);
    f.add("destroy_on_shield", &enemy_robot::destroy_on_shield);
    f.add("destroy_without_parts", &enemy_robot::destroy_without_parts);
}

void enemy_robot::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, skeleton_name);
    image_speed = animation_speed_run;
    // Top running speed differs from robot to robot, 18 to 22 px per step, so a group does not
    // move as one.
    step_speed_x = 18 + static_cast<double>(G.random().integer(0, 4));
    attack_animation = G.random().integer(0, 1) == 0 ? "atack_1" : "atack_2";
    image_blend = color_blend(0xFFFFFF, 0x008000, G.random().real(0, 0.35));
    const double fps = frames_per_second(G);
    // The wait before the first talk sound is 5 to 15 seconds counted in steps, so 300 to 900 at
    // 60 frames per second.
    counter_play_robot_talking = static_cast<double>(G.random().integer(static_cast<long long>(5 * fps), static_cast<long long>(15 * fps)));
    if (rt::SkeletonSystem* sk = skeletons(G)) {
        const int id = skeleton_named(G, skeleton_name);
        if (id >= 0) sk->bind(*this, id);
    }
    audio_object_emitter_init(G, emitter, x, y, 500, 2000);
    set_timer(10, 165);
}

// Gives the robot its body circle and, on the first call, its ragdoll. The definition stays in
// body_def because change_fixture_collision_group builds the fixture again from it.
void enemy_robot::init_fixture() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return;
    body_def = rt::FixtureDef::circle(36 * std::fabs(image_xscale));
    body_def.centre_y = -15;
    body_def.density = 0.005;
    body_def.friction = 0;
    body_def.group = static_cast<int>(collision_group_n);
    fixture_id = w->bind_fixture(*this, body_def);
    w->set_fixed_rotation(*this, true);
    // The legs are made once; a later call stops here with the body circle bound.
    if (leg_base) return;
    // The ragdoll: a sensor base the robot carries, two legs jointed to it.
    auto* base = G.create<robot_leg_part>(x, y, depth);
    rt::FixtureDef b = rt::FixtureDef::circle(30);
    b.density = 0.5;
    b.group = -1;
    b.friction = 0;
    b.sensor = true;
    base->binded_fixture = w->bind_fixture(*base, b);
    w->set_fixed_rotation(*base, true);
    leg_base = base;
    for (int k = 0; k < 2; ++k) {
        const double lx = x + (k == 0 ? -10 : 10), ly = y + 8;
        auto* leg = G.create<robot_leg>(lx, ly, depth - 1);
        rt::RevoluteJointDef j;
        j.a = base;
        j.b = leg;
        j.anchor_x = lx;
        j.anchor_y = ly;
        // Each leg can swing up to 90 degrees either way about the point where it was created.
        j.limit = true;
        j.lower = -90;
        j.upper = 90;
        leg->joint_id = w->create_revolute_joint(j);
        // Being children of the base lets childs_objects_set_data reach both legs at once, for
        // showing, hiding and marking them for removal.
        base->add_child(*leg);
        (k == 0 ? leg_1 : leg_2) = leg;
    }
    childs_objects_set_data(*base, "visible", false);
}

void enemy_robot::physics_remove_fixt() {
    if (fixture_id == rt::no_fixture) return;
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        // The mass has to be read while the fixture is still there, as it is put back after the
        // removal.
        const double m = w->mass(*this);
        w->remove_fixture(fixture_id);
        // A body without fixtures has no mass, and gravity would no longer pull it down.
        if (m > 0) w->set_mass(*this, {.mass = m, .inertia = 0});
    }
    fixture_id = rt::no_fixture;
}

// Replaces the fixture with one in the new group. It also works when no fixture is bound, which is
// how jump_out gives a released robot back the circle that idle_wait took away.
void enemy_robot::change_fixture_collision_group(int group) {
    physics_remove_fixt();
    body_def.group = group;
    collision_group_n = group;
    if (rt::PhysicsWorld* w = rt::physics_world(game())) fixture_id = w->bind_fixture(*this, body_def);
}

// Changes the live fixture but not body_def, so a fixture bound again later starts from friction
// 0.
void enemy_robot::set_friction(double f) {
    if (fixture_id == rt::no_fixture) return;
    if (rt::PhysicsWorld* w = rt::physics_world(game())) w->set_friction(fixture_id, f);
}

// Remembers the current loop, so the state handlers can call this every step without restarting
// the sound. Any name other than "run" or "hang", including the empty one, stops the emitter.
void enemy_robot::check_play(const std::string& name) {
    if (loop_sound == name) return;
    loop_sound = name;
    rt::Game& G = game();
    if (name == "run") audio_object_emitter_play(G, emitter, "snd_robot_run_loop", true);
    else if (name == "hang") audio_object_emitter_play(G, emitter, "snd_robot_hang_loop", true);
    else audio_object_emitter_stop(G, emitter);
}

void enemy_robot::play_once(const char* sound) { race::play_effect(game(), sound); }

// Only silences the loop and changes the state; the breakup waits until destroying finds its
// moment.
void enemy_robot::start_destroying() {
    check_play("");
    state = "destroying";
}

// Turns seconds into steps, so 1.5 at 60 frames per second gives 90. The panel is forgotten, and
// leap_at_truck has to choose again after the rest.
void enemy_robot::start_idle_wait_recovery(double seconds) {
    idle_recovery_counter = seconds * frames_per_second(game());
    selected_detail_id = nullptr;
    state = "idle_wait_recovery";
}

void enemy_robot::start_blast_wave_idle_fall() {
    // A second blast during the fall is ignored; otherwise it would reset counter_fall and put off
    // the end.
    if (state == "destroying" || state == "blast_wave_idle_fall") return;
    rt::Game& G = game();
    set_friction(0.2);
    state = "blast_wave_idle_fall";
    counter_fall = 0;
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this))
        w->set_velocity(*this, static_cast<double>(G.random().integer(22, 30)), static_cast<double>(G.random().integer(-15, -10)));
}

// Asks whether the robot is still free to act, not whether the instance exists: one holding on to
// the truck gives false here although alive() can be true.
bool enemy_robot::check_is_alive() const {
    return state != "hit_car" && state != "destroying" && state != "blast_wave_idle_fall";
}

// The first hit only sets the horizontal speed to 5, and the second knocks the robot over. The
// counter is shared with hit_by_bolt, so a single round after one bolt is already enough.
void enemy_robot::hit_by_round() {
    bullets_shoots += 1;
    if (bullets_shoots >= 2) {
        start_blast_wave_idle_fall();
    } else if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this)) {
        w->set_velocity_x(*this, 5);
    }
}

void enemy_robot::hit_by_bolt() {
    bullets_shoots += 1;
    // Bolts need a count of four, and earlier rounds are included: one round and three bolts
    // destroy the robot. This skips the fall and breaks it up at once.
    if (bullets_shoots >= 4) destroy_with_parts();
}

void enemy_robot::destroy_with_parts() {
    // A robot already destroyed returns here, so two hits in the same step cannot make shards or
    // pay twice.
    if (!alive()) return;
    rt::Game& G = game();
    // With the flag set, the robot disappears without shards and without a reward.
    if (destroy_without_parts < 0.5) {
        rt::PhysicsWorld* w = rt::physics_world(G);
        const rt::PhysPoint p = w && w->has_body(*this) ? w->position(*this) : rt::PhysPoint{x, y};
        auto* shards = G.create<light_destroy_object>(p.x, p.y, depth);
        shards->sprite_index = sprite_index;
        shards->image_xscale = image_xscale;
        shards->image_yscale = image_yscale;
        shards->fast_destroy = 0;
        shards->destroy_with_rocket = 1;
        shards->rocket_destroy_pos = {p.x, p.y - 100};
        shards->rocket_destroy_impulse_coef = 0.4;
        shards->user_event(0);
        if (w && w->has_body(*this) && w->has_body(*shards)) {
            // The shards take over the robot's rotation and speed, so the pieces carry on its
            // motion instead of starting from rest.
            w->set_rotation(*shards, w->rotation(*this));
            const rt::PhysPoint v = w->velocity(*this);
            w->set_velocity(*shards, v.x, v.y);
        }
        shards->image_angle = image_angle;
        shards->destroy();
        pay_kill(G, kill_icon, "robot");
    }
    destroy();
}

// Flags the base and both legs instead of destroying them here. The base may already be gone, so a
// null reference is normal.
void enemy_robot::mark_legs_for_removal() {
    if (robot_leg_part* base = leg_base.get()) {
        base->now_instance_destroy = 1;
        childs_objects_set_data(*base, "now_instance_destroy", 1);
    }
}

double enemy_robot::scale() const { return std::fabs(image_xscale); }

void enemy_robot::set_animation(const std::string& name) {
    if (rt::SkeletonSystem* sk = skeletons(game())) sk->animation_set(*this, name);
}

std::string enemy_robot::animation() const {
    rt::SkeletonSystem* sk = skeletons(const_cast<enemy_robot*>(this)->game());
    return sk ? sk->animation_get(*this) : std::string();
}

// The art faces left when unflipped, so moving right needs a negative xscale: at scale 0.8 it
// becomes -0.8. A speed of zero keeps the last facing.
void enemy_robot::face_motion(double vx) {
    const double s = scale();
    if (vx > 0) image_xscale = -s;
    else if (vx < 0) image_xscale = s;
}

void enemy_robot::on_end_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (g.now_paused > 0.5 || g.now_in_garage > 0.5) return;
    if (race::exists(G, "reward_health_get_bg") || race::exists(G, "reward_time_get_bg")) return;
    // Once a rider_run exists, robots leave silently, with neither shards nor pay.
    if (race::exists(G, "rider_run")) {
        destroy_without_parts = 1;
        destroy();
        return;
    }
    developer_turn();
    // Contacts reported since the last end step have set collide_with_road. It is read here and
    // cleared at the end of this method, so each step needs a fresh contact.
    counter_fly = collide_with_road > 0.5 ? 0 : counter_fly + 1;
    if (counter_play_robot_talking <= 0) {
        const double fps = frames_per_second(G);
        counter_play_robot_talking = static_cast<double>(G.random().integer(static_cast<long long>(5 * fps), static_cast<long long>(15 * fps)));
        // On the emitter, so it is heard only while one of the loops has the emitter's gain up.
        if (rt::Audio* a = G.service<rt::Audio>()) {
            rt::PlayDef d;
            d.priority = 1;
            d.emitter = emitter.audio_emmiter;
            sm(G).add_to_check_list(a->play(a->find("snd_robot_talk"), d), "snd_robot_talk", false, sound_effects);
        }
    } else {
        counter_play_robot_talking -= 1;
    }
    audio_object_emitter_move(G, emitter, x, y);
    // The robot counts as flying only after 16 steps in a row without contact, which keeps small
    // bumps from switching it between run and fly.
    is_fly = counter_fly > 15 ? 1 : 0;
    run_state();
    collide_with_road = 0;
}

// One handler runs per step, and a state set inside it takes effect on the next one. A name not
// listed here, such as "nothing", leaves the robot idle.
void enemy_robot::run_state() {
    if (state == "idle_wait") idle_wait();
    else if (state == "jump_out") jump_out();
    else if (state == "idle_run") idle_run();
    else if (state == "jump_on_car") jump_on_car();
    else if (state == "hit_car") hit_car();
    else if (state == "idle_wait_recovery") idle_wait_recovery();
    else if (state == "blast_wave_idle_fall") blast_wave_idle_fall();
    else if (state == "destroying") destroying();
}

void enemy_robot::idle_wait() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    const double dx = std::fabs(g.car_pos_x - x);
    if (is_hang_robot > 0.5) {
        // Pulls the hanging robot back to its starting point every step until the truck is within
        // 800 px.
        move_phy_to_point(*this, xstart, ystart);
        if (dx >= 800) return;
        // Smaller y is higher up. With the robot at y 500, a truck at 400 is below the 380 mark
        // and gives type 1, a direct jump; a truck at 350 gives type 0, the release upward.
        jump_out_type = g.car_pos_y > y - 120 ? 1 : 0;
        if (jump_out_type > 0.5) {
            state = "jump_on_car";
            return;
        }
        set_animation("release");
        // Without its fixture the robot can rise past whatever it hung from; jump_out binds it
        // again once it starts to fall.
        physics_remove_fixt();
        if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_velocity_y(*this, -24);
        state = "jump_out";
        return;
    }
    move_phy_to_point(*this, xstart, y, true);
    // A static robot lets the truck come within 200 px before it moves, while the others set off
    // at 2000.
    if (dx < (is_static_robot > 0.5 ? 200 : 2000)) state = "idle_run";
}

// Follows the released robot through rise, fall and landing by looking at its animation. It does
// not leave the state itself: on_animation_end does that when "land" has played.
void enemy_robot::jump_out() {
    if (jump_out_type > 0.5) return;
    rt::PhysicsWorld* w = rt::physics_world(game());
    const std::string a = animation();
    // A positive y speed means the top of the jump is past. Excluding "fall" and "land" makes the
    // fixture change happen once.
    if (w && w->has_body(*this) && w->velocity(*this).y > 0 && a != "fall" && a != "land") {
        change_fixture_collision_group(0);
        set_animation("fall");
    } else if (a == "fall" && is_fly < 0.5) {
        play_once("snd_robot_land");
        set_animation("land");
    }
}

// Each attached panel in turn has a one in four chance until one is taken, so the choice can fail:
// with four panels that happens about 32 times in 100. jump_on_car then returns to idle_run, which
// tries again. A panel chosen earlier is kept.
void enemy_robot::leap_at_truck() {
    rt::Game& G = game();
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_velocity_y(*this, -12);
    if (!selected_detail_id) {
        G.each<car_parts>([&](car_parts& p) {
            if (!selected_detail_id && p.attached() && G.random().integer(0, 3) == 0) selected_detail_id = &p;
        });
    }
    state = "jump_on_car";
}

void enemy_robot::idle_run() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    // The speed is the remaining distance capped at step_speed_x, so a robot 500 px away runs at
    // full speed and one 5 px away moves by 5 without overshooting.
    const double vx = std::clamp(g.car_pos_x - x, -step_speed_x, step_speed_x);
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_velocity_x(*this, vx);
    face_motion(vx);
    skeleton_animation_set_unique(*this, is_fly > 0.5 ? "fly" : "run");
    check_play(is_fly > 0.5 ? "" : "run");
    if (std::fabs(g.car_pos_x - x) < 800) leap_at_truck();
}

void enemy_robot::jump_on_car() {
    rt::Game& G = game();
    car_parts* p = selected_detail_id.get();
    if (!p) {
        state = "idle_run";
        return;
    }
    // Covers 80 percent of the remaining distance per step, under the same cap: a gap of 10 px
    // gives a speed of 8.
    const double vx = std::clamp(0.8 * (p->x - x), -step_speed_x, step_speed_x);
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_velocity_x(*this, vx);
    face_motion(vx);
    skeleton_animation_set_unique(*this, is_fly > 0.5 ? "fly" : "run");
    check_play(is_fly > 0.5 ? "" : "run");
    // While the shield is up the robot keeps chasing the panel but cannot grab it.
    if (box_gap(instance_box(G, *this), instance_box(G, *p)) < 20 && globals_of(G).sheild_activate < 0.5) {
        set_animation(attack_animation);
        image_speed = G.random().real(0.5, 1.5);
        play_once("snd_robot_attack");
        state = "hit_car";
    }
}

// Holds the robot on its panel by moving it to the panel's position every step. The damage comes
// from on_animation_event, not from here. If the panel is gone or has come off, the robot goes
// back to running.
void enemy_robot::hit_car() {
    car_parts* p = selected_detail_id.get();
    if (!p) {
        state = "idle_run";
        return;
    }
    check_play("hang");
    if (!p->attached()) {
        selected_detail_id = nullptr;
        state = "idle_run";
        return;
    }
    rt::PhysicsWorld* w = rt::physics_world(game());
    const rt::PhysPoint at = w && w->has_body(*p) ? w->position(*p) : rt::PhysPoint{p->x, p->y};
    move_phy_to_point(*this, at.x, at.y);
}

void enemy_robot::idle_wait_recovery() {
    rt::Game& G = game();
    idle_recovery_counter -= 1;
    if (idle_recovery_counter > 0) {
        skeleton_animation_set_unique(*this, "land");
        if (rt::SkeletonSystem* sk = skeletons(G)) sk->frame_set(*this, 4);
        // The frozen speed also matters to on_animation_end, which ignores a "land" animation with
        // speed 0; otherwise the rest could end early.
        image_speed = 0;
        set_friction(0.7);
        return;
    }
    state = "idle_run";
    image_speed = animation_speed_run;
    // Friction was raised to hold the resting robot, and running needs it back at 0.
    set_friction(0);
}

void enemy_robot::blast_wave_idle_fall() {
    skeleton_animation_set_unique(*this, "atack_1");
    if (rt::SkeletonSystem* sk = skeletons(game())) sk->frame_set(*this, 4);
    image_speed = 0;
    if (counter_fall <= 30) counter_fall += 1;
    // The counter starts at 0 and grows by one per step, so the pose lasts 31 steps before the
    // breakup state begins.
    if (counter_fall > 30) state = "destroying";
}

void enemy_robot::destroying() {
    destroying_limit_timer += 1;
    // The breakup normally waits for ground contact. The shield flag skips the wait, and a limit
    // of three seconds ends it for a robot that never lands.
    if (is_fly < 0.5 || destroy_on_shield > 0.5 || destroying_limit_timer > 3 * frames_per_second(game())) {
        mark_legs_for_removal();
        // Leaves the destroying state first, so run_state cannot enter this handler again.
        state = "nothing";
        destroy_with_parts();
    }
}

void enemy_robot::on_timer(int n) {
    if (n != 10) return;
    set_timer(10, 60);
    // Removes a robot more than 4096 px behind the truck or far below the track. Setting
    // destroy_on_shield avoids the wait for ground, and the other flag prevents shards and a
    // reward for a robot nobody hit.
    if (x + 4096 < globals_of(game()).car_pos_x || y > 30000) {
        state = "destroying";
        destroy_on_shield = 1;
        destroy_without_parts = 1;
    }
}

void enemy_robot::on_animation_end() {
    if (animation() == "land" && image_speed != 0) state = "idle_run";
}

void enemy_robot::on_animation_event(const std::string& name) {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    // The state has to be checked because the same attack animation also serves as the pose of a
    // blasted robot, which must not hurt the truck.
    if (name != "hit" || state != "hit_car" || g.now_paused > 0.5) return;
    play_once("snd_robot_hit");
    // The hit is 5 divided by the health value, so a value of 100 gives 0.05. The lower bound
    // keeps a zero value from dividing by zero.
    set_damage_car(G, 5 / std::max(g.numeric_health_value, 1e-9));
}

void enemy_robot::on_draw() {
    rt::Game& G = game();
    if (globals_of(G).now_paused > 0.5) return;
    rt::PhysicsWorld* w = rt::physics_world(G);
    rt::SkeletonSystem* sk = skeletons(G);
    const bool body = w && w->has_body(*this);
    const rt::PhysPoint p = body ? w->position(*this) : rt::PhysPoint{x, y};
    const rt::PhysPoint v = body ? w->velocity(*this) : rt::PhysPoint{};
    // One velocity step ahead of the body, as the legs are drawn.
    const double keep_x = x, keep_y = y;
    // The position is moved only for drawing and for reading the bones, then restored below so
    // that the game logic does not see the shifted values.
    x = p.x + v.x;
    y = p.y + v.y;
    if (sk && sk->skeleton_of(*this) >= 0) sk->draw(*this);
    const std::string a = sk ? sk->animation_get(*this) : std::string();
    robot_leg_part* base = leg_base.get();
    bool attack_pose = false;
    // In an attack pose the ragdoll base is placed on a bone of the skeleton and turned with
    // another, so the loose legs hang from the animated body. If a bone or the base's body is
    // missing, the legs stay hidden.
    if (base && sk && (a == "atack_1" || a == "atack_2")) {
        const auto hand = sk->bone_state(*this, a == "atack_1" ? "side2" : "back2");
        const auto turn = sk->bone_state(*this, "back30");
        if (hand && turn && w && w->has_body(*base)) {
            w->set_rotation(*base, turn->world_angle_x - 90);
            move_phy_to_point(*base, hand->world_x, hand->world_y);
            base->visible = true;
            childs_objects_set_data(*base, "visible", true);
            attack_pose = true;
        }
    }
    x = keep_x;
    y = keep_y;
    if (attack_pose || !base) return;
    // Hidden legs are still carried along with the robot, so they are already close when the next
    // attack pose shows them.
    if (w && w->has_body(*base)) {
        w->set_rotation(*base, body ? w->rotation(*this) : 0);
        move_phy_to_point(*base, p.x, p.y);
    }
    base->visible = false;
    childs_objects_set_data(*base, "visible", false);
    // The tip is drawn only outside the attack pose. Its offset follows the signed scale: at 1 it
    // lies 30 px left and 230 px up, and a flipped robot has it on the right.
    if (rt::Renderer* r = renderer_of(G))
        r->draw_sprite({sprite_named(G, "spr_tip_citizen"), 1, p.x - 30 * image_xscale, p.y - 230 * image_yscale, 0.25, 0.25, 0, 0xFFFFFF, 1});
}

void enemy_robot::on_destroy() {
    rt::Game& G = game();
    audio_object_emitter_destroy(G, emitter);
    // Whatever ends the robot takes its legs with it.
    mark_legs_for_removal();
}

// Sets the flag so that a breakup during the room change makes no shards and pays nothing.
void enemy_robot::on_room_end() { destroy_without_parts = 1; }

// on_collision treats everything except the shield as ground, so a type added here also counts as
// road unless it gets its own branch there.
bool enemy_robot::handles_collision_with(const rt::Instance& other) const {
    return other.is<race_new_road>() || other.is<bridge_part>() || other.is<static_bridge_one_part>() || other.is<sheild_car>();
}

void enemy_robot::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (other.is<sheild_car>()) {
        // Touching a lowered shield has no effect and does not count as ground contact either.
        if (globals_of(game()).sheild_activate < 0.5) return;
        destroy_on_shield = 1;
        state = "destroying";
        return;
    }
    collide_with_road = 1;
}

void enemy_robot::on_key_press(int key) {
    // Desktop developer key: J plays the last animation event again.
    if (key != 'J' || !globals_of(game()).developer_keys_on()) return;
    // The event goes through the normal handler, so it still does damage only in the hit_car state
    // and outside a pause.
    if (rt::SkeletonSystem* sk = skeletons(game())) on_animation_event(sk->last_event(*this));
}

void enemy_robot::developer_turn() {
    // Desktop developer keys: Shift and Ctrl held turn the robot toward the mouse.
    rt::Game& G = game();
    const rt::Input* in = G.service<rt::Input>();
    if (!in || !globals_of(G).developer_keys_on() || !in->key_down(rt::vk::shift) || !in->key_down(rt::vk::control)) return;
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w || !w->has_body(*this)) return;
    const rt::TouchDevice& mouse = in->device(0);
    w->set_rotation(*this, -point_direction(x, y, mouse.room_x, mouse.room_y));
}

// Each obstacle contact gives every robot holding on to the truck a 1 in 20 chance of being shaken
// off and destroyed; robots in other states are not touched.
void robots_on_obstacle_contact(rt::Game& game, double) {
    game.each<enemy_robot>([&](enemy_robot& r) {
        if (r.state == "hit_car" && game.random().integer(0, 19) == 0) r.start_destroying();
    });
}

// Throws every robot off its panel at the given horizontal speed. About half go to destroying, and
// the rest lie dazed for 1.5 seconds before they chase again.
void robots_on_hard_hit(rt::Game& game, double speed_x) {
    rt::PhysicsWorld* w = rt::physics_world(game);
    game.each<enemy_robot>([&](enemy_robot& r) {
        if (r.state != "hit_car") return;
        if (w && w->has_body(r)) w->set_velocity_x(r, speed_x);
        if (game.random().integer(0, 1) == 0) r.start_destroying();
        else r.start_idle_wait_recovery(1.5);
    });
}
