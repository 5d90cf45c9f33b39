/*
 * Drives one truck wheel through the step: the begin step clears the contact flags, collisions set
 * them again, and the end step uses them for spin, joint repair, losing or regaining the front
 * wheel, and mud or nitro particles. The look, radius and fixture come from the save when build
 * runs. Wheel and truck share the front joint's handle, so both copies change together. Drawing
 * stores the body's rotation, which the next end step compares against.
 */
#include "vehicle/new_wheel.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "garage/upgrade_model.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "track/race_new_road.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_lookup.h"
#include "vehicle/sprite_info.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"
#include "vehicle/truck_tuning.h"

#include <algorithm>
#include <cmath>
#include <string>

// Level 0 with intermediate 0 gives {1, 1} for car 1 but {2, 1} for any other car. Level 2 with
// intermediate 6 gives {4, 5}, as the rim stops at 5.
std::array<int, 2> wheel_art(int wheels_level, int intermediate, int car) {
    int k = wheels_level + 2;
    if (car == 1 && wheels_level == 0 && intermediate == 0) k = 1;
    return {k, std::min(intermediate, 4) + 1};
}

void new_wheel::declare_fields(rt::Fields<new_wheel>& f) {
    f.add("wheel_sprite", &new_wheel::wheel_sprite);
    f.add("wheel_disk", &new_wheel::wheel_disk);
    f.add("wheel_sprite_exists", &new_wheel::wheel_sprite_exists);
    f.add("wheel_rad", &new_wheel::wheel_rad);
    f.add("is_back", &new_wheel::is_back);
    f.add("is_front", &new_wheel::is_front);
    f.add("is_middle", &new_wheel::is_middle);
    f.add("x_shift_draw", &new_wheel::x_shift_draw);
    f.add("y_shift_draw", &new_wheel::y_shift_draw);
    f.add("rotation_angle", &new_wheel::rotation_angle);
    f.add("touching", &new_wheel::touching);
    f.add("touching_spring_board", &new_wheel::touching_spring_board);
    f.add("last_touching_spring_board", &new_wheel::last_touching_spring_board);
    // The joint is exposed through a getter that turns it into a plain number, with -1 for a wheel
    // that is off.
    rt::FieldAccessor j;
    j.name = "joint";
    j.get = [](const rt::Instance& s) {
        const auto& w = static_cast<const new_wheel&>(s);
        return rt::Value(w.attached() ? static_cast<double>(w.joint) : -1.0);
    };
    f.table.add(std::move(j));
}

truckRace_* new_wheel::truck() const { return game().first<truckRace_>(); }

void new_wheel::build() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const truck_tuning& tu = truck_tuning_of(G);
    const rt::Value& save = g.gameProgress;
    const int car = save_int(save, "body", "number");
    const auto art = wheel_art(save_int(save, "wheels", "level"), save_int(save, "wheels", "intermediate"), car);
    tyre = art[0];
    const sprite_info ts = sprite_info_of(G, "spr_wheel_tire_" + std::to_string(art[0]));
    const sprite_info ds = sprite_info_of(G, "spr_disk_" + std::to_string(art[0]) + "_level_" + std::to_string(art[1]) + "_upgrade");
    wheel_sprite = ts.index;
    wheel_disk = ds.index;
    // Tyre and rim are drawn as a pair, so one missing sprite hides both.
    wheel_sprite_exists = ts.exists && ds.exists;
    double s = race::field_num(G, "main_draw_garage", "scale_garage", 0.54) * g.size_coef;
    // Tyres 3 and 4 are enlarged, and the radius below follows. With a garage scale of 0.54 and
    // size_coef 1, tyre 3 gets 0.5832 and tyre 4 gets 0.6426.
    if (art[0] == 3) s *= 1.08;
    if (art[0] == 4) s *= 1.19;
    scale = s;
    image_xscale = image_yscale = s;
    // The radius is half the drawn width, so the physics circle matches the picture: 100 pixels at
    // scale 0.54 give 27. Without a tyre sprite it is 1, so the circle still has a size.
    wheel_rad = ts.exists ? ts.width * s / 2 : 1;
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return;
    rt::FixtureDef d = rt::FixtureDef::circle(wheel_rad);
    d.density = art[0] == 1 ? tu.wheel_density_small : tu.wheel_density;
    d.friction = tu.wheel_friction * g.wheels_coef_friction;
    d.restitution = tu.wheel_restitution;
    // The damping is remembered because mud overwrites it on the body and the end step puts this
    // value back.
    d.linear_damping = default_linear_damping = tu.wheel_linear_damping;
    d.angular_damping = tu.wheel_angular_damping;
    d.group = -1;
    fixture_ = w->bind_fixture(*this, d);
    G.log().info("new_wheel: mass " + std::to_string(w->mass(*this)) + " inertia " + std::to_string(w->inertia(*this)));
}

