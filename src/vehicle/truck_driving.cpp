// How the built truck moves: motors for the pedal, nitro, springs under load, ground contact
// and air time, ramming, one-way bridge beams and the stuck timer.
#include "core/game_globals.h"
#include "core/particle_catalogue.h"
#include "core/sound_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/device/haptics.h"
#include "vehicle/camera_controller.h"
#include "vehicle/race_audio.h"
#include "garage/upgrade_model.h"
#include "runtime/anim/particles.h"
#include "runtime/physics/physics.h"
#include "vehicle/car_damage.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_gas.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_lookup.h"
#include "runtime/gfx/sprites.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"
#include "vehicle/truck_tuning.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double deg = M_PI / 180;

// Signed difference b - a in degrees, within -180..180.
double angle_difference(double a, double b) {
    // fmod keeps the sign of b - a and stays inside -360..360, so one correction of a full turn is
    // enough. From 350 to 10 the raw value is -340, which becomes 20, the short way round.
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Two segments cross when each one's ends lie on opposite sides of the other. The signs of the
// four cross products tell the sides, and a zero means an end lies exactly on the other line.
// Touching ends, overlapping segments and segments of no length therefore count as not crossing.
bool segments_cross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    auto cross = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
    const double d1 = cross(bx - ax, by - ay, cx - ax, cy - ay), d2 = cross(bx - ax, by - ay, dx - ax, dy - ay);
    const double d3 = cross(dx - cx, dy - cy, ax - cx, ay - cy), d4 = cross(dx - cx, dy - cy, bx - cx, by - cy);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

}  // namespace

// Moves motor_speed one step per call and hands it to the wheel joints. With held true it runs
// down towards max_back_speed, otherwise up towards wspeed. Tar slows only the forward side,
// through damping_speed, since factor stays 1 while held.
void truckRace_::pedal_motors(bool held) {
    rt::PhysicsWorld* w = world();
    if (!w) return;
    game_globals& g = globals_of(game());
    const bool nitro = g.car_boost_value > 0 && acting > 0.5;
    double factor = 1;
    if (held) {
        double step = decrement_speed;
        // Rolling forward on the ground, the held pedal brakes first: the hull loses 8 percent of
        // its forward speed per call, the wheels throw dust and the motor step doubles.
        if (hull_velocity().x > 0 && wheels_touching_on_ground > 0.5) {
            w->set_velocity_x(*this, hull_velocity().x * 0.92);
            if (auto* pw = game().service<rt::ParticleWorld>())
                for (const auto& ref : {back_wheel_object, middle_wheel_object, front_wheel_object})
                    if (new_wheel* wh = ref.get()) {
                        const double d = (hull_rotation() - 90) * deg;
                        pw->create_particles(part_sys_cr, wh->x + wh->wheel_rad * std::cos(d),
                                             wh->y - wh->wheel_rad * std::sin(d), pt_break_dust, 1);
                    }
            step *= 2;
        }
        // The upper bound of 0 drops any forward motor speed at once: from 20 the first held call
        // gives 0, not 20 less a step. The other branch does the same to reverse speed with its
        // lower bound.
        motor_speed = std::clamp(motor_speed - step * g.coef_framerate, max_back_speed, 0.0);
    } else {
        motor_speed = std::clamp(motor_speed + increment_speed * g.coef_framerate, 0.0, wspeed);
        factor = damping_speed;
    }
    // Burning nitro overrides the ramp in both branches, even while held is true.
    if (nitro) motor_speed = wspeed;
    set_wheel_motors(true, motor_speed * factor);
}

