/*
 * Keeps the truck's base state going. The step counts down the landing and shield timers, retunes
 * the engine voice and rights a truck that has lain on its roof. The end step turns the start
 * signal from track_generation into motion and then records the speed history. Hull angle and
 * velocity come from the physics world through hull_rotation and hull_velocity, which have
 * fallbacks for a missing body. Boost, shield and starting position are shared with other objects
 * through game_globals, and the particle systems through truck_state.
 */
#include "vehicle/car.h"

#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/sound_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/anim/particles.h"
#include "runtime/physics/physics.h"
#include "track/climbPart.h"
#include "track/instance_box.h"
#include "track/obstacle.h"
#include "track/race_new_road.h"
#include "track/track_generation.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/car_parts.h"
#include "combat/gun_parent.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_UI.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_pause_btn.h"
#include "vehicle/truck_state.h"
#include "vehicle/truck_tuning.h"

#include <algorithm>
#include <cmath>

void car_::declare_fields(rt::Fields<car_>& f) {
    f.add("mass", &car_::mass);
    f.add("torque", &car_::torque);
    f.add("wspeed", &car_::wspeed);
    f.add("mFreq", &car_::mFreq);
    f.add("dampRat", &car_::dampRat);
    f.add("increment_speed", &car_::increment_speed);
    f.add("decrement_speed", &car_::decrement_speed);
    f.add("max_back_speed", &car_::max_back_speed);
    f.add("motor_speed", &car_::motor_speed);
    f.add("acc", &car_::acc);
    f.add("wheels_active", &car_::wheels_active);
    f.add("acting", &car_::acting);
    f.add("current_value_boost", &car_::current_value_boost);
    f.add("boost_decrease", &car_::boost_decrease);
    f.add("speed_boost", &car_::speed_boost);
    f.add("max_nitro_speed", &car_::max_nitro_speed);
    f.add("seconds_nitro_available", &car_::seconds_nitro_available);
    f.add("fire_nitro", &car_::fire_nitro);
    f.add("playing_nitro_sound", &car_::playing_nitro_sound);
    f.add("damping_speed", &car_::damping_speed);
    f.add("left_side_load_value", &car_::left_side_load_value);
    f.add("right_side_load_value", &car_::right_side_load_value);
    f.add("coef_decrease_speed", &car_::coef_decrease_speed);
    f.add("coef_wheels_lost_engine_power", &car_::coef_wheels_lost_engine_power);
    f.add("overload_value", &car_::overload_value);
    f.add("before_speed", &car_::before_speed);
    f.add("landed", &car_::landed);
    f.add("counter_enable_landed", &car_::counter_enable_landed);
    f.add("wheels_touching_on_ground", &car_::wheels_touching_on_ground);
    f.add("wheels_touching_on_board", &car_::wheels_touching_on_board);
    f.add("timer_fall_game", &car_::timer_fall_game);
    f.add("timer_fall_game_max", &car_::timer_fall_game_max);
    f.add("max_x_race", &car_::max_x_race);
    f.add("sheild_counter", &car_::sheild_counter);
    f.add("sheild_max", &car_::sheild_max);
    f.add("start_move_to_finish_garage", &car_::start_move_to_finish_garage);
    f.add("finish_shelter", &car_::finish_shelter);
    f.add("alpha_end_screen", &car_::alpha_end_screen);
    f.add("started", &car_::started);
    f.add("car_level", &car_::car_level);
    f.add("part_creation_iteration", &car_::part_creation_iteration);
    f.add("gun_created", &car_::gun_created);
    f.add("texture_atlas", &car_::texture_atlas);
    f.add("draw_smoke", &car_::draw_smoke);
    f.add("draw_rider", &car_::draw_rider);
    f.add("dir_rider", &car_::dir_rider);
    f.add("color_tin_tin", &car_::color_tin_tin);
    f.add("part_sys_cr", &car_::part_sys_cr);
    f.add("pt_break_dust", &car_::pt_break_dust);
    // list_speeds is a deque of arrays, so it gets a getter of its own that copies it into a list
    // of lists. Changing the returned value does not change the truck.
    rt::FieldAccessor ls;
    ls.name = "list_speeds";
    ls.get = [](const rt::Instance& s) {
        rt::ValueList out;
        for (const auto& e : static_cast<const car_&>(s).list_speeds) out.emplace_back(rt::ValueList(e.begin(), e.end()));
        return rt::Value(std::move(out));
    };
    f.table.add(std::move(ls));
}

