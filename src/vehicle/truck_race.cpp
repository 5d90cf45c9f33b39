/*
 * Runs the race truck through its life: setup, the per-frame steps, drawing and clean-up. Each
 * frame begins by copying the physics body's position into x and y and pushing with nitro, goes on
 * to springs, the stuck timer and nitro use, and ends by publishing position and speed for the
 * others. Contact, tar load and the exhaust point are worked out in the end step, so the begin and
 * step code of the next frame uses them one frame old. The order of calls inside each step
 * therefore matters. Physics angles and drawing angles run in opposite directions, which is why
 * the hull's rotation is negated wherever something is drawn or placed.
 */
#include "vehicle/truck_race.h"
#include "track/race_new_road.h"
#include "track/track_generation.h"
#include "vehicle/race_end.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "core/sound_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_state.h"
#include "vehicle/truck_tuning.h"

#include <cmath>

namespace {
constexpr double deg = M_PI / 180;
}

void truckRace_::declare_fields(rt::Fields<truckRace_>& f) {
    f.add("counter_vibration", &truckRace_::counter_vibration);
    f.add("finish_insatnce_id", &truckRace_::finish_insatnce_id);
}

// Sets the starting values, the sounds and particles, and the rays for the bridges. Times in
// frames come from the room speed and speeds from coef_framerate, so both must be known before the
// truck is created.
void truckRace_::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const double cf = g.coef_framerate, fps = G.room_speed();
    timer_fall_game = 0;
    // Seven seconds' worth of steps.
    timer_fall_game_max = fps * 7;
    set_car_dammage_counter = 0;
    // Lies far behind any normal start, so the first stuck_timer call takes the truck's own x as
    // the farthest point.
    max_x_race = -10000;
    increment_speed = 0.25 * cf;
    decrement_speed = 0.7 * cf;
    max_back_speed = -30;
    // In the garage the truck is a small static box until the Start press builds it.
    if (rt::PhysicsWorld* w = world()) {
        rt::FixtureDef d = rt::FixtureDef::box(20, 20);
        d.density = 0;
        placeholder_ = w->bind_fixture(*this, d);
    }
    Super::on_create();
    seconds_nitro_available = 3;
    user_event(0);
    // Set after the parent's on_create and user_event(0), so these values stand over anything
    // those two assign.
    speed_boost = 3.5 * cf;
    counter_start_stabilizing_car = 15 / cf;
    // Keeps air_time from announcing a somersault in the first 60 steps, while the truck settles.
    salto_created_counter = 60;
    last_salto_created_angle = hull_rotation();
    sheild_max = fps * 15;
    vihlop_n_particles = fps < 60 ? 4 : 1;
    image_xscale = image_yscale = 0.58;
    set_timer(0, 35);
    if (auto* pw = G.service<rt::ParticleWorld>()) {
        truck_state& ts = truck_state_of(G);
        ts.car_smoke_particle_system = pw->system_create(depth, false);
        ts.front_car_smoke_particle_system = pw->system_create(depth, false);
        ts.pe_part_car_fire = pw->emitter_create(particles_catalogue(G).obstacle_destroy_sys);
    }
    // The broken engine runs silent from the start; its gain follows the damage.
    broken_engine_sound = sm(G).play("snd_car_engine_broken", true, sound_effects, true, false, 0, 8, true);
    if (rt::Audio* a = G.service<rt::Audio>()) a->set_gain(broken_engine_sound, 0);
    truck_state_of(G);  // the truck's globals are known by name from now on
    // A collision can ask for this matrix before the first end step has built one from the hull.
    matrix_transform_coords_car = rt::Matrix::build(x, y, image_angle, image_xscale, image_yscale);
    for (int k = 0; k < 12; ++k) {
        // y grows downwards, so these twelve rays start on an ellipse around the truck's lower
        // half and run 500 pixels outwards, from straight ahead (0 degrees) to 165. For k = 6 the
        // ray goes from (0, 170) to (0, 670), straight down.
        const double sx = 260 * std::cos(15 * k * deg), sy = 170 * std::sin(15 * k * deg);
        const double d = (360 - 15 * k) * deg;
        lower_rays.push_back({sx, sy, sx + 500 * std::cos(d), sy - 500 * std::sin(d)});
    }
    for (int k = 0; k < 9; ++k) {
        // Nine rays fan upwards from the truck's centre, from 25 to 155 degrees; k = 4 points
        // straight up to (0, -600).
        const double d = (25 + 16.25 * k) * deg;
        upper_rays.push_back({0, 0, 600 * std::cos(d), -600 * std::sin(d)});
    }
}

