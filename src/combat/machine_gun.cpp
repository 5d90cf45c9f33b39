/*
 * Turns a held fire button into instant hits on a near target ahead, and refills the magazine
 * while the gun rests. User event 0 has to come before drawing: it builds the picture and measures
 * the muzzle, and on_draw shows nothing without the picture. on_step runs the delay and reload
 * counters and calls fire_round, which picks a target, records a trace and applies the damage.
 * fire_round leaves its aim in angle_to_enemy for on_draw to turn the barrel by; on_draw in return
 * stores the pivot and muzzle positions that later traces start from.
 */
#include "combat/machine_gun.h"

#include "combat/enemy_robot.h"
#include "combat/gun_targets.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "core/utils.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "vehicle/camera_controller.h"
#include "vehicle/race_audio.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Muzzle points by gun level, in gun art pixels from the gun's origin.
constexpr std::array<std::array<double, 2>, 6> muzzle_points{
    {{54, -101}, {54, -101}, {50, -106}, {67, -104}, {94, -111}, {113, -112}}};

// Signed turn by the shorter way, within -180..180: from 350 to 10 gives 20, not -340.
double angle_difference(double from, double to) { return std::remainder(to - from, 360.0); }

}  // namespace

void machine_gun::declare_fields(rt::Fields<machine_gun>& f) {
    f.add("burst_shoot_n", &machine_gun::burst_shoot_n);
    f.add("all_bullets", &machine_gun::all_bullets);
    f.add("max_bullets", &machine_gun::max_bullets);
    f.add("time_reloading", &machine_gun::time_reloading);
    f.add("reloading_counter", &machine_gun::reloading_counter);
    f.add("damage_precent", &machine_gun::damage_precent);
    f.add("delay_shoot", &machine_gun::delay_shoot);
    f.add("delay_counter", &machine_gun::delay_counter);
    f.add("burst_start", &machine_gun::burst_start);
    f.add("burst_shoots", &machine_gun::burst_shoots);
    f.add("gun_angle", &machine_gun::gun_angle);
    f.add("angle_to_enemy", &machine_gun::angle_to_enemy);
}

void machine_gun::on_create() {
    Super::on_create();
    gun_type = 0;
    global_gun_scale = 1;
    // The delay counts steps, so a smaller coefficient makes it longer: 1 gives 1 step, 0.5 gives
    // 2. The coefficient must not be zero.
    delay_shoot = 1 / globals_of(game()).coef_framerate;
    time_reloading = 5;
    // A round can be fired before the first on_draw, so the pivot needs a usable start value.
    draw_x_gun = x;
    draw_y_gun = y;
}

void machine_gun::on_user_event(int n) {
    if (n != 0) return;
    // The clamp keeps the index inside the six-entry muzzle table. Level and scale are read here,
    // so a change to either needs the event again before picture and muzzle follow.
    const int level = std::clamp(static_cast<int>(level_gun), 0, 5);
    picture.build(game(), 0, level, global_gun_scale);
    const auto& m = muzzle_points[static_cast<std::size_t>(level)];
    muzzle_len_ = std::hypot(m[0] - machine_gun_pivot_x, m[1] - machine_gun_pivot_y) * global_gun_scale;
    muzzle_dir_ = point_direction(machine_gun_pivot_x, machine_gun_pivot_y, m[0], m[1]);
}

// Fills the magazine with a whole burst for one unit of current_ammo. A call while burst_start is
// set returns early and costs nothing.
void machine_gun::shoot() {
    if (burst_start > 0.5) return;
    burst_start = 1;
    burst_shoot_n = burst_shoots;
    current_ammo -= 1;
    refresh_hud();
}

rt::Instance* machine_gun::find_nearest_obj_to_shoot() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    // The limit shrinks to the gap of each accepted target, so a later one must be nearer to
    // replace it. With the truck at 1000 and the view's right edge at 2600 it starts at 1200; a
    // gap of 500 is taken, 600 is then refused, and 250 is taken and ends the scan, even if a
    // nearer target would have followed.
    double limit = 0.75 * std::abs(g.cam0_right - g.car_pos_x);
    const room_box mine = instance_box(G, *this);
    rt::Instance* choice = nullptr;
    scan_targets(G, [&](rt::Instance& i, int kind) {
        if (i.x <= g.car_pos_x + 100) return true;
        if (const auto* robot = dynamic_cast<const enemy_robot*>(&i); robot && !robot->check_is_alive()) return true;
        const double d = box_gap(instance_box(G, i), mine);
        if (d >= limit) return true;
        choice = &i;
        limit = d;
        return d >= 300;  // near enough: no need to look further
    });
    return choice;
}

void machine_gun::hit(rt::Instance& t, int kind) {
    rt::Game& G = game();
    switch (kind) {
    case kind_obstacle:
        push_obstacle(G, t);
        // The loss is a share of the starting health, not of what is left, so each round takes the
        // same amount: 100 of a starting 500 at 0.2.
        t.set("current_box_health", t.get("current_box_health").num(0) - t.get("start_box_health").num(0) * damage_precent);
        break;
    case kind_box_bonus:
        if (!t.get("not_destroy").truthy()) t.destroy();
        break;
    case kind_helicopter:
    case kind_helicopter_lasers:
        // At the default 0.2 a round takes 0.016.
        t.set("health_helicopter", t.get("health_helicopter").num(0) - 0.08 * damage_precent);
        break;
    case kind_bomb: t.set_timer(0, 1); break;
    case kind_robot:
        if (auto* robot = dynamic_cast<enemy_robot*>(&t)) robot->hit_by_round();
        break;
    default:
        if (is_drone_kind(kind)) destroy_drone(t);
    }
}