rt::PhysicsWorld* car_::world() const { return rt::physics_world(game()); }

double car_::hull_rotation() const {
    rt::PhysicsWorld* w = world();
    // Physics angles run opposite to drawing angles, hence the minus sign: without a body, an
    // image_angle of 30 is reported as -30.
    return w && w->has_body(*this) ? w->rotation(*this) : -image_angle;
}

rt::PhysPoint car_::hull_velocity() const {
    rt::PhysicsWorld* w = world();
    return w && w->has_body(*this) ? w->velocity(*this) : rt::PhysPoint{};
}

void car_::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (rt::PhysicsWorld* w = world(); w && w->has_body(*this))
        w->set_angular_damping(*this, truck_tuning_of(G).garage_angular_damping);
    g.sheild_activate = 0;
    if (auto* pw = G.service<rt::ParticleWorld>()) {
        // Both are soft puffs (the built-in sphere) with normal blending.
        part_vihlop3 = pw->type_create();
        if (rt::ParticleType* t = pw->type(part_vihlop3)) {
            t->set_size(0.25, 0.35, 0.03, 0);
            t->set_colour3(65535, 18835, 0);
            t->set_alpha3(0.5, 0.6, 0);
            t->set_speed(3, 4, 0, 0);
            t->set_direction(124, 228, 0, 15);
            t->set_gravity(0.01, 90);
            // Life is counted in frames, so it is divided by the frame coefficient: at 1 a puff
            // lives 5 to 15 frames, at 2 only 2.5 to 7.5.
            t->set_life(5 / g.coef_framerate, 15 / g.coef_framerate);
            t->set_orientation(0, 359, 0, 0, false);
        }
        pt_break_dust = pw->type_create();
        if (rt::ParticleType* t = pw->type(pt_break_dust)) {
            t->set_size(0.1, 0.2, 0.01, 0);
            t->scale_x = t->scale_y = 2.5;
            t->set_colour3(4281951, 7048596, 8421504);
            t->set_alpha3(1, 0.75, 0);
            t->set_speed(1.5, 2, 0, 0);
            t->set_direction(2, 66, 0, 15);
            t->set_gravity(0.01, 270);
            t->set_life(35, 50);
        }
    }
    current_value_boost = 0.4;
    // The drain is applied in frames, so it is scaled the other way from the puff life: 0.005 at a
    // coefficient of 1, 0.01 at 2. This replaces the field's default.
    boost_decrease = 0.005 * g.coef_framerate;
    // The globals outlive a truck, so they are seeded here; otherwise readers would see the last
    // truck's position and speed until the next update.
    g.car_pos_x = x;
    g.car_pos_y = y;
    g.car_phy_speed_x = 0;
}

void car_::on_destroy() {
    rt::Game& G = game();
    if (auto* pw = G.service<rt::ParticleWorld>()) {
        pw->type_destroy(part_vihlop3);
        pw->type_destroy(pt_break_dust);
        pw->system_destroy(part_sys_cr);
        truck_state& ts = truck_state_of(G);
        // These four system ids live in truck_state, not in the truck. Each is set to -1 after the
        // destroy so that no later reader takes a dead id for a live system.
        for (double* s : {&ts.truck_moving_particle_system, &ts.truck_moving_particle_system_top_depth,
                          &ts.car_smoke_particle_system, &ts.front_car_smoke_particle_system}) {
            pw->system_destroy(static_cast<int>(*s));
            *s = -1;
        }
    }
    part_vihlop3 = pt_break_dust = part_sys_cr = -1;
    if (rt::Audio* a = G.service<rt::Audio>()) {
        // The voices belong to the audio service and do not end with the instance, so both are
        // stopped by hand.
        a->stop(engine_sound);
        a->stop(broken_engine_sound);
    }
    // The entries describe this truck's parts and would otherwise outlast it in truck_state.
    truck_state_of(G).map_info_car_parts_indicator.clear();
}