// Gives back what the truck holds outside itself: the fire emitter, the atlas surface and its
// fixtures. The fixtures go before the parent's clean-up, while their ids are still listed.
void truckRace_::on_destroy() {
    rt::Game& G = game();
    if (auto* pw = G.service<rt::ParticleWorld>()) pw->emitter_destroy(static_cast<int>(truck_state_of(G).pe_part_car_fire));
    if (rt::Renderer* r = renderer_of(G)) r->surface_free(texture_atlas);
    texture_atlas = -1;
    if (rt::PhysicsWorld* w = world())
        for (rt::FixtureId f : list_fixtures) w->remove_fixture(f);
    list_fixtures.clear();
    map_points_decal.clear();
    for (auto& [k, l] : map_detail_lists) l.clear();
    Super::on_destroy();
}

// Looks up the finish again on each run and sets itself anew, so a finish that the track generator
// makes later is still picked up.
void truckRace_::on_timer(int n) {
    if (n != 0) return;
    if (const track_generation* tg = game().first<track_generation>()) finish_insatnce_id = tg->finish_insatnce;
    set_timer(0, 35 / globals_of(game()).coef_framerate);
}

bool truckRace_::handles_collision_with(const rt::Instance& other) const {
    return Super::handles_collision_with(other);
}

// Sparks fly only while health is between 0.02 and 0.2.
void truckRace_::on_collision(rt::Instance& other, const rt::CollisionInfo& c) {
    Super::on_collision(other, c);
    rt::Game& G = game();
    const double h = globals_of(G).health_precent;
    if (!other.is<race_new_road>() || h <= 0.02 || h >= 0.2) return;
    // Sparks under a badly damaged truck that scrapes the road the right way up.
    const double a = std::fmod(std::fabs(hull_rotation()), 360.0) + 90;
    // Of the 106 numbers from -100 to 5, five are 1 or more, so about one contact in twenty
    // sparks. The angle test lets a hull at -30 through (30 + 90 = 120) and stops one at 100
    // (190).
    if (G.random().integer(-100, 5) >= 1 && a > 45 && a < 135)
        if (auto* pw = G.service<rt::ParticleWorld>()) {
            double sx = sparks_under_car_pos[0], sy = sparks_under_car_pos[1];
            // apply changes sx and sy in place, from the truck's own coordinates to the room's.
            matrix_transform_coords_car.apply(sx, sy);
            pw->create_particles(static_cast<int>(truck_state_of(G).front_car_smoke_particle_system), sx, sy,
                                 particles_catalogue(G).pt_sparks_under_car, 15);
        }
}

// Brings x and y up to date with the body first, as the code after it works from them.
// coef_decrease_speed must be set before the engine sound and nitro_push, since both use it.
void truckRace_::on_begin_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (rt::PhysicsWorld* w = world(); w && w->has_body(*this)) {
        const rt::PhysPoint p = w->position(*this);
        x = p.x;
        y = p.y;
    }
    // Damage takes away engine power only down to 40 percent, so a truck with health 0.1 can still
    // drive.
    coef_decrease_speed = std::clamp(g.health_precent, 0.4, 1.0);
    if (g.alpha_vinyetka > 0.05) {
        // White towards red, channel by channel.
        const double t = g.alpha_vinyetka * 0.8;
        const int gb = static_cast<int>(std::lround(255 * (1 - t)));
        // Red sits in the lowest byte and stays full while green and blue fade together. With
        // alpha_vinyetka 0.5, t is 0.4 and gb is 153, giving 0x9999FF.
        color_tin_tin = 255 + (gb << 8) + (gb << 16);
    }
    if (rt::Audio* a = G.service<rt::Audio>()) {
        const rt::Value& save = g.gameProgress;
        // An undamaged truck gives 0. At health 0.4 or less the gain is 0.6 * 3 = 1.8, before the
        // player's sound settings, which count as 1 when not saved.
        double gain = (1 - coef_decrease_speed) * 3 * save.get("effect_gain").num(1) * save.get("effect_on").num(1);
        if (truck_state_of(G).show_end_screen > 0.5 || g.show_destroy_car_screen > 0.5) gain = 0;
        a->set_gain(broken_engine_sound, std::clamp(gain, 0.0, 3.0));
        a->set_pitch(broken_engine_sound, std::clamp(now_pitch / 2, 0.0, 3.0));
    }
    nitro_push();
}