// Applies one ground speed to the wheel joints that exist, so a lost wheel or a truck without a
// middle one is simply passed over. With on false the motors are switched off and speed is not
// used.
void truckRace_::set_wheel_motors(bool on, double speed) {
    rt::PhysicsWorld* w = world();
    if (!w) return;
    const truck_tuning& tu = truck_tuning_of(game());
    for (const auto& [ref, joint] : {std::pair{back_wheel_object, back_wheel_joint},
                                     std::pair{front_wheel_object, front_wheel_joint},
                                     std::pair{middle_wheel_object, middle_wheel_joint}}) {
        if (!w->joint_exists(joint)) continue;
        w->set_motor_enabled(joint, on);
        if (!on) continue;
        const new_wheel* wh = ref.get();
        const double radius_m = (wh ? wh->wheel_rad : 30) * w->pixel_to_metre();
        // Motor speed is ground speed in pixels per 30-fps frame (times the ground factor).
        const double ground_m_s = speed / tu.motor_ground_factor * 30 * w->pixel_to_metre();
        // Dividing ground speed by the radius gives radians per second, so wheels of different
        // size roll over the ground equally fast. With speed 20, a ground factor of 1 and a radius
        // of 30 pixels this is 20 * 30 / 30 = 20; the pixel scale cancels out.
        w->set_motor_speed(joint, ground_m_s / radius_m);
    }
}

// Pushes the hull along its nose by adding to its velocity while nitro burns, and lets the push
// fade once it stops. It only reads the tank; nitro_drain empties it later in the same frame.
void truckRace_::nitro_push() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = world();
    if (!w || !w->has_body(*this)) return;
    const double r = hull_rotation();
    rt::Instance* boost_btn = G.first<race_boost_btn>();
    if (acting > 0.5 && !w->paused() && g.now_paused < 0.5) {
        double extra = 0;
        if (race::num(boost_btn, "jerk_started") > 0.5 && race::num(boost_btn, "jerk_time_counter") > 0) {
            const double tilt = std::fabs(angle_difference(0, -r));
            // The jerk is strongest on a level hull and is cut off at 50 degrees of tilt. A tilt
            // of 20 leaves 0.8 of the 85, before the other factors.
            if (tilt < 50) extra = 85 * g.coef_framerate * (1 - tilt / 100) * coef_decrease_speed * damping_speed;
        } else if (boost_btn) {
            boost_btn->set("jerk_started", 0);
        }
        const bool flipping = race::first_num<race_jump_btn>(G, &race_jump_btn::show_flip_btn_counter_flip) > 0;
        const rt::PhysPoint v = w->velocity(*this);
        // The speed limit looks at forward velocity only, with coef_framerate divided out so that
        // it means the same at every frame rate. In the air or during a flip there is no push,
        // though the tank still drains.
        if (v.x / g.coef_framerate < max_nitro_speed && current_value_boost > 0 && wheels_touching_on_ground > 0.5 && !flipping) {
            const double P = (speed_boost * g.coef_framerate * coef_decrease_speed * coef_wheels_lost_engine_power + extra) * damping_speed;
            w->set_velocity(*this, v.x + P * std::cos(-r * deg), v.y + P * std::sin(r * deg));
            // Stopping the spin keeps the push from turning the truck over.
            w->set_angular_velocity(*this, 0);
            current_speed_boost = 1;
        }
        if (current_value_boost > 0) {
            counter_vibration += 1;
            // With coef_framerate 0.5 the phone buzzes on every fourth call while the tank lasts.
            if (counter_vibration >= 2 / g.coef_framerate) {
                if (g.gameProgress.get("vibration").truthy())
                    if (rt::Haptics* h = G.service<rt::Haptics>()) h->vibrate(20);
                counter_vibration = 0;
            }
            g.boost_pressed_counter += 1;
        }
    } else {
        g.boost_pressed_counter = 0;
        // The push fades out rather than ending at once. With coef_framerate 1 the strength goes
        // 1, 0.6, 0.36, 0.216, 0.13, 0.078, and the next value, 0.047, ends it after six calls.
        if (current_speed_boost > 0.05) {
            const rt::PhysPoint v = w->velocity(*this);
            const double P = speed_boost * current_speed_boost * g.coef_framerate * coef_decrease_speed *
                             coef_wheels_lost_engine_power * damping_speed;
            w->set_velocity(*this, v.x + P * std::cos(-r * deg), v.y + P * std::sin(r * deg));
            w->set_angular_velocity(*this, 0);
            current_speed_boost += (0 - current_speed_boost) * 0.4 * g.coef_framerate;
        }
    }
}

