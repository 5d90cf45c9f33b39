/*
 * Flies a rocket along an arc, retargets it on the way and applies its explosion. A new rocket has
 * a point to fly to but no target; its first step asks the first rocket_gun for one. target_id is
 * also its claim, which the gun's search reads to keep rockets off each other's targets. When
 * cur_pos reaches 1 the rocket destroys itself, and on_destroy does the damage. Smoke and blast
 * use the gun's particle system, so both are left out when that is gone.
 */
#include "combat/rocket_bullet.h"

#include "combat/enemy_robot.h"
#include "combat/gun_targets.h"
#include "combat/rocket_gun.h"
#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "core/utils.h"
#include "runtime/anim/curve.h"
#include "runtime/anim/particles.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/camera_controller.h"
#include "vehicle/race_audio.h"

#include <cmath>

void rocket_bullet::declare_fields(rt::Fields<rocket_bullet>& f) {
    f.add("target_id", &rocket_bullet::target_id);
    f.add("cur_pos", &rocket_bullet::cur_pos);
    f.add("cur_speed", &rocket_bullet::cur_speed);
    f.add("dist_point", &rocket_bullet::dist_point);
}

void rocket_bullet::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_rocket");
    image_xscale = image_yscale = 0.13;
    start_x = x;
    start_y = y;
    // Picks the curve channel once, so the arc keeps one shape for the whole flight.
    anim_cur_ch = static_cast<double>(G.random().integer(0, 5));
    launch_voice = race::play_effect(G, "snd_rocket_launch");
    if (rt::Audio* a = G.service<rt::Audio>(); a && launch_voice) a->set_pitch(launch_voice, 2);
}

double rocket_bullet::arc_height(double p) const {
    const rt::CurveLibrary& lib = curves_of(game());
    if (const rt::AnimCurve* c = lib.get(lib.index_of("ac_rocket_arc")))
        if (anim_cur_ch < c->channel_count()) return c->evaluate(static_cast<int>(anim_cur_ch), std::min(p, 1.0));
    // Half a sine wave stands in when the curve or the chosen channel is missing: 0 at both ends
    // and 1 halfway.
    return std::sin(M_PI * std::clamp(p, 0.0, 1.0));
}

// Sets the speed as a share of the arc per step. At coefficient 1 a distance of 540 gives 0.25,
// four steps; 135 or less takes one. The speed is not worked out again while the target moves, so
// the flight keeps its length in steps.
void rocket_bullet::init_rocket_dir_and_speed_move(double px, double py) {
    target_x = px;
    target_y = py;
    dist_point = std::hypot(px - x, py - y);
    up_height = 200 + static_cast<double>(game().random().integer(-50, 150));
    // A target at the rocket itself is reached at once, not divided by nothing.
    cur_speed = 135 / std::max(dist_point, 1.0) * globals_of(game()).coef_framerate;
}

void rocket_bullet::init_target(rt::Instance& t) {
    target_id = static_cast<double>(t.id());
    const rt::PhysPoint p = phy_pos(game(), t);
    init_rocket_dir_and_speed_move(p.x, p.y);
}

void rocket_bullet::on_step() {
    rt::Game& G = game();
    if (rt::Instance* t = race::by_id(G, rt::Value(target_id))) {
        const rt::PhysPoint p = phy_pos(G, *t);
        target_x = p.x;
        target_y = p.y;
    } else {
        // The old target point stays, so with no free target the rocket flies on to it and
        // searches again next step.
        target_id = -1;
        if (auto* gun = G.first<rocket_gun>())
            if (rt::Instance* n = gun->find_nearest_obj_to_shoot(x, y)) {
                init_target(*n);
                // The arc has to restart from the present position together with cur_pos = 0, or
                // the rocket would jump.
                start_x = x;
                start_y = y;
                cur_pos = 0;
            }
    }
    if (cur_pos < 1) {
        const double old = cur_pos;
        // The cap lies just above 1 so that the arrival test below is met; arc_height limits its
        // own input to 1.
        cur_pos = std::min(cur_pos + cur_speed, 1.01);
        auto at = [&](double p, double& ox, double& oy) {
            ox = start_x + (target_x - start_x) * p;
            // y grows downwards, so the lift is subtracted. Reading the live target point bends
            // the path after a moving target.
            oy = start_y + (target_y - start_y) * p - up_height * arc_height(p);
        };
        double nx, ny;
        at(cur_pos, nx, ny);
        // Needs the old x and y, so it comes before they are overwritten.
        image_angle = point_direction(x, y, nx, ny);
        x = nx;
        y = ny;
        const auto* gun = G.first<rocket_gun>();
        // Puffs are spread over the stretch flown in this step, so a fast rocket leaves no gaps: a
        // step from 0 to 0.25 makes nine, at 0, 0.03 and on to 0.24.
        if (gun && gun->roket_part_system >= 0)
            for (double p = old; p <= cur_pos; p += 0.03) {
                double sx, sy;
                at(p, sx, sy);
                particles_of(G).create_particles(gun->roket_part_system, sx, sy, gun->pt_rocket_smoke, 1);
            }
    }
    if (cur_pos >= 1) destroy();
}