// The springs use the tar load from the last end step. nitro_drain comes after the push made in
// the begin step, so the frame that empties the tank still gets its push.
void truckRace_::on_step() {
    Super::on_step();
    // list_speeds must not be empty here. The gap between its first and last entries measures how
    // sharply the speed changed.
    const auto& oldest = list_speeds.front();
    const auto& newest = list_speeds.back();
    overload_value = std::fabs(newest[1] - oldest[1]);
    if (overload_value > 25) {
        auto& lines = truck_state_of(game()).debug_list_draw;
        lines.push_back(std::to_string(lines.size()) + ". " + rt::Value::number_text(overload_value));
    }
    wheel_springs();
    stuck_timer();
    nitro_drain();
    race_finish_run(*this);
}

// Has to run before anything in the end step that reads the globals, tar_ball_loads above all.
void truckRace_::publish_state() {
    game_globals& g = globals_of(game());
    const rt::PhysPoint v = hull_velocity();
    g.car_pos_x = x;
    g.car_pos_y = y;
    g.car_phy_speed_x = v.x;
    g.car_phy_speed_y = v.y;
    g.car_phy_speed = std::hypot(v.x, v.y);
    truck_state_of(game()).car_phy_rotation = hull_rotation();
}

// publish_state comes first because the tar balls are sorted by car_pos_x, and ground_contact
// comes before air_time, which reads its result. The bridges come last, when the truck's place for
// this frame is settled.
void truckRace_::on_end_step() {
    rt::Game& G = game();
    publish_state();
    tar_ball_loads();
    if (rt::Audio* a = G.service<rt::Audio>()) a->set_listener(x, y);
    ground_contact();
    base_end_step();
    race_finish_approach(*this);
    const double r = hull_rotation();
    matrix_transform_coords_car = rt::Matrix::build(x, y, -r, image_xscale, image_yscale);
    double ex = exhaust_point_spawn[0], ey = exhaust_point_spawn[1];
    matrix_transform_coords_car.apply(ex, ey);
    // Kept for nitro_drain, which lets out the exhaust here in the next step.
    now_exhaust_point = {ex, ey};
    if (auto* pw = G.service<rt::ParticleWorld>()) {
        truck_state& ts = truck_state_of(G);
        pw->system_position(static_cast<int>(ts.truck_moving_particle_system), x, y);
        pw->system_position(static_cast<int>(ts.truck_moving_particle_system_top_depth), x, y);
    }
    air_time();
    if (auto* pw = G.service<rt::ParticleWorld>())
        if (rt::ParticleType* sand = pw->type(particles_catalogue(G).pt_parts_sand_wheel)) {
            // Wheel sand flies backwards along the hull: on level ground the direction is -180, to
            // the left.
            const double d = -r - 180;
            sand->set_direction(d, d, 0, -10);
        }
    rt::Renderer* rd = renderer_of(G);
    // A surface can be lost while the game runs, so its existence is checked in each step and the
    // atlas is asked for again when it is gone.
    if (rd && !rd->surface_exists(texture_atlas)) user_event(10);
    ramming();
    one_way_bridges();
}

