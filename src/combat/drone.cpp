/*
 * Flies a drone beside the truck, aims it and shoots, and serves as the base that the bigger
 * drones adjust through virtual methods. on_step picks a target point, move_drone_to eases the
 * body toward it, and aim_at turns the picture and decides whether to fire. A shot deals its
 * damage in the step, and leaves flash_draw_counter for on_draw to turn into traces. Three flags
 * steer the end: erase silences it, now_destroying_state sends the drone away, and destroying
 * stops its steps and further collision kills.
 */
#include "combat/drone.h"

#include "combat/combat_effects.h"
#include "combat/drone_black.h"
#include "combat/electric_drone.h"
#include "combat/gun_targets.h"
#include "combat/truck_shot.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "core/physics_helpers.h"
#include "core/utils.h"
#include "garage/car_tables.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/entry_makers.h"
#include "track/track_generation.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_parts.h"
#include "vehicle/race_audio.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>

namespace {

// The shortest signed turn, from -180 to 180: going from 350 to 10 gives 20, not -340.
double angle_diff(double from, double to) { return std::remainder(to - from, 360.0); }

}  // namespace

rt::Instance* drone::make_entry(track_generation& gen, const rt::Value& entry) {
    rt::Game& G = gen.game();
    const rt::ValueMap m = entry_fields("drone", entry);
    const rt::Value* sprite = m.find("sprite");
    const std::string pic = sprite ? sprite->text() : std::string();
    const double x = entry_num(m, "x"), y = entry_num(m, "y"), depth = entry_num(m, "depth");
    // The sprite names the kind: the electric drone, the big black one, else the small drone.
    drone* d = pic == "spr_electric_drone" ? G.create<electric_drone>(x, y, depth)
             : pic == "spr_big_drone"    ? static_cast<drone*>(G.create<drone_black>(x, y, depth))
                                         : G.create<drone>(x, y, depth);
    d->plus_x = entry_num(m, "plus_x");
    d->plus_y = entry_num(m, "plus_y");
    const truckRace_* truck = G.first<truckRace_>();
    // The truck is kept by id and looked up at each use, so no pointer is left dangling when it
    // goes; -1 stands for no truck.
    d->id_move_beyond = truck ? static_cast<double>(truck->id()) : -1.0;
    return d;
}

void drone::declare_fields(rt::Fields<drone>& f) {
    f.add("plus_x", &drone::plus_x);
    f.add("plus_y", &drone::plus_y);
    f.add("id_move_beyond", &drone::id_move_beyond);
    f.add("in_camera_view", &drone::in_camera_view);
    f.add("gun_enable", &drone::gun_enable);
    f.add("gun_dammage", &drone::gun_dammage);
    f.add("destroying", &drone::destroying);
    f.add("erase", &drone::erase);
    f.add("now_destroying_state", &drone::now_destroying_state);
    f.add("shots", &drone::shots);
}

// Speeds are multiplied by coef_framerate and the gun delay is divided by it: at 0.5 the x limit
// is 22 and the delay 16. Subclasses call this first and then overwrite the values they change.
void drone::on_create() {
    rt::Game& G = game();
    const double cf = globals_of(G).coef_framerate;
    sprite_index = sprite_named(G, body_sprite());
    image_xscale = image_yscale = scale;
    drone_speed_x = 44 * cf;
    drone_speed_up = -20 * cf;
    drone_speed_down = 10 * cf;
    gun_delay = 8 / cf;
    // A random head start, so that drones made together need not fire together.
    gun_counter_delay = static_cast<double>(G.random().integer(0, static_cast<long long>(gun_delay))) / cf;
    flash_alpha_decrease = 1 / (5 / cf);
    gun_dammage = shot_damage();
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        rt::FixtureDef d = rt::FixtureDef::circle(body_radius());
        d.density = 0.2;
        d.linear_damping = 0;
        w->bind_fixture(*this, d);
        w->set_fixed_rotation(*this, true);
        // The body stays out of the simulation until on_step finds the camera near.
        w->set_active(*this, false);
    }
    audio_object_emitter_init(G, emitter, x, y, 500, hum_reach());
    audio_object_emitter_play(G, emitter, hum(), true);
}