// An empty tank returns at the top, so the empty sound below plays once, on the call that takes
// the last of the nitro. Slow devices skip the exhaust particles but drain at the same rate.
void truckRace_::nitro_drain() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (acting < 0.5 || current_value_boost <= 0) return;
    auto* pw = G.service<rt::ParticleWorld>();
    const int flame = particles_catalogue(G).pt_part_car_fire_exaust;
    if (pw && g.is_low_perfomance_device < 0.5) {
        pw->create_particles(part_sys_cr, now_exhaust_point[0] + 8, now_exhaust_point[1], part_vihlop3,
                             static_cast<int>(vihlop_n_particles));
        if (fire_nitro > 0.5) pw->create_particles(part_sys_cr, now_exhaust_point[0], now_exhaust_point[1], flame, 2);
    }
    current_value_boost = std::clamp(current_value_boost - boost_decrease, 0.0, 1.0);
    if (current_value_boost <= 0) {
        // The tank ran dry: the nitro button keeps the empty sound to stop it later.
        const rt::VoiceId v = sm(G).play("snd_nitro_empty");
        if (race_boost_btn* b = G.first<race_boost_btn>()) b->sound_empty_nitro = static_cast<double>(v.value);
    }
    if (fire_nitro > 0.5 && pw)
        if (rt::ParticleType* t = pw->type(flame)) {
            // The flame leaves backwards along the hull.
            const double r = hull_rotation();
            t->set_direction(170 - r, 190 - r, 0, 15);
        }
}

// Works out how much the tar balls hanging on the truck slow it and weigh down each side. It
// starts from 1 on each call, so a ball that falls off stops counting at once. The results serve
// the motors, springs and nitro until the next call.
void truckRace_::tar_ball_loads() {
    damping_speed = left_side_load_value = right_side_load_value = 1;
    int n = 0;
    double S = 0, S_left = 0, S_right = 0;
    // publish_state has to run first, or balls would be sorted left and right of the truck's
    // previous position.
    const double cx = globals_of(game()).car_pos_x;
    race::each_of(game(), "big_black_ball", [&](rt::Instance& b) {
        if (race::num(&b, "joint") <= 0) return;
        const double p = race::num(&b, "progress_up");
        ++n;
        S += p;
        (b.x > cx ? S_right : S_left) += p;
    });
    // Three balls on the right with progress 1 each give damping_speed 1 - 3/8 = 0.625 and a right
    // load of 1 - 3/6 = 0.5. A sum of 8 or more takes damping_speed to 0, which leaves the wheels
    // no torque and the nitro no push.
    if (n > 0) damping_speed -= std::clamp(S / 8, 0.0, 1.0);
    if (S_left > 0) left_side_load_value -= std::clamp(S_left / 6, 0.0, 1.0);
    if (S_right > 0) right_side_load_value -= std::clamp(S_right / 6, 0.0, 1.0);
}

// Sets the springs and motor torque anew on each call, because both follow the tar load. The front
// wheel takes the right side's load and the back wheel the left's, as the truck faces right; the
// middle wheel shares the back wheel's values.
void truckRace_::wheel_springs() {
    rt::PhysicsWorld* w = world();
    if (!w) return;
    const truck_tuning& tu = truck_tuning_of(game());
    const double T = torque * damping_speed;
    const int wheels_level = save_int(globals_of(game()).gameProgress, "wheels", "level");
    // Up to wheels level 1 the soft damping from the tuning replaces dampRat.
    const double damp = wheels_level <= 1 ? tu.spring_damping_soft : dampRat;
    if (w->joint_exists(front_wheel_joint)) {
        w->set_spring(front_wheel_joint, tu.spring_base + tu.spring_load * right_side_load_value, damp);
        w->set_max_motor(front_wheel_joint, T);
    }
    if (w->joint_exists(back_wheel_joint)) {
        const double f = tu.spring_base + tu.spring_load * left_side_load_value;
        w->set_spring(back_wheel_joint, f, damp);
        w->set_max_motor(back_wheel_joint, T);
        if (w->joint_exists(middle_wheel_joint)) {
            w->set_spring(middle_wheel_joint, f, damp);
            w->set_max_motor(middle_wheel_joint, T);
        }
    }
}