// Draws the body first, then smoke and exhaust over it, and the rider on top. Damage shows in
// stages as health falls: smoke below 0.45, more smoking points further down, and fire below 0.17.
void truckRace_::on_draw() {
    rt::Game& G = game();
    rt::Renderer* rd = renderer_of(G);
    if (!rd) return;
    game_globals& g = globals_of(G);
    const double r = hull_rotation();
    rt::SpriteDraw body;
    body.sprite = sprite_index;
    body.x = x;
    body.y = y;
    body.xscale = image_xscale;
    body.yscale = image_yscale;
    body.angle = -r;
    rd->draw_sprite(body);
    draw_smoke = g.health_precent < 0.45;
    auto* pw = G.service<rt::ParticleWorld>();
    if (draw_smoke > 0.5 && g.show_destroy_car_screen < 0.5) {
        const rt::Matrix m = rt::Matrix::build(x, y, -r, image_xscale, image_yscale);
        double px = smoke_points[0][0], py = smoke_points[0][1];
        m.apply(px, py);
        const sprite_info plume = sprite_info_of(G, "spr_plumes_of_smoke");
        rt::SpriteDraw d;
        d.sprite = plume.index;
        d.frame = smoke_image_index;
        d.x = px;
        d.y = py;
        d.xscale = 1.5;
        rd->draw_sprite(d);
        if (pw && g.is_low_perfomance_device < 0.5) {
            const particle_catalogue& pc = particles_catalogue(G);
            const truck_state& ts = truck_state_of(G);
            const int back = static_cast<int>(ts.car_smoke_particle_system);
            // A flare a frame per point but a puff only every third frame: hundreds of puffs
            // overlap in a plume, so a third of them look the same, and each costs its whole
            // (growing) quad of fill.
            const bool puff = smoke_puff_frame % 3 == 0;
            smoke_puff_frame = (smoke_puff_frame + 1) % 3;
            if (puff) pw->create_particles(back, px, py, pc.pt_part_destroy_truck_engine, 1);
            pw->create_particles(back, px, py, pc.pt_part_engine_destroy_flare, 1);
            for (int k = 1; k <= 3; ++k) {
                // Point 3 smokes as soon as the plume does, because health is already below 0.45
                // here. At health 0.3 points 1 and 3 smoke; point 2 joins below 0.2.
                const double limit = k == 1 ? 0.35 : k == 2 ? 0.2 : 0.5;
                if (g.health_precent >= limit) continue;
                double qx = smoke_points[static_cast<std::size_t>(k)][0], qy = smoke_points[static_cast<std::size_t>(k)][1];
                m.apply(qx, qy);
                const int sys = k == 3 ? static_cast<int>(ts.front_car_smoke_particle_system) : back;
                if (puff) pw->create_particles(sys, qx, qy, pc.pt_part_destroy_truck_engine_small, 1);
                pw->create_particles(sys, qx, qy, pc.pt_part_engine_destroy_flare_small, 1);
            }
            if (g.health_precent < 0.17) {
                const int e = static_cast<int>(ts.pe_part_car_fire);
                const double hw = 160 * image_xscale, hh = 60 * image_yscale;
                // The region is set again in each frame so that the fire travels with the truck.
                // At scale 0.58 it reaches 92.8 pixels to each side and 34.8 up and down.
                pw->emitter_region(e, {x - hw, x + hw, y - hh, y + hh, rt::EmitterShape::rectangle,
                                       rt::EmitterDistribution::inverse_gaussian});
                pw->emitter_burst(e, pc.pt_part_car_fire, 4);
            }
        }
        const int frames = plume.index >= 0 ? rd->sprites().frame_count(plume.index) : 1;
        smoke_image_index = smoke_image_index < frames ? smoke_image_index + g.coef_framerate : 0;
    }
    if (pw) {
        pw->system_draw(static_cast<int>(truck_state_of(G).car_smoke_particle_system));
        pw->system_draw(part_sys_cr);
    }
    if (draw_rider > 0.5) {
        // The rider's offset is turned with the hull by keeping its length and subtracting the
        // rotation from its direction, so the rider stays in the seat on slopes and in flips.
        const double L = std::hypot(pos_rider[0], pos_rider[1]);
        rt::SpriteDraw d;
        d.sprite = sprite_info_of(G, "spr_racer_png").index;
        d.x = x + L * std::cos((dir_rider - r) * deg);
        d.y = y - L * std::sin((dir_rider - r) * deg);
        d.xscale = image_xscale;
        d.yscale = image_yscale;
        d.angle = -r;
        rd->draw_sprite(d);
    }
    if (g.debug > 0.5) {
        rd->draw_line(x, y, x + 300 * std::cos(-r * deg), y - 300 * std::sin(-r * deg), 3, 0xFFFFFF, 1);
        rd->draw_line(x, y, x + list_speeds[1][1] * 5.2 / g.coef_framerate, y, 3, 16711680, 1);
        rd->draw_circle(x, g.approximate_location_road_y, 20, 0xFFFFFF, 1, false);
    }
}

// Works only with developer keys on: 5 spins the truck, the other way with shift, and 3 draws on
// the armour at the pointer.
void truckRace_::on_key_press(int key) {
    rt::Game& G = game();
    if (!globals_of(G).developer_keys_on()) return;
    const rt::Input* in = G.service<rt::Input>();
    rt::PhysicsWorld* w = world();
    if (key == '5' && w && w->has_body(*this)) {
        const bool shift = in && (in->key_down(rt::vk::shift) || in->key_down(rt::vk::lshift) || in->key_down(rt::vk::rshift));
        w->set_angular_velocity(*this, shift ? -800 : 800);
    }
    if (key == '3' && in) draw_sprite_on_armor(in->device(0).room_x, in->device(0).room_y);
}

// Breaks the truck into loose pieces. The wheels forget their joint before the joints are deleted,
// so none is left holding the id of a joint that is gone.
void truckRace_::release_parts() {
    rt::PhysicsWorld* w = world();
    game().each<car_parts>([](car_parts& p) {
        if (p.attached()) p.let_go(true);
    });
    game().each<new_wheel>([](new_wheel& wh) { wh.joint = rt::no_joint; });
    if (w)
        for (rt::JointId* j : {&back_wheel_joint, &front_wheel_joint, &middle_wheel_joint}) {
            // Clearing the truck's own ids afterwards keeps the motor and spring code from working
            // on deleted joints.
            w->delete_joint(*j);
            *j = rt::no_joint;
        }
}

void truckRace_::on_gui_draw_end() { race_end_gui(*this); }