bool new_wheel::handles_collision_with(const rt::Instance& other) const {
    return race::is_ground_piece(other) || race::is_class(other, "obstacle");
}

// An obstacle counts as contact but not as a landing, so it returns before the truck is signalled.
// A wheel that is off reports nothing.
void new_wheel::on_collision(rt::Instance& other, const rt::CollisionInfo&) {
    if (!attached()) return;
    touching = 1;
    if (race::is_class(other, "obstacle")) return;
    if (race::is_class(other, "springboard")) touching_spring_board = 1;
    if (truckRace_* t = truck()) t->landing_signal();
}

void new_wheel::on_begin_step() {
    // Counts steps since the last springboard contact: 0 right after a step that touched one, then
    // 1, 2 and so on. It reads the flag left by the previous step, so it must come before the
    // flags are cleared.
    last_touching_spring_board = touching_spring_board > 0.5 ? 0 : last_touching_spring_board + 1;
    touching = 0;
    touching_spring_board = 0;
}

void new_wheel::reattach(truckRace_& t) {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w) return;
    const double a = t.image_angle * M_PI / 180;
    // The anchor offset is turned with the hull. At 90 degrees, an offset of (60, 30) puts the
    // wheel at (x + 30, y - 60).
    const double px = t.x + pos_shift_create_joint[0] * std::cos(a) + pos_shift_create_joint[1] * std::sin(a);
    const double py = t.y - pos_shift_create_joint[0] * std::sin(a) + pos_shift_create_joint[1] * std::cos(a);
    // The body is moved and turned first, so that the new joint is made with the wheel already on
    // its anchor.
    w->set_position(*this, px, py);
    w->set_rotation(*this, w->rotation(t));
    joint = t.make_wheel_joint(*this, px, py, t.wspeed, t.mFreq);
    t.front_wheel_joint = joint;
    t.coef_wheels_lost_engine_power = 1;
    truck_state_of(game()).car_without_front_wheel = 0;
}

