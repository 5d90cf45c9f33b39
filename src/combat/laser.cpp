/*
 * Finds where a beam ends by sliding a short sensor segment along its line, then burns, sparks and
 * draws from that point. Event 0 binds the short segment and creates a tester as long as the whole
 * reach, so the creator has to set direction and distances before it. Each step places the origin,
 * asks the tester first and walks the line only if something is there. The result stays in
 * laser_xx, laser_yy and length_draw for on_draw and for other objects that steer by it.
 */
#include "combat/laser.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/particle_catalogue.h"
#include "runtime/anim/particles.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/bridge_part.h"
#include "track/obstacle.h"
#include "track/race_new_road.h"
#include "track/road_queries.h"
#include "track/rotate_platform.h"
#include "track/springboard.h"
#include "track/static_barn.h"
#include "track/static_bridge_one_part.h"
#include "vehicle/car.h"
#include "vehicle/car_damage.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"

#include <array>
#include <cmath>
#include <span>

namespace {

constexpr double deg = M_PI / 180;

// What a visible beam cannot pass: the ground, the obstacles and every body of the truck.
const std::array<const rt::ClassInfo*, 10>& laser_stop_kinds() {
    static const std::array<const rt::ClassInfo*, 10> kinds = {
        &car_::static_class(),          &car_parts::static_class(),   &new_wheel::static_class(),
        &race_new_road::static_class(), &bridge_part::static_class(), &static_bridge_one_part::static_class(),
        &springboard::static_class(),   &rotate_platform::static_class(), &static_barn::static_class(),
        &obstacle::static_class()};
    return kinds;
}

}  // namespace

// The chain starts at the instance's origin and ends at the given length. The sine is negated
// because y grows down: direction 270 with length 200 ends at (0, 200).
void bind_laser_segment(rt::Instance& self, double direction, double length) {
    rt::PhysicsWorld* w = rt::physics_world(self.game());
    if (!w) return;
    const double a = direction * deg;
    rt::FixtureDef d = rt::FixtureDef::chain({{0, 0}, {length * std::cos(a), -length * std::sin(a)}});
    d.density = 0.2;
    d.restitution = 0;
    d.friction = 0;
    d.group = -1;
    d.sensor = true;
    d.linear_damping = 0;
    d.angular_damping = 0;
    // The old body goes first, so binding again replaces the segment instead of adding a second
    // one.
    w->destroy_body(self);
    w->bind_fixture(self, d);
    // The body is switched off once it exists; the segment serves overlap queries, which supply
    // their own position.
    w->set_active(self, false);
}

// Has to run after creation and before event 0. line_draw_iterations keeps the 40 counted from the
// defaults (2000 / 50), so the walk could cover 40 * 200 = 8000 px, while the tester only looks
// along the first 4000.
void make_ground_probe(laser& l) {
    l.invisible_laser = 1;
    l.line_distance = 200;
    l.line_distance_max = 4000;
}

void laser_tester::declare_fields(rt::Fields<laser_tester>& f) {
    f.add("line_direction", &laser_tester::line_direction);
    f.add("line_distance", &laser_tester::line_distance);
}

void laser_tester::on_user_event(int n) {
    if (n == 0) bind_laser_segment(*this, line_direction, line_distance);
}

void laser_tester::on_room_end() { destroy(); }

void laser::declare_fields(rt::Fields<laser>& f) {
    f.add("line_direction", &laser::line_direction);
    f.add("line_distance", &laser::line_distance);
    f.add("line_distance_max", &laser::line_distance_max);
    f.add("line_draw_iterations", &laser::line_draw_iterations);
    f.add("invisible_laser", &laser::invisible_laser);
    f.add("shift_origin_x", &laser::shift_origin_x);
    f.add("move_to_mouse", &laser::move_to_mouse);
    f.add("laser_xx", &laser::laser_xx);
    f.add("laser_yy", &laser::laser_yy);
    f.add("length_draw", &laser::length_draw);
}

void laser::on_create() {
    sprite_index = -1;  // drawn by hand
    // Counted once from the values at creation: a creator's later step or reach leaves it.
    line_draw_iterations = std::floor(line_distance_max / line_distance);
    rt::ParticleWorld& pw = particles_of(game());
    spark_system = pw.system_create(depth - 1);
    spark_emitter = pw.emitter_create(spark_system);
}

void laser::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    bind_laser_segment(*this, line_direction, line_distance);
    // The tester never follows the laser: stops_at passes the current origin to the query, so the
    // place where it was created does not matter.
    laser_tester* t = G.create<laser_tester>(x, y, depth);
    t->line_direction = line_direction;
    t->line_distance = line_distance_max;
    t->user_event(0);
    tester_instance = t;
}