void rocket_effect(rt::Game& G, rt::Instance& t, int kind, double rx, double ry, bool direct) {
    switch (kind) {
    case kind_obstacle: {
        push_obstacle(G, t);
        const double h = t.get("current_box_health").num(0) - G.random().real(150, 300);
        // The blast runs while the obstacle still holds its old health; the new value is stored
        // afterwards.
        if (h <= 0) blast_obstacle_at(t, rx, ry);
        t.set("current_box_health", h);
        break;
    }
    case kind_box_bonus:
        // Both fields must be set before destroy, so that the box's destruction can read them.
        t.set("destroy_with_rocket", 1);
        t.set("rocket_destroy_pos", rt::Value(rt::ValueList{rx, ry}));
        t.destroy();
        break;
    case kind_helicopter:
    case kind_helicopter_lasers:
        if (!direct) break;
        t.set("health_helicopter", t.get("health_helicopter").num(0) - 0.1);
        if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(t)) w->set_angular_velocity(t, 1000);
        break;
    case kind_bomb:
        if (direct) t.set_timer(0, 1);
        break;
    case kind_robot:
        if (auto* robot = dynamic_cast<enemy_robot*>(&t); robot && direct) robot->destroy_with_parts();
        break;
    default:
        if (is_drone_kind(kind)) destroy_drone(t);
    }
}

void rocket_bullet::on_destroy() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    race::stop_voice(G, launch_voice);
    race::play_effect(G, "snd_air_explosion");
    auto* gun = G.first<rocket_gun>();
    const particle_catalogue& pc = particles_catalogue(G);
    if (gun && gun->roket_part_system >= 0)
        if (rt::ParticleType* t = particles_of(G).type(pc.pt_boom_with_sprite)) {
            // Lifetime is in steps, so it is divided by the frame coefficient. Equal bounds give
            // each blast the same length.
            t->set_life(10 / g.coef_framerate, 10 / g.coef_framerate);
            particles_of(G).create_particles(gun->roket_part_system, x, y, pc.pt_boom_with_sprite, 1);
        }
    screen_shake(G, 2);
    rt::Instance* target = race::by_id(G, rt::Value(target_id));
    // A rocket that ends without a target shows its explosion but harms nothing, not even nearby
    // objects.
    if (!target) return;
    rocket_effect(G, *target, target_kind_of(*target), x, y, true);
    // Without a gun the radius is 0, and as no distance is below 0 the area effect drops out.
    const double radius = gun ? gun->area_radius() : 0;
    const double rx = x, ry = y;
    for (int k : {4, 5, 6, kind_box_bonus, kind_obstacle})
        race::each_of(G, gun_target_kinds[static_cast<std::size_t>(k)], [&](rt::Instance& i) {
            // Passes over an instance found under a kind that is not its own, and one an earlier
            // effect has already destroyed.
            if (target_kind_of(i) != k || !i.alive()) return;
            if (std::hypot(i.x - rx, i.y - ry) < radius) rocket_effect(G, i, k, rx, ry, false);
        });
}

void rocket_bullet::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    rt::SpriteDraw d;
    d.sprite = sprite_index;
    d.x = x;
    d.y = y;
    d.xscale = d.yscale = 0.13;
    d.angle = image_angle;
    r->draw_sprite(d);
}

void rocket_bullet::on_draw_end() {
    rt::Game& G = game();
    rt::Instance* t = race::by_id(G, rt::Value(target_id));
    if (!t) {
        crosshair_progress = 0;
        return;
    }
    // Full after four draws. With 0.9 as the smallest scale, the first draw has scale 4.4 and
    // opacity 0.2, the fourth 2.9 and 0.8.
    crosshair_progress = std::min(crosshair_progress + 0.25, 1.0);
    draw_rocket_crosshair(G, *t, 1, 0.9, 0x0000FF, crosshair_progress);
}

void draw_rocket_crosshair(rt::Game& G, const rt::Instance& target, int frame, double smallest_scale,
                           int colour, double progress) {
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const rt::PhysPoint p = phy_pos(G, target);
    rt::SpriteDraw d;
    d.sprite = sprite_named(G, "spr_rocket_crosshair");
    d.frame = frame;
    d.x = p.x;
    d.y = p.y;
    d.xscale = d.yscale = smallest_scale + 2 * (2 - progress);
    d.colour = colour;
    d.alpha = 0.8 * progress;
    r->draw_sprite(d);
}
