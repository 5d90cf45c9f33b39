/*
 * Carries the ball through flight, sticking and falling, and makes the tar spot it ends as.
 * on_create fixes the course once; on_step then moves the ball by hand and looks for the truck and
 * the road, while its physics body stays inactive until the ball sticks or the shield drops it.
 * joint and find_road together hold the state. Once the ball falls, road contacts reach
 * on_collision, which counts them towards destroy_ball. The spot is a separate instance with its
 * own handlers, so it outlives the ball.
 */
#include "combat/big_black_ball.h"

#include "core/castomize_decoration.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "core/utils.h"
#include "runtime/anim/skeletons.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/race_new_road.h"
#include "track/road_queries.h"
#include "vehicle/truck_race.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The times are seconds and become steps when multiplied by room_speed(). lost_beyond is a
// distance that the ball and its spot share.
constexpr double check_seconds = 5, lost_beyond = 3000;
constexpr double spot_depth = -60, spot_life_seconds = 6, spot_check_seconds = 2;

}  // namespace

// joint_id is not declared here; joint carries its value as a number, so the two must change
// together.
void big_black_ball::declare_fields(rt::Fields<big_black_ball>& f) {
    f.add("joint", &big_black_ball::joint);
    f.add("progress_up", &big_black_ball::progress_up);
    f.add("find_road", &big_black_ball::find_road);
    f.add("first_collided_on_ground", &big_black_ball::first_collided_on_ground);
    f.add("collided_n", &big_black_ball::collided_n);
    f.add("aim_x", &big_black_ball::aim_x);
    f.add("aim_y", &big_black_ball::aim_y);
}

void big_black_ball::on_create() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    sprite_index = sprite_named(G, "spr_ball");
    image_xscale = image_yscale = start_image_scale;
    // A ball thrown from behind must catch up; one from ahead meets the truck coming.
    const double s = x - g.car_pos_x;
    // Dividing by 0.5 doubles the speed: at 10, a ball from behind reckons with 20 and one from
    // ahead with 8. A ball level with the truck counts as ahead.
    const double speed = s < 0 ? g.car_phy_speed / 0.5 : g.car_phy_speed * 0.8;
    const double heading = point_direction(0, 0, g.car_phy_speed_x, g.car_phy_speed_y);
    const aim a = intercept_course(x, y, max_speed, g.car_pos_x, g.car_pos_y, speed, heading);
    // Steps to the truck's present place: 800 px at 40 gives 20, so a reckoned speed of 20 puts
    // the aim point 400 px along the heading. The flight itself follows a.direction, not this
    // point.
    const double t = std::hypot(g.car_pos_x - x, g.car_pos_y - y) / max_speed;
    aim_x = g.car_pos_x + lengthdir_x(speed * t, heading);
    aim_y = g.car_pos_y + lengthdir_y(speed * t, heading);
    vx = lengthdir_x(max_speed, a.direction);
    vy = lengthdir_y(max_speed, a.direction);
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        rt::FixtureDef d = rt::FixtureDef::circle(18);
        d.density = 0.5;
        d.friction = 0.6;
        d.restitution = 0.1;
        w->bind_fixture(*this, d);
        // on_step sets the position during flight, so the simulation must not move the body as
        // well.
        w->set_active(*this, false);
    }
    set_timer(0, check_seconds * G.room_speed());
}

void big_black_ball::stick_to(rt::Instance& truck) {
    rt::PhysicsWorld* w = rt::physics_world(game());
    // Without a body on the truck nothing changes, and the ball flies on.
    if (!w || !w->has_body(truck)) return;
    rt::WheelJointDef j;
    j.a = &truck;
    j.b = this;
    j.anchor_x = x;
    j.anchor_y = y;
    j.axis_x = 0;
    j.axis_y = 1;
    j.frequency = 3.6;
    j.damping_ratio = 0.7;
    // The body is placed, woken and stopped before the joint is made, so the spring does not start
    // with leftover speed.
    w->set_position(*this, x, y);
    w->set_fixed_rotation(*this, true);
    w->set_active(*this, true);
    w->set_velocity(*this, 0, 0);
    joint_id = w->create_wheel_joint(j);
    joint = static_cast<double>(joint_id);
}

void big_black_ball::joint_delete() {
    if (!stuck()) return;
    if (rt::PhysicsWorld* w = rt::physics_world(game())) {
        // The joint may already have gone from the world, so it is looked up before it is deleted.
        if (w->joint_exists(joint_id)) w->delete_joint(joint_id);
        if (w->has_body(*this)) w->set_fixed_rotation(*this, false);
    }
    joint_id = rt::no_joint;
    // Keeps on_step from resuming the flight and lets on_collision count road contacts.
    find_road = 1;
    joint = -1;
}