void car_::on_room_end() { destroy(); }

void car_::landing_signal() {
    // The first contact sets the counter to 30 and on_step takes one off per step. Contacts while
    // it is above 0 are ignored, so a truck resting on the ground is signalled again only after
    // the count runs out.
    if (counter_enable_landed <= 0) {
        landed = 1;
        counter_enable_landed = 30;
    }
}

bool car_::handles_collision_with(const rt::Instance& other) const {
    // This test and the one in on_collision must name the same kinds. A new kind of ground has to
    // be added to both, or its contacts never reach landing_signal.
    return race::is_class(other, "GoalObj") || other.is<race_new_road>();
}

void car_::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (race::is_class(other, "GoalObj") || other.is<race_new_road>()) landing_signal();
}

void car_::add_value_boost(double v) {
    // Tested before the refill, so a tank that is already full stays silent while the refill that
    // fills it is still heard. At 0.9, adding 0.3 gives 1, not 1.2.
    if (current_value_boost < 1) sm(game()).play("snd_nitro_refill");
    current_value_boost = std::clamp(current_value_boost + v, 0.0, 1.0);
}

std::vector<rt::Instance*> car_::parts_and_wheels() {
    // Holds plain pointers without ownership. Use the list at once and do not keep it across
    // frames, since any of these instances may be destroyed.
    std::vector<rt::Instance*> out;
    game().each<new_wheel>([&](new_wheel& w) { out.push_back(&w); });
    game().each<car_parts>([&](car_parts& p) { out.push_back(&p); });
    game().each<gun_parent>([&](rt::Instance& g) { out.push_back(&g); });
    return out;
}

void car_::restore() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = world();
    if (!w) return;
    // Obstacles whose picture lies within 300 px of the truck's are cleared in their normal way.
    std::vector<rt::Instance*> doomed;
    const room_box mine = instance_box(G, *this);
    G.each<obstacle>([&](obstacle& o) {
        if (box_gap(instance_box(G, o), mine) < 300) doomed.push_back(&o);
    });
    // Destroyed only after the walk has ended, so the set of obstacles does not change while it is
    // being walked.
    for (rt::Instance* o : doomed) o->destroy();
    G.each<climbPart>([](climbPart& c) { c.start = 16; });
    // Y grows downwards, so the hull is lifted 100 px and moved 10 px to the right, then levelled
    // and its spin stopped. Its linear velocity is left as it was.
    w->set_position(*this, x + 10, y - 100);
    w->set_rotation(*this, 0);
    w->set_angular_velocity(*this, 0);
    for (rt::Instance* i : parts_and_wheels())
        if (w->has_body(*i)) w->set_position(*i, x, y);
    // The hull's angle has just jumped to 0, so the remembered angle goes back to 0 with it.
    last_salto_created_angle = 0;
}

void car_::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = world();
    // Developer keys of the desktop build: the arrows push the hull about.
    if (const rt::Input* in = G.service<rt::Input>(); in && g.developer_keys_on() && w && w->has_body(*this)) {
        const double push = 5 * g.coef_framerate;
        rt::PhysPoint v = w->velocity(*this);
        const rt::PhysPoint before = v;
        if (in->key_down(rt::vk::up)) v.y -= push;
        if (in->key_down(rt::vk::down)) v.y += push;
        if (in->key_down(rt::vk::left)) v.x -= push;
        if (in->key_down(rt::vk::right)) v.x += push;
        // Velocity is written only when a key changed it. Opposite keys cancel out, and without a
        // key the physics result stays untouched.
        if (v.x != before.x || v.y != before.y) w->set_velocity(*this, v.x, v.y);
    }
    if (counter_enable_landed > 0) counter_enable_landed -= 1;
    // Frozen once the drive into the finish garage begins, so it keeps the last horizontal speed
    // from before that drive.
    if (start_move_to_finish_garage < 0.5) before_speed = hull_velocity().x;
    // The counter rests at -1 when no shield is being timed. The outer test lets the shield flag
    // be cleared just once, on the step that reaches 0; a counter set to 900 lasts 900 steps.
    if (sheild_counter > 0) {
        sheild_counter -= 1;
        if (sheild_counter <= 0) g.sheild_activate = 0;
    }
    engine_pitch();
    // The angle may have grown over many turns, so it is folded into 0 to 360 first: -540 becomes
    // 180 and counts as upside down, 450 becomes 90 and does not. One step outside the range
    // restarts the count, so restore needs 91 such steps in a row.
    const double a = std::fmod(std::fabs(hull_rotation()), 360.0);
    if (a > 90 && a < 270) angle_counter_restore += 1;
    else angle_counter_restore = 0;
    if (angle_counter_restore > 90 && w) {
        angle_counter_restore = 0;
        restore();
    }
}