void new_wheel::on_end_step() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    truckRace_* t = truck();
    if (!attached()) touching = 0;
    if (!w || !w->has_body(*this)) return;
    game_globals& g = globals_of(G);

    // Spin: the body's turn, plus a slip turn while the back wheel spins on the ground.
    const double rot = w->rotation(*this);
    // Taken as old minus new, which flips the sign of the physics turn for the drawn angle. The
    // old value dates from the last draw.
    const double diff = prew_phy_rotation - rot;
    const double motor = t ? t->motor_speed : 0;
    const double gap = w->velocity(*this).x * 1.15 * g.coef_framerate - motor;
    // Slip shows when the back wheel lags the motor by more than 1 and less than 20. A gap of -5
    // gives tt 0.75: 15 sand particles and 22.5 extra degrees in the direction of the turn. A
    // smaller lag gives a stronger effect, and a wheel that didn't turn gets no extra angle.
    if (is_back > 0.5 && touching > 0.5 && gap > -20 && gap < -1 && truck_state_of(G).show_end_screen < 0.5) {
        const double tt = 1 - std::fabs(gap) / 20;
        if (auto* pw = G.service<rt::ParticleWorld>())
            pw->create_particles(static_cast<int>(g.drone_destroy_sys), x + 20, y + 20, particles_catalogue(G).pt_parts_sand_wheel,
                                 static_cast<int>(tt * 20));
        rotation_angle += diff + tt * 30 * (diff > 0 ? 1 : diff < 0 ? -1 : 0);
    } else {
        rotation_angle += diff;
    }

    // A wheel pulled far along its axis is put back on its anchor.
    if (attached() && std::fabs(w->joint_translation(joint)) > truck_tuning_of(G).suspension_guard) {
        // Only the position is corrected; the joint stays as it is.
        const rt::PhysPoint p = w->joint_anchor(joint);
        w->set_position(*this, p.x, p.y);
    }

    if (is_front > 0.5 && t) {
        // Health of exactly 0.2 changes nothing, and the attached test makes each switch happen
        // once. Both handles are cleared after the delete, so neither object keeps using a joint
        // that is gone. Engine power falls to 0.2 until reattach restores it to 1.
        if (g.health_precent < 0.2 && attached()) {
            w->delete_joint(joint);
            joint = rt::no_joint;
            t->front_wheel_joint = rt::no_joint;
            t->coef_wheels_lost_engine_power = 0.2;
            truck_state_of(G).car_without_front_wheel = 1;
        } else if (g.health_precent > 0.2 && !attached()) {
            reattach(*t);
        }
    }

    if (g.now_paused < 0.5) {
        rt::Instance* mud = race::first_of(G, "sp_dirt");
        const bool in_mud = mud && w->overlap(*this, x, y, rot, {&mud->class_info()});
        // Particle strength follows the wheel's spin: an angular velocity of 1500 in either
        // direction gives 1, and 750 gives 0.5. A wheel at rest throws almost nothing.
        const double c = std::fabs(w->angular_velocity(*this)) / 1500;
        auto* pw = G.service<rt::ParticleWorld>();
        const particle_catalogue& pc = particles_catalogue(G);
        const int sys = t ? t->part_sys_cr : -1;
        rt::Random& rnd = G.random();
        if (in_mud) {
            const int car = save_int(g.gameProgress, "body", "number");
            // Mud drag is set per car, and 39 covers car numbers outside 1 to 4.
            const double damp = car == 1 ? 100 : car == 2 ? 42 : car == 3 ? 34 : car == 4 ? 30 : 39;
            w->set_linear_damping(*this, damp);
            const bool reversing = race::first_num<race_back_gas>(G, &race_back_gas::mt_over) > 0.5;
            if (pw) {
                if (rt::ParticleType* sp = pw->type(pc.pt_dirt_splatter)) {
                    sp->set_direction(reversing ? 30 : 112, reversing ? 68 : 150, 0, 0);
                    sp->set_speed(10 * c, 25 * c, -0.2, 5);
                    sp->set_life(50 * c, 80 * c);
                }
                // Called once per particle type, so dirt and splatter get separate random counts,
                // about 3 to 8 each when c is 1.
                const auto n = [&] { return static_cast<int>(std::lround(rnd.real(3 * c, 7.8 * c))); };
                pw->create_particles(sys, x, y + wheel_rad, pc.pt_dirt, n());
                pw->create_particles(sys, x, y + wheel_rad, pc.pt_dirt_splatter, n());
            }
        } else {
            // Runs on each unpaused step out of mud, which is how the drag ends once the wheel
            // leaves it.
            w->set_linear_damping(*this, default_linear_damping);
            const double pressed = g.boost_pressed_counter;
            rt::Instance* road = pw && pressed != 0 ? G.first<race_new_road>() : nullptr;
            if (road && w->overlap(*this, x, y, rot, {&road->class_info()})) {
                double n = 0.4 * c;
                // The extra fades as the counter rises: at 45 it doubles n, and from 90 on n stays
                // at 0.4 * c.
                if (pressed >= 1 && pressed <= 89) n += n * 2 * (90 - pressed) / 90;  // a nitro start throws more
                pw->create_particles(sys, x, y + wheel_rad, pc.pt_dirt_nitro, static_cast<int>(std::lround(rnd.real(n, 1.5 * n))));
            }
        }
    }
}

void new_wheel::on_draw() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    rt::Renderer* r = renderer_of(G);
    // The smoke goes first so that the wheel is painted over it.
    if (r && is_front > 0.5)
        if (auto* pw = G.service<rt::ParticleWorld>()) pw->system_draw(static_cast<int>(truck_state_of(G).front_car_smoke_particle_system));
    if (r && wheel_sprite_exists > 0.5) {
        rt::SpriteDraw d;
        d.x = x;
        d.y = y;
        d.xscale = d.yscale = scale;
        d.angle = rotation_angle;
        d.sprite = wheel_sprite;
        r->draw_sprite(d);
        d.sprite = wheel_disk;
        r->draw_sprite(d);
    }
    // Kept outside the renderer check, so the spin reference stays current even when nothing is
    // drawn.
    if (w && w->has_body(*this)) prew_phy_rotation = w->rotation(*this);
}
