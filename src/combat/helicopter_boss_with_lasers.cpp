/*
 * Keeps the boss over the road by easing its speed around the truck and its height toward an
 * average of recent ground readings. on_create hangs two burning beams and one ground probe on it,
 * and on_begin_step moves x and y ahead so that the beams copy the predicted place in their own
 * step. on_step then reads the probe's last result, updates position_x and position_y and hands
 * them to move_phy_to_point. The beams are removed with the boss, or earlier when its health runs
 * out.
 */
#include "combat/helicopter_boss_with_lasers.h"

#include "core/game_globals.h"
#include "core/physics_helpers.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/road_queries.h"

#include <algorithm>
#include <numeric>

namespace {

// All fields must be set before event 0, which builds the segment and the tester from their
// current values.
laser* make_laser(helicopter_boss_with_lasers& h, double direction, double shift, bool probe) {
    laser* l = h.game().create<laser>(h.x + shift, h.y, -500);
    l->line_direction = direction;
    l->shift_origin_x = shift;
    l->move_to_id = &h;
    if (probe) make_ground_probe(*l);
    l->user_event(0);
    return l;
}

}  // namespace

void helicopter_boss_with_lasers::declare_fields(rt::Fields<helicopter_boss_with_lasers>& f) {
    f.add("normal_speed_x", &helicopter_boss_with_lasers::normal_speed_x);
    f.add("normal_speed_up", &helicopter_boss_with_lasers::normal_speed_up);
    f.add("normal_speed_down", &helicopter_boss_with_lasers::normal_speed_down);
    f.add("speed_helicopter", &helicopter_boss_with_lasers::speed_helicopter);
}

void helicopter_boss_with_lasers::on_create() {
    helicopter_boss::on_create();
    if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this)) w->set_fixed_rotation(*this, true);
    // Directions turn counter-clockwise with y growing down: 225 slants down and left, 315 down
    // and right, 270 straight down.
    laser_id_1 = make_laser(*this, 225, -80, false);
    laser_id_2 = make_laser(*this, 315, 80, false);
    laser_vertical = make_laser(*this, 270, 0, true);
}

void helicopter_boss_with_lasers::on_begin_step() {
    // Where the body will be after this frame's physics: the lasers start from there.
    if (const rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*this) && w->active(*this)) {
        const rt::PhysPoint p = w->position(*this), v = w->velocity(*this);
        x = p.x + v.x;
        y = p.y + v.y;
    }
    helicopter_boss::on_begin_step();
}

void helicopter_boss_with_lasers::destroy_lasers() {
    for (rt::Ref<laser>* l : {&laser_id_1, &laser_id_2, &laser_vertical})
        if (laser* i = l->get()) i->destroy();
}

void helicopter_boss_with_lasers::on_step() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (g.now_paused > 0.5) return;
    if (sleeping()) return;
    touch_truck();
    health_helicopter = std::clamp(health_helicopter, 0.0, 1.0);
    if (health_helicopter <= 0) {
        if (play_destroy_voice > 0.5) destroy_lasers();
        fall();
        return;
    }
    rt::PhysicsWorld* w = rt::physics_world(G);
    const double body_x = w && w->has_body(*this) ? w->position(*this).x : x;
    const double body_y = w && w->has_body(*this) ? w->position(*this).y : y;
    // A result of 0 counts as no road here, and the body's own height stands in.
    double ground = find_path_road_y(G, body_x);
    if (ground == 0) ground = body_y;
    // Its hatches take the boss's frames and so stand closed: it carries no bombs or rockets.
    bomb_amination_frame = std::clamp(bomb_amination_frame + bomb_animation_speed, 0.0, 9.0);
    roket_animation_frame = std::clamp(roket_animation_frame + roket_animation_speed, 0.0, 11.0);
    // With the default speeds, more than 800 px behind the truck the goal is 18 + 30 = 48, more
    // than 1000 px ahead it is 18 - 15 = 3, and between them 18. From rest in the middle band the
    // speed goes 3.6, then 6.48.
    const double d = position_x - g.car_pos_x;
    if (d < -800) speed_helicopter += (normal_speed_x + normal_speed_up - speed_helicopter) * 0.15;
    else if (d > 1000) speed_helicopter += (normal_speed_x - normal_speed_down - speed_helicopter) * 0.2;
    else speed_helicopter += (normal_speed_x - speed_helicopter) * 0.2;
    position_x += speed_helicopter;
    const laser* probe = laser_vertical.get();
    // The probe reports a miss as zero in both coordinates.
    const bool hit = probe && probe->laser_xx != 0 && probe->laser_yy != 0;
    list_speeds_y.push_back(hit ? probe->laser_yy - 750 : ground + 60 - 750);
    // Nothing changes position_y here until 21 targets are in; one is then dropped, so the divisor
    // 20 matches the count. A mean of 450 moves a height of 500 to 495.
    if (list_speeds_y.size() > 20) {
        list_speeds_y.pop_front();
        const double mean = std::accumulate(list_speeds_y.begin(), list_speeds_y.end(), 0.0) / 20;
        position_y += (mean - position_y) * 0.1;
    }
    move_phy_to_point(*this, position_x, position_y);
    tilt_to_velocity();
    audio_object_emitter_move(G, emitter, body_x, body_y);
}

void helicopter_boss_with_lasers::on_destroy() {
    destroy_lasers();
    list_speeds_y.clear();
    helicopter_boss::on_destroy();
}