void car_::engine_pitch() {
    rt::Audio* audio = game().service<rt::Audio>();
    if (!audio || !audio->is_playing(engine_sound)) return;
    game_globals& g = globals_of(game());
    rt::Random& rnd = game().random();
    const double h = hull_velocity().x;
    // Speed relative to 30 px per frame at a coefficient of 1. Standing still gives a base pitch
    // of 0.9, and 30 px per frame gives 2.7, before the two decreases are taken off.
    const double s = std::fabs(h) / (30 / g.coef_framerate);
    const double pitch = 0.9 + 1.8 * s - coef_decrease - motor_decrease_pitch;
    // Fast running adds up here and is not reset by slowing down; only a gear-change dip clears
    // it. Several short bursts can therefore reach 120 together.
    if (s > 0.8) counter_pitch += g.coef_framerate;
    // Moves 30% of the way to a new random target each step, which makes the pitch waver. The dip
    // in coef_decrease fades by 2% a step, so half of it is gone after about 34 steps. The pitch
    // above was worked out first, so a new dip is heard from the next step on.
    motor_decrease_pitch += (rnd.real(0, 0.7) - motor_decrease_pitch) * 0.3;
    coef_decrease += (0 - coef_decrease) * 0.02;
    // A gear-change dip after a long fast run when the speed drops.
    if (counter_pitch > 120 && previous_speed_x_engine - h > 0.32) {
        coef_decrease = rnd.real(0.3, 0.7);
        counter_pitch = 0;
    }
    previous_speed_x_engine = h;
    now_pitch = pitch;
    audio->set_pitch(engine_sound, pitch);
}

void car_::base_end_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    track_generation* tg = G.first<track_generation>();
    // started makes this block run once per truck, although start_out_zoom may stay set for many
    // frames.
    if (tg && tg->start_out_zoom > 0.5 && started < 0.5) {
        // Physics is resumed before the hull gets its starting speed.
        resume_physics(G);
        if (rt::PhysicsWorld* w = world(); w && w->has_body(*this))
            w->set_velocity_x(*this, truck_tuning_of(G).start_speed * g.coef_framerate);
        G.each<race_UI>([](race_UI& b) {
            // Buttons that lead to the race and the settings button keep their state. The others
            // are unlocked and grow to their full scale.
            if (b.to_race_btn > 0.5 || race::is_class(b, "settings_btn")) return;
            b.lock_btn = 0;
            b.scale_to = b.need_scale;
            if (b.is<race_pause_btn>()) b.visible = true;
        });
        if (car_destroying_indicator* hud = G.first<car_destroying_indicator>()) hud->to_scale = 1;
        // The HUD's wreck_check does nothing while this is above 0.5, so clearing it also lets
        // wrecks count from now on.
        tg->zoom_in_garage = 0;
        started = 1;
    }
    const rt::PhysPoint v = hull_velocity();
    // Entries are total speed, then x and y velocity, oldest first. The deque starts with three
    // zero rows and is trimmed back to three, so readers find three from the first frame. Reading
    // the velocity after the start block puts the starting speed into this frame's entry.
    list_speeds.push_back({std::hypot(v.x, v.y), v.x, v.y});
    while (list_speeds.size() > 3) list_speeds.pop_front();
    g.car_boost_value = current_value_boost;
}

void car_::on_end_step() { base_end_step(); }