// A probe and a visible beam use different tests, so the same line may end at different places for
// each. For a visible beam a missing physics world counts as touching nothing.
bool laser::stops_at(const rt::Instance& who, double px, double py) const {
    rt::Game& G = game();
    if (invisible_laser > 0.5) return check_overlap_with_objects(G, who, px, py);
    const rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w) return false;
    const auto& kinds = laser_stop_kinds();
    return w->overlap(who, px, py, 0, std::span<const rt::ClassInfo* const>(kinds.data(), kinds.size())) != nullptr;
}

void laser::on_step() {
    rt::Game& G = game();
    if (globals_of(G).now_paused > 0.5) return;
    // The mouse takes precedence over the followed instance; with neither, the origin stays where
    // it was. The shift applies to x in both cases.
    if (move_to_mouse > 0.5) {
        if (const rt::Input* in = G.service<rt::Input>()) {
            x = in->device(0).room_x + shift_origin_x;
            y = in->device(0).room_y;
        }
    } else if (const rt::Instance* t = move_to_id.get()) {
        x = t->x + shift_origin_x;
        y = t->y;
    }
    // One query with the long segment spares the walk when the line is clear. The beam is then
    // drawn 1000 px past its reach, 3000 px by default, and the zero coordinates tell readers that
    // there was no hit.
    const laser_tester* probe = tester_instance.get();
    if (!probe || !stops_at(*probe, x, y)) {
        length_draw = line_distance_max + 1000;
        laser_xx = laser_yy = 0;
        return;
    }
    rt::PhysicsWorld* w = rt::physics_world(G);
    const double a = line_direction * deg, sx = line_distance * std::cos(a), sy = -line_distance * std::sin(a);
    double px = x, py = y;
    // Each segment is tested before moving on, so the end is the start of the touching segment and
    // may fall short by up to one step. With 50 px steps and a surface 130 px away, the third
    // segment touches and the beam ends at 100 px. Contact at the origin gives length 0.
    for (int k = 0; k < static_cast<int>(line_draw_iterations); ++k) {
        // The damage is applied at most once per unpaused frame, because the walk breaks off at
        // the first contact.
        if (stops_at(*this, px, py)) {
            // Any body of the truck is the truck: the beam may end on a panel before the hull.
            if (invisible_laser < 0.5 && w &&
                w->overlap(*this, px, py, 0,
                           {&car_::static_class(), &car_parts::static_class(), &new_wheel::static_class()}))
                set_damage_car(G, 0.013);
            break;
        }
        px += sx;
        py += sy;
    }
    laser_xx = px;
    laser_yy = py;
    length_draw = std::hypot(px - x, py - y);
    // A probe needs only the coordinates, so it leaves before the sparks.
    if (invisible_laser > 0.5) return;
    rt::ParticleWorld& pw = particles_of(G);
    pw.emitter_region(spark_emitter, {px - 39, px + 39, py - 41, py + 41, rt::EmitterShape::ellipse,
                                      rt::EmitterDistribution::gaussian});
    const particle_catalogue& pc = particles_catalogue(G);
    pw.emitter_burst(spark_emitter, pc.laser_sparks, 5);
    // The dark particles go into the truck's own system, so they appear only while a truck with
    // such a system exists.
    if (const car_* c = G.first<car_>(); c && c->part_sys_cr >= 0)
        pw.create_particles(c->part_sys_cr, px, py, pc.pt_laser_black_parts, 1);
}

void laser::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r || globals_of(G).now_paused > 0.5) return;
    const bool probe = invisible_laser > 0.5;
    rt::SpriteDraw d;
    d.sprite = sprite_named(G, "spr_white_box_center_top");
    d.x = x;
    d.y = y;
    // At angle 0 the picture hangs straight down, so 270 is taken off: a beam at 225 is turned by
    // -45. The vertical scale is one unit per 10 px, so a 500 px beam gets 50.
    d.angle = line_direction - 270;
    d.yscale = length_draw / 10;
    d.xscale = probe ? 0.4 : 3;
    d.colour = probe ? 0xFFFFFF : 0x3030FF;
    d.alpha = probe ? 0.5 : 0.9;
    r->draw_sprite(d);
}

void laser::on_destroy() {
    rt::ParticleWorld& pw = particles_of(game());
    // The emitter is released before the system it was created in, and the ids return to -1 so
    // that a repeated call skips both.
    if (spark_emitter >= 0) pw.emitter_destroy(spark_emitter);
    if (spark_system >= 0) pw.system_destroy(spark_system);
    spark_emitter = spark_system = -1;
    if (laser_tester* t = tester_instance.get()) t->destroy();
}

void laser::on_room_end() { destroy(); }