double drone::shot_damage() const {
    const game_globals& g = globals_of(game());
    return 0.1 * g.coef_destroying_car * g.coef_reply_level_decrease_damage * g.coef_destroying_car_add;
}

// Without a truck that has an active body the answer is the drone's own position, so it brakes to
// a hover where it is. Otherwise a truck at (1000, 500) with plus_x 50 and plus_y 0 gives (1150,
// 380).
rt::PhysPoint drone::calculate_point_move_beyond() const {
    rt::Game& G = game();
    rt::Instance* t = race::by_id(G, rt::Value(id_move_beyond));
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (t && w && w->has_body(*t) && w->active(*t)) return {t->x + 200 - plus_x, t->y - 120 - plus_y};
    return {x, y};
}

// The gap to the target is cut to the speed limits, then the velocity closes a share of its
// difference to that wish. From rest, a target 300 px ahead is cut to 44 and adds 44 * 0.021 =
// 0.924 in the first step. The up limit is negative because y grows downward.
void drone::move_drone_to(double px, double py) {
    const game_globals& g = globals_of(game());
    double sx = std::clamp(px - x, -drone_speed_x, drone_speed_x);
    double sy = std::clamp(py - y, drone_speed_up, drone_speed_down);
    // Added after the clamp, so a drone behind its target may exceed its own limit while the
    // camera moves right, and can catch up with a fast truck.
    if (g.cam0_speed_x > 0 && px > x) {
        sx += 0.5 * g.cam0_speed_x;
        sy += 0.5 * g.cam0_speed_y;
    }
    speed_x_velocity += (sx - speed_x_velocity) * smooth_x;
    speed_y_velocity += (sy - speed_y_velocity) * 0.07;
    move_phy_to_point(*this, x + speed_x_velocity, y + speed_y_velocity);
}

void drone::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    audio_object_emitter_move(G, emitter, x, y);
    if (destroying > 0.5 || g.now_paused > 0.5) return;
    rt::PhysicsWorld* w = rt::physics_world(G);
    // Asleep until the camera's right edge is within 300 px. The waking step switches the body on
    // and returns, so flight starts a step later, and no code here puts the drone back to sleep.
    if (in_camera_view < 0.5) {
        if (g.cam0_right + 300 > x) in_camera_view = 1;
        if (w) w->set_active(*this, in_camera_view > 0.5);
        return;
    }
    if (now_destroying_state > 0.5) {
        // The target is so far up that the speed limits alone shape the escape. Aiming below goes
        // on meanwhile.
        if (rt::Instance* car = race::first_of(G, "car_")) move_drone_to(car->x + 2000, car->y - 6000);
    } else {
        const rt::PhysPoint p = calculate_point_move_beyond();
        move_drone_to(p.x, p.y);
    }
    if (rt::Instance* t = race::by_id(G, rt::Value(id_move_beyond))) aim_at(*t);
}

// Closes 0.3 of the gap but returns the gap as it was before the turn. With draw_angle 350 and the
// truck at 10, it returns 20 and leaves 356. Adding 360 before fmod keeps the angle from 0 up to
// 360 after a turn below zero.
double drone::turn_to(const rt::Instance& t, double offset) {
    const double d = angle_diff(draw_angle, point_direction(x, y, t.x, t.y) + offset);
    draw_angle = std::fmod(draw_angle + 0.3 * d + 360, 360.0);
    return d;
}

void drone::aim_at(rt::Instance& t) {
    rt::Game& G = game();
    const double d = turn_to(t, 0);
    // Past 90 degrees the picture would hang upside down, so it is flipped; gun_point uses the
    // same sign to keep the muzzle on the gun.
    image_yscale = std::abs(angle_diff(0, draw_angle)) > 90 ? -scale : scale;
    gun_enable = in_cone(t, d) ? 1 : 0;
    if (gun_enable > 0.5) {
        // The counter moves only while the truck is in the cone. After a shot it restarts between
        // -2 and 2, so with a delay of 8 the next shot comes 7 to 11 steps later.
        if (gun_counter_delay >= gun_delay) {
            gun_counter_delay = static_cast<double>(G.random().integer(-2, 2));
            select_part_and_shot();
        } else {
            gun_counter_delay += 1;
        }
    }
}