// Wears the truck down when it stays behind its farthest x, or below y 40000, for too long. The
// early returns freeze the timer during pauses and screens rather than clearing it.
void truckRace_::stuck_timer() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = world();
    if (g.show_destroy_car_screen > 0.5 || race::first_num<camera_controller>(G, &camera_controller::move_by_target) < 0.5) return;
    if (!w || w->paused() || g.now_paused > 0.5 || start_move_to_finish_garage > 0.5) return;
    if (race::exists(G, "reward_health_get_bg")) return;
    max_x_race = std::max(max_x_race, x);
    // Being level with the farthest x is enough to clear the timer; only a truck that has slipped
    // back keeps counting.
    if (y > 40000 || max_x_race > x) timer_fall_game += 1;
    else timer_fall_game = 0;
    if (timer_fall_game > timer_fall_game_max) {
        // At 60 steps a second the first 0.15 of damage comes 62 calls after the timer passes its
        // limit, then more every 61 calls. Getting moving again does not clear this counter.
        if (set_car_dammage_counter > G.room_speed()) {
            set_car_dammage_counter = 0;
            set_damage_car(G, 0.15);
        }
        set_car_dammage_counter += 1;
    }
}

// Gathers wheel contact for the whole truck, where one touching wheel is enough, and offers the
// flip button after a jump from a spring board.
void truckRace_::ground_contact() {
    bool ground = false, board = false;
    game().each<new_wheel>([&](new_wheel& wh) {
        ground = ground || wh.touching > 0.5;
        board = board || wh.touching_spring_board > 0.5;
    });
    wheels_touching_on_ground = ground;
    wheels_touching_on_board = board;
    counter_before_touching_springboard = board ? 0 : counter_before_touching_springboard + 1;
    // Only a flight that starts within 150 calls of leaving a board counts, so ordinary bumps do
    // not bring up the button.
    if (counter_before_touching_springboard > 0 && counter_before_touching_springboard < 150) counter_not_touching_springboard += 1;
    else counter_not_touching_springboard = 0;
    if (ground) {
        counter_not_touching_springboard = 0;
        block_show_touching = 0;
    }
    // The button appears on the 16th counted call in the air, for 0.8 seconds. block_show_touching
    // then holds it back until a wheel meets the ground, so each jump offers it once.
    if (counter_not_touching_springboard > 15 && block_show_touching < 0.5) {
        if (race_jump_btn* j = game().first<race_jump_btn>()) j->show_flip_btn_counter = game().room_speed() * 0.8;
        block_show_touching = 1;
    }
}

// Handles the landing sound, the levelling of a truck left alone in the air, and the spoken line
// for a somersault. It relies on ground_contact having set wheels_touching_on_ground in this step.
void truckRace_::air_time() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = world();
    if (wheels_touching_on_ground > 0.5) {
        const double quiet = 15 / g.coef_framerate;
        if (counter_car_time_in_air > quiet && x > 0) {
            const rt::VoiceId v = sm(G).play("snd_car_landing");
            // Longer flights land louder. With coef_framerate 0.5 the quiet time is 30 calls, so
            // 50 calls in the air give (50 - 30) / 40, half the normal gain, and 70 or more give
            // all of it.
            if (rt::Audio* a = G.service<rt::Audio>())
                a->set_gain(v, a->gain(v) * std::clamp((counter_car_time_in_air - quiet) / 40, 0.0, 1.0));
        }
        counter_car_time_in_air = 0;
    } else {
        counter_car_time_in_air += 1;
    }
    const bool flipping = race::first_num<race_jump_btn>(G, &race_jump_btn::show_flip_btn_counter_flip) > 0;
    const bool held = race::first_num<race_gas>(G, &race_gas::mt_over) > 0.5 ||
                      race::first_num<race_back_gas>(G, &race_back_gas::mt_over) > 0.5 ||
                      flipping || wheels_touching_on_ground > 0.5 || g.now_paused > 0.5;
    if (!w || !w->has_body(*this)) return;
    if (held && w->active(*this)) {
        counter_start_stabilizing_car = 10;
    } else if (counter_start_stabilizing_car <= 0) {
        const double r = w->rotation(*this);
        // Once the countdown from 10 has run out, each call closes 30 percent of the remaining
        // angle, scaled by coef_framerate. angle_difference picks the short way, so a hull at 350
        // turns on to 360 rather than back through a whole loop.
        w->set_rotation(*this, r + angle_difference(r, 0) * 0.3 * g.coef_framerate);
    } else {
        counter_start_stabilizing_car -= g.coef_framerate;
    }
    const double r = w->rotation(*this);
    // During the two seconds after a somersault the reference angle follows the hull, so turning
    // in that time is not announced again.
    if (salto_created_counter > 0) {
        salto_created_counter -= 1;
        last_salto_created_angle = r;
    } else if (std::trunc((last_salto_created_angle + 180) / 360) != std::trunc((r + 180) / 360)) {
        last_salto_created_angle = r;
        salto_created_counter = G.room_speed() * 2;
        race::show_robot(G, "starts_voice", "backflip_" + std::to_string(G.random().integer(1, 2)));
    }
}