// Spends a round, plays the sound and restarts the delay even when there is no target. Box, aim
// and trace are worked out before hit, because hit can destroy the target.
void machine_gun::fire_round() {
    rt::Game& G = game();
    burst_shoot_n -= 1;
    refresh_hud();
    if (rt::Instance* t = find_nearest_obj_to_shoot()) {
        const room_box b = instance_box(G, *t);
        const double hx = b.left + b.width() / 4;
        const double hy = static_cast<double>(G.random().integer(static_cast<long long>(b.top + 20), static_cast<long long>(b.bottom - 20)));
        const double sys = globals_of(G).drone_destroy_sys;
        if (sys >= 0) particles_of(G).create_particles(static_cast<int>(sys), hx, hy, particles_catalogue(G).pt_boom_bullet, 3);
        // The barrel's aim is measured from the pivot it turns about, while the trace below starts
        // at the muzzle.
        angle_to_enemy = point_direction(draw_x_gun, draw_y_gun, hx, hy);
        const double sx = draw_x_gun + muzzle_x, sy = draw_y_gun + muzzle_y;
        lines_list.push_back({7, sx, sy, std::hypot(hx - sx, hy - sy), point_direction(sx, sy, hx, hy)});
        hit(*t, target_kind_of(*t));
    }
    race::play_effect(G, "snd_gun_shoot");
    screen_shake(G, 0);
    delay_counter = delay_shoot;
}

void machine_gun::on_step() {
    Super::on_step();
    if (now_paused()) return;
    rt::Game& G = game();
    global_angle = image_angle;
    bool firing = false;
    // Without the button instance no round is fired and the delay stands still, but the refill
    // below goes on.
    if (!race::exists(G, "race_shoot_btn")) {
    } else if (delay_counter < 0) {
        if (burst_shoot_n > 0 && fire_held()) {
            fire_round();
            firing = true;
        }
    } else {
        // Counting down counts as firing and holds back the refill. A delay of 1 runs 1, 0, -1
        // before the next round, so rounds come every third step.
        delay_counter -= 1;
        firing = true;
    }
    if (firing) return;
    // After a round moves, the counter needs five resting steps to reach 0 and the next round
    // moves on the sixth. Firing freezes the counter without resetting it.
    if (reloading_counter <= 0) {
        if (burst_shoot_n < max_ammo && all_bullets > 0) {
            burst_shoot_n += 1;
            all_bullets -= 1;
            reloading_counter = time_reloading;
            race::play_effect(G, "snd_gun_reload_click");
            refresh_hud();
            // Arms the closing sound, which then plays once when the magazine is full or the
            // reserve is empty.
            reload_sound_played = 0;
        } else if (reload_sound_played < 0.5) {
            race::play_effect(G, "snd_gun_refill_done");
            reload_sound_played = 1;
        }
    } else {
        reloading_counter -= 1;
    }
}

void machine_gun::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r || !picture.built()) return;
    const bool flash = burst_start > 0.5 && delay_counter == 0;
    const double a = global_angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // Turns the pivot offset with the mount; the signs fit a y axis that points down and angles
    // that grow counter-clockwise.
    draw_x_gun = x + c * picture.pivot_x + s * picture.pivot_y;
    draw_y_gun = y - s * picture.pivot_x + c * picture.pivot_y;
    // Wrapping comes before the clamp so that both angles are near zero: an aim of 350 becomes
    // 340, then -20, and is held at -18 on a level mount. The next line closes half of the
    // remaining turn per draw, so 18 is approached as 9, 13.5 and so on.
    double want = std::remainder(angle_to_enemy - 10, 360.0);
    want = std::clamp(want, global_angle - 18, global_angle + 18);
    gun_angle += angle_difference(gun_angle, want) / 2;
    double fr = 0;
    if (flash) {
        muzzle_x = lengthdir_x(muzzle_len_, muzzle_dir_ + gun_angle);
        muzzle_y = lengthdir_y(muzzle_len_, muzzle_dir_ + gun_angle);
        // One random value serves both flash sprites, so they change size and opacity together.
        fr = game().random().real(-0.5, 7.5);
    }
    auto flash_sprite = [&](const char* name, double alpha) {
        rt::SpriteDraw d;
        d.sprite = sprite_named(game(), name);
        d.x = draw_x_gun + muzzle_x;
        d.y = draw_y_gun + muzzle_y;
        d.xscale = d.yscale = global_gun_scale + fr - 0.2;
        d.angle = gun_angle;
        d.alpha = alpha + fr;
        r->draw_sprite(d);
    };
    for (const gun_picture::layer& l : picture.layers) {
        // This flash goes beneath layer 0; the second one is drawn after the loop, over the whole
        // gun.
        if (l.layer == 0 && flash) flash_sprite("spr_machine_gun_flash_muzzle", 0.6);
        rt::SpriteDraw d;
        d.sprite = l.sprite;
        d.x = l.turns ? draw_x_gun : x;
        d.y = l.turns ? draw_y_gun : y;
        d.angle = l.turns ? gun_angle : global_angle;
        r->draw_sprite(d);
    }
    if (flash) flash_sprite("spr_machine_gun_flash", 0.3);
}

void machine_gun::on_draw_end() { draw_bullet_traces(game(), lines_list); }