void drone::select_part_and_shot() {
    rt::Game& G = game();
    car_parts* part = select_random_car_part(G);
    if (!part) {
        gun_enable = 0;
        return;
    }
    // Read now, not when the drone was made: drones ahead are made in the garage, before
    // the Start press sets the truck's factors for the race.
    const double damage = shot_damage();
    if (!shoot_truck_part(G, *part, {.damage = damage})) gun_dammage = damage;
    shots += 1;
    // The number of drawn frames, one or two, that will each add a trace for this shot.
    flash_draw_counter = static_cast<double>(G.random().integer(1, 2));
}

bool drone::in_cone(const rt::Instance& t, double d) const {
    rt::Game& G = game();
    return std::abs(d) < 45 && box_gap(instance_box(G, t), instance_box(G, *this)) < 500;
}

// Turns the offset counterclockwise on a y-down screen: (10, 0) at 90 degrees lands 10 px above
// the body.
rt::PhysPoint drone::turned_point(double ox, double oy) const {
    const double a = draw_angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return {x + ox * c + oy * s, y - ox * s + oy * c};
}

void drone::gun_point(double& gx, double& gy) const {
    const rt::PhysPoint p = turned_point(28 * scale, 26 * image_yscale);
    gx = p.x;
    gy = p.y;
}

void drone::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    double gx, gy;
    gun_point(gx, gy);
    draw_body();
    rt::Instance* t = race::by_id(G, rt::Value(id_move_beyond));
    if (gun_enable > 0.5 && flash_draw_counter > 0 && t) {
        flash_alpha = 1;
        const room_box b = instance_box(G, *t);
        // The random factor is -1, 0 or 1, so the trace ends at the truck's middle or a full width
        // or height away from it. It is only a picture: the damage has already been dealt to the
        // part chosen in the step.
        const double ax = (b.left + b.right) / 2 + b.width() * static_cast<double>(G.random().integer(-1, 1));
        const double ay = (b.top + b.bottom) / 2 + b.height() * static_cast<double>(G.random().integer(-1, 1));
        lines_list.push_back({5, gx, gy, std::hypot(ax - gx, ay - gy), point_direction(x, y, ax, ay)});
        flash_draw_counter -= 1;
    }
    rt::SpriteDraw fl;
    fl.sprite = sprite_named(G, "spr_turret_fire");
    fl.x = gx;
    fl.y = gy;
    fl.xscale = fl.yscale = 0.4;
    fl.angle = draw_angle;
    fl.alpha = std::max(flash_alpha, 0.0);
    if (flash_alpha > 0) r->draw_sprite(fl);
    // Runs on below zero between shots, hence the max and the test above. At 0.2 per frame a flash
    // fades over about five frames.
    flash_alpha -= flash_alpha_decrease;
    draw_bullet_traces(G, lines_list);
}

void drone::draw_body() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    rt::SpriteDraw body;
    body.sprite = sprite_index;
    body.x = x;
    body.y = y;
    body.xscale = image_xscale;
    body.yscale = image_yscale;
    body.angle = draw_angle;
    r->draw_sprite(body);
}

void drone::on_destroy() {
    rt::Game& G = game();
    // An erased drone goes without explosion or pay, and so does a fleeing one unless its kind
    // pays while fleeing. The hum's emitter is released in either case, since it was opened in
    // on_create.
    if (erase < 0.5 && (now_destroying_state < 0.5 || pays_when_fleeing())) {
        air_explosion(G, x, y, 0.9, 2, 550);
        pay_kill(G, icon(), "drone");
    }
    audio_object_emitter_destroy(G, emitter);
    lines_list.clear();
}

void drone::on_room_end() {
    // Leaving the room is a silent removal.
    erase = 1;
}

bool drone::handles_collision_with(const rt::Instance& other) const {
    static constexpr std::string_view kills[] = {"truckRace_", "GoalObj", "climbPart", "sheild_car",
                                                 "race_new_road", "bridge_part", "rotate_platform", "static_barn"};
    for (std::string_view k : kills)
        if (race::is_class(other, k)) return true;
    return false;
}

void drone::on_collision(rt::Instance&, const rt::CollisionInfo&) {
    // The same kill as a shot's: it explodes and pays on its way out.
    if (destroying < 0.5) destroy_drone(*this);
}