// Lets car levels 3 and 4 smash static obstacles just ahead of them. Level 3 breaks types up to 1
// and level 4 up to 2; an obstacle without a type reads as -1 and breaks for both.
void truckRace_::ramming() {
    rt::Game& G = game();
    const int c = static_cast<int>(car_level);
    if (c != 3 && c != 4) return;
    const double limit = c == 3 ? 1 : 2;
    // The reach grows with speed, so a fast truck clears an obstacle before running into it. A
    // speed of 20 with coef_framerate 0.5 and multiplier_speed 2 reaches 80 pixels.
    const double a = list_speeds[1][1] / globals_of(G).coef_framerate * multiplier_speed;
    std::vector<rt::Instance*> hit;
    race::each_of(G, "obstacle", [&](rt::Instance& o) {
        if (race::num(&o, "is_static") < 0.5 || !o.visible) return;
        if (race::num(&o, "static_obstacle_type", -1) > limit || o.x <= x) return;
        // Its picture's height and left edge as drawn.
        const sprite_info si = sprite_info_of(G, o.sprite_index);
        const double h = si.height * std::fabs(o.image_yscale);
        const rt::Sprite* sp = sprite_of(G, o.sprite_index);
        const double left = o.x + ((sp ? sp->bbox_left : 0) - si.xorigin) * o.image_xscale;
        if (std::fabs(o.y - y) < h / 2 && left < x + a) hit.push_back(&o);
    });
    // Destroying waits until the search is over, so the instances are not changed while each_of
    // walks them.
    for (rt::Instance* o : hit) o->destroy();
}

// Makes bridge beams solid from above and passable from below by switching their bodies on and
// off. The rays move with the truck but do not tilt with it, so above and below keep their meaning
// during a flip.
void truckRace_::one_way_bridges() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = world();
    if (!w) return;
    std::vector<rt::Instance*> beams;
    for (const char* k : {"bridge_part", "static_bridge_one_part"})
        race::each_of(G, k, [&](rt::Instance& b) {
            // A beam that has no distance yet reads as 1e9 and is left out.
            if (race::num(&b, "dist_to_car", 1e9) < 1000) beams.push_back(&b);
        });
    auto crosses = [&](const ray& r, rt::Instance& b) {
        return segments_cross(x + r.x1, y + r.y1, x + r.x0, y + r.y0, race::num(&b, "line_check_x1"), race::num(&b, "line_check_y1"),
                              race::num(&b, "line_check_x2"), race::num(&b, "line_check_y2"));
    };
    for (const ray& r : lower_rays)
        for (rt::Instance* b : beams)
            if (crosses(r, *b)) w->set_active(*b, true);
    // The upper rays come last, so a beam met by both sets ends up passable. One met by neither
    // keeps the state it had.
    for (const ray& r : upper_rays)
        for (rt::Instance* b : beams)
            if (crosses(r, *b)) w->set_active(*b, false);
}