void big_black_ball::on_step() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (g.now_paused > 0.5) return;
    const bool shield = g.sheild_activate > 0.5;
    // Released before the test of joint below, so this same step already treats the ball as loose.
    if (shield && stuck()) joint_delete();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (joint == -1) {
        if (find_road < 0.5) {
            x += vx;
            y += vy;
            if (w && w->has_body(*this)) {
                w->set_position(*this, x, y);
                // The truck is tested first: a ball touching both hull and road sticks.
                if (rt::Instance* truck = w->overlap(*this, x, y, 0, {&truckRace_::static_class()})) {
                    stick_to(*truck);
                } else if (w->overlap(*this, x, y, 0, {&race_new_road::static_class()})) {
                    find_road = first_collided_on_ground = 1;
                }
            }
            if (shield) {
                // Under the shield it drops instead of flying on.
                find_road = 1;
                if (w && w->has_body(*this)) w->set_active(*this, true);
            }
        } else if (first_collided_on_ground > 0.5 && w && w->has_body(*this) &&
                   w->overlap(*this, x, y, 0, {&race_new_road::static_class()})) {
            // Meeting the road in flight sets both flags in one step; the splash follows here on a
            // later step that still finds the overlap.
            destroy_ball();
        }
    } else if (stuck() && progress_up < 1) {
        // At 0.006 a step, full growth takes 167 steps and brings the scale from 0.3 to 1.
        progress_up = std::min(1.0, progress_up + speed_up_scale);
        image_xscale = image_yscale = start_image_scale + max_scale_up * progress_up;
    }
}

void big_black_ball::on_timer(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    set_timer(0, check_seconds * G.room_speed());
    if (std::hypot(x - g.car_pos_x, y - g.car_pos_y) > lost_beyond) destroy();
}

// Not destroy_ball, so no spot is created in a room that is ending.
void big_black_ball::on_room_end() { destroy(); }

// The truck is left out because on_step finds it by overlap.
bool big_black_ball::handles_collision_with(const rt::Instance& other) const { return other.is<race_new_road>(); }

void big_black_ball::on_collision(rt::Instance&, const rt::CollisionInfo&) {
    if (find_road < 0.5 || joint == -2) return;
    collided_n += 1;
    // The limit is drawn anew at each contact: the first never exceeds it, the second does if 1 is
    // drawn, and the fourth always does. A ball that met the road in flight needs only one.
    if (collided_n > static_cast<double>(game().random().integer(1, 3)) || first_collided_on_ground > 0.5) destroy_ball();
}

void big_black_ball::destroy_ball() {
    // Both on_step and on_collision can lead here; the -2 mark lets only the first call leave a
    // spot.
    if (joint == -2) return;
    rt::Game& G = game();
    if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_active(*this, false);
    joint = -2;
    make_tar_spot(G, x, y + 20, image_xscale);
    destroy();
}

rt::Instance* make_tar_spot(rt::Game& G, double x, double y, double ball_scale) {
    auto* spot = G.create<castomize_decoration>(x, y, spot_depth);
    const int n = static_cast<int>(G.random().integer(0, 1));
    const std::string variant = std::to_string(n);
    // A ball that never grew (0.3) leaves a spot at 0.42, a full-grown one at 1.4.
    spot->image_xscale = spot->image_yscale = 1.4 * ball_scale;
    spot->image_angle = find_path_road_angle(G, x);
    rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>();
    if (const int id = skeleton_named(G, "spr_back_spot_anim"); sk && id >= 0) {
        sk->bind(*spot, id);
        sk->animation_set(*spot, "action_" + variant);
    }
    const double fps = G.room_speed();
    // Shared pointers let the handlers keep changing state after this function returns. At 60
    // steps a second the count starts at 360.
    auto life = std::make_shared<double>(spot_life_seconds * fps);
    auto settled = std::make_shared<bool>(false);
    spot->set_timer(0, spot_check_seconds * fps);
    // Unlike the ball's check this one is signed: the spot goes early only when the truck has
    // passed it by more than 3000.
    spot->alarm_0_handler = [fps](castomize_decoration& d) {
        if (globals_of(d.game()).car_pos_x - d.x > lost_beyond) d.destroy();
        else d.set_timer(0, spot_check_seconds * fps);
    };
    spot->step_handler = [life, fps](castomize_decoration& d) {
        *life -= 1;
        if (*life < fps) d.image_alpha = std::max(0.0, *life / 60);
        if (*life <= 0) d.destroy();
    };
    // Only the first animation end switches from the action to the idle of the same variant; later
    // ends are ignored.
    spot->animation_end_handler = [settled, variant](castomize_decoration& d) {
        if (*settled) return;
        *settled = true;
        if (rt::SkeletonSystem* s = d.game().service<rt::SkeletonSystem>()) s->animation_set(d, "idle_" + variant);
    };
    // A spot without a skeleton draws nothing but still runs out its life.
    spot->draw_handler = [](castomize_decoration& d) {
        if (rt::SkeletonSystem* s = d.game().service<rt::SkeletonSystem>(); s && s->skeleton_of(d) >= 0) s->draw(d);
    };
    return spot;
}
