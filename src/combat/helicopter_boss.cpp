/*
 * Flies the helicopter boss from its wait beyond the camera's right edge to its fall or its
 * arrival at the finish. on_begin_step records the pose in matrix_pos, which the rocket hatch
 * point and the health bar use later in the frame. on_step then runs in a fixed order: wake, take
 * contact damage, fall if the health is gone, otherwise fly, tilt and drop weapons. Bombs and
 * rockets run on frame counters, with the sign of each hatch's animation speed telling whether it
 * is opening or closing. The erase flag decides whether on_destroy leaves a wreck behind.
 */
#include "combat/helicopter_boss.h"

#include "combat/bomb.h"
#include "combat/fly_roket.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "core/particle_catalogue.h"
#include "core/physics_helpers.h"
#include "core/view.h"
#include "runtime/anim/particles.h"
#include "runtime/anim/skeletons.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "track/instance_box.h"
#include "track/light_destroy_object.h"
#include "track/race_new_road.h"
#include "track/road_queries.h"
#include "track/sprite_particles.h"
#include "track/track_generation.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/rider_run.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double deg = M_PI / 180;
constexpr const char* bomb_hatch = "skel_helicopter_bomb_hatch";
constexpr const char* rocket_hatch = "skel_helicopter_rocket_hatch";

}  // namespace

// Scales the local point, turns it counter-clockwise on a screen whose y grows downwards, then
// moves it to the helicopter. At 90 degrees and scale 1 the hatch offset (-63, 41) becomes 41 to
// the right and 63 down.
void helicopter_matrix::apply(double lx, double ly, double& rx, double& ry) const {
    const double c = std::cos(angle * deg), s = std::sin(angle * deg);
    lx *= xscale;
    ly *= yscale;
    rx = x + lx * c + ly * s;
    ry = y - lx * s + ly * c;
}

void helicopter_voice(rt::Game& game, const std::string& line) { race::show_robot(game, "additional_voice", line); }

void helicopter_boss::declare_fields(rt::Fields<helicopter_boss>& f) {
    f.add("position_x", &helicopter_boss::position_x);
    f.add("position_y", &helicopter_boss::position_y);
    f.add("speed_x", &helicopter_boss::speed_x);
    f.add("health_helicopter", &helicopter_boss::health_helicopter);
    f.add("time_reload_bomb", &helicopter_boss::time_reload_bomb);
    f.add("time_reload_roket", &helicopter_boss::time_reload_roket);
    f.add("counter_spawn_bomb", &helicopter_boss::counter_spawn_bomb);
    f.add("counter_spawn_rocket", &helicopter_boss::counter_spawn_rocket);
    f.add("start_moving", &helicopter_boss::start_moving);
    f.add("play_destroy_voice", &helicopter_boss::play_destroy_voice);
    f.add("now_destroying_state", &helicopter_boss::now_destroying_state);
    f.add("erase", &helicopter_boss::erase);
    f.add("bomb_amination_frame", &helicopter_boss::bomb_amination_frame);
    f.add("bomb_animation_speed", &helicopter_boss::bomb_animation_speed);
    f.add("roket_animation_frame", &helicopter_boss::roket_animation_frame);
    f.add("roket_animation_speed", &helicopter_boss::roket_animation_speed);
}

void helicopter_boss::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_helicopter");
    // The flight keeps its own position here; on_step advances it and then moves the body to it.
    position_x = x;
    position_y = y;
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        // The cabin and the tail boom, sensors: nothing it passes (the back wall among them)
        // pushes or turns it; what it meets it finds by overlap.
        rt::FixtureDef cabin = rt::FixtureDef::box(150, 70);
        cabin.sensor = true;
        cabin.density = 0.5;
        cabin.linear_damping = 0;
        cabin.angular_damping = 3;
        w->bind_fixture(*this, cabin);
        rt::FixtureDef tail = rt::FixtureDef::box(130, 22);
        tail.sensor = true;
        tail.centre_x = -260;
        tail.centre_y = -20;
        tail.density = 0.5;
        tail.linear_damping = 0;
        tail.angular_damping = 3;
        w->bind_fixture(*this, tail);
        // The body stays off until sleeping wakes it near the camera.
        w->set_active(*this, false);
    }
    // Drawn by draw_body_and_hatches and freed in on_destroy.
    smoke_system = particles_of(G).system_create(depth, false);
    audio_object_emitter_init(G, emitter, x, y, 500, 2500);
    audio_object_emitter_play(G, emitter, "snd_helicopter_rotor", true);
}

// Physics rotation and drawing angle turn in opposite directions, hence the sign.
double helicopter_boss::drawn_angle() const {
    const rt::PhysicsWorld* w = rt::physics_world(game());
    return w && w->has_body(*this) ? -w->rotation(*this) : image_angle;
}

// Uses the pose taken at begin step, so matrix_pos must have been filled before this is called.
void helicopter_boss::hatch_point(double& hx, double& hy) const { matrix_pos.apply(-63, 41, hx, hy); }

void helicopter_boss::on_begin_step() {
    rt::Game& G = game();
    matrix_pos = {x, y, drawn_angle(), image_xscale, image_yscale};
    has_matrix = true;
    if (health_helicopter < 0.4 && smoke_system >= 0) {
        rt::ParticleWorld& pw = particles_of(G);
        // The system itself is moved to the helicopter, so the particles are created at its local
        // (0, 0).
        pw.system_position(smoke_system, x, y);
        pw.create_particles(smoke_system, 0, 0, particles_catalogue(G).pt_helicopter_smoke, 1);
    }
}

// Returns true on the waking step as well, so the flight starts one step later. With the camera's
// right edge at 2000, the helicopter wakes once its x is below 2300.
bool helicopter_boss::sleeping() {
    if (start_moving > 0.5) return false;
    rt::Game& G = game();
    if (x < globals_of(G).cam0_right + 300) {
        start_moving = 1;
        if (rt::PhysicsWorld* w = rt::physics_world(G)) w->set_active(*this, true);
        helicopter_voice(G, "enemy_helicopter");
    }
    return true;
}

bool helicopter_boss::falling() {
    // Contact damage can take the health below zero; the clamp also keeps the bars, scaled by it,
    // within their length.
    health_helicopter = std::clamp(health_helicopter, 0.0, 1.0);
    if (health_helicopter > 0) return false;
    fall();
    return true;
}

void helicopter_boss::fall() {
    rt::Game& G = game();
    // The flag is cleared before the line is spoken, because fall runs on every step of the
    // descent and the voice should be heard once.
    if (play_destroy_voice > 0.5) {
        play_destroy_voice = 0;
        helicopter_voice(G, "helicopter_upav");
    }
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w || !w->has_body(*this)) return;
    // Set anew each step, so the fall is straight down at a steady speed and does not build up.
    w->set_velocity(*this, 0, 8);
    const rt::PhysPoint p = w->position(*this);
    // The fixtures are sensors and would pass through the road, so the landing is found by
    // overlap. Clearing erase makes on_destroy leave the wreck.
    if (w->overlap(*this, p.x, p.y, w->rotation(*this), {&race_new_road::static_class(), &car_::static_class()})) {
        erase = 0;
        destroy();
        return;
    }
    // One step in eight on average sets off an explosion at a random point of the picture's box.
    if (G.random().integer(0, 7) == 0) {
        const room_box b = instance_box(G, *this);
        const double ex = static_cast<double>(G.random().integer(static_cast<long long>(b.left), static_cast<long long>(b.right)));
        const double ey = static_cast<double>(G.random().integer(static_cast<long long>(b.top), static_cast<long long>(b.bottom)));
        explosion_effect(G, ex, ey, 1, 2);
    }
}

void helicopter_boss::touch_truck() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    if (!w || !w->has_body(*this)) return;
    const rt::PhysPoint p = w->position(*this);
    // The cost is charged on every step of overlap, so full health lasts about 50 steps of
    // contact.
    if (w->overlap(*this, p.x, p.y, w->rotation(*this), {&car_::static_class()})) health_helicopter -= 0.02;
}

void helicopter_boss::tilt_to_velocity() {
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (!w || !w->has_body(*this)) return;
    const double rot = w->rotation(*this);
    // The horizontal speed is read directly as degrees, at most 30 either way. From a rotation of
    // 350 towards 10 the difference is 20, so this step turns it by 7.
    const double to = std::clamp(w->velocity(*this).x, -30.0, 30.0);
    // The short way round: the body's angle may come back as any turn of the same direction.
    w->set_rotation(*this, rot + std::remainder(to - rot, 360.0) * 0.35);
}

void helicopter_boss::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (g.now_paused > 0.5 || finish_started > 0.5) return;
    if (sleeping()) return;
    // Contact damage comes before the falling check, so the step that uses up the health already
    // starts the fall.
    touch_truck();
    if (falling()) return;
    // The road is sampled 300 px ahead, so the height starts to change before the slope arrives.
    // The flight aims 750 px above it and closes 8 percent of the gap each step.
    double ref = find_path_road_y(G, x + 300);
    if (ref == 0) ref = y;
    // The sign of the speed opens or closes a hatch, and the clamp holds it at the first or last
    // frame until the sign changes.
    bomb_amination_frame = std::clamp(bomb_amination_frame + bomb_animation_speed, 0.0, 9.0);
    roket_animation_frame = std::clamp(roket_animation_frame + roket_animation_speed, 0.0, 11.0);
    const car_* car = G.first<car_>();
    const double w_top = car ? car->wspeed : 30;
    const double d = x - g.car_pos_x;
    // The target speed depends on the lead over the truck. With w_top at 30 it is 6 beyond 1900
    // px, 18 when nearer ahead and 30 when behind, where the speed also adapts ten times as fast.
    // Exactly level, the speed stays as it is.
    if (d > 1900) speed_x += (0.2 * w_top - speed_x) * 0.02;
    else if (d > 0) speed_x += (0.6 * w_top - speed_x) * 0.02;
    else if (d < 0) speed_x += (w_top - speed_x) * 0.2;
    position_x += speed_x;
    position_y += (ref - 750 - position_y) * 0.08;
    move_phy_to_point(*this, position_x, position_y);
    tilt_to_velocity();
    count_and_drop();
    audio_object_emitter_move(G, emitter, x, y);
    const track_generation* tg = G.first<track_generation>();
    const rt::Instance* shelter = tg ? tg->finish_insatnce.get() : nullptr;
    // Past the finish object the flight is over: with a rider_run in the room the helicopter is
    // destroyed, otherwise its finish sequence begins.
    if (shelter && x > shelter->x) {
        if (G.count<rider_run>() > 0) destroy();
        else finish_sequence();
    }
}

void helicopter_boss::count_and_drop() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    const camera_controller* cam = G.first<camera_controller>();
    const car_* car = G.first<car_>();
    const bool counting = g.show_destroy_car_screen < 0.5 && cam && cam->move_by_target > 0.5 &&
                          !(car && car->start_move_to_finish_garage > 0.5) && !race::exists(G, "reward_health_get_bg");
    // Outside these conditions the counters stand still but keep their values, so reloading
    // resumes where it stopped.
    if (counting) {
        counter_spawn_bomb += 1;
        counter_spawn_rocket += 1;
    }
    rt::PhysicsWorld* w = rt::physics_world(G);
    const double vx = w && w->has_body(*this) ? w->velocity(*this).x : 0;
    const double F = G.room_speed();
    // The hatch opens one second before the drop. With a reload of 5 seconds at 60 frames, it
    // starts to open at count 241 and the bomb falls at 301.
    if (counter_spawn_bomb > F * (time_reload_bomb - 1) && bomb_animation_speed < 0) bomb_animation_speed = 1;
    if (counter_spawn_bomb > F * time_reload_bomb) {
        // In level flight this puts the bomb about 22 px left of the helicopter's position and 97
        // below it.
        const double a = (drawn_angle() + 257) * deg;
        bomb* b = G.create<bomb>(x + 100 * std::cos(a), y - 100 * std::sin(a), depth - 5);
        // Clamped at zero, so a bomb never starts out moving backwards.
        if (w && w->has_body(*b)) w->set_velocity_x(*b, std::max(0.0, vx));
        bomb_animation_speed = -1;
        counter_spawn_bomb = 0;
    }
    double hx, hy;
    hatch_point(hx, hy);
    if (counter_spawn_rocket > F * (time_reload_roket - 1)) {
        // The negative speed means the hatch is closed or closing; turning it positive keeps the
        // following steps from creating another rocket. The launch speed is taken here, a second
        // before the rocket is let go.
        if (roket_animation_speed < 0) {
            roket_animation_speed = 1;
            G.create<fly_roket>(hx, hy, depth - 1)->phy_speed_set = std::max(0.0, vx);
        }
        const double rot = w && w->has_body(*this) ? w->rotation(*this) : 0;
        // A held rocket has no motion of its own and must be moved to the hatch every step. This
        // runs before the launch below, so the rocket leaves from the current hatch point.
        G.each<fly_roket>([&](fly_roket& r) {
            if (!r.launched()) r.ride(hx, hy, rot);
        });
    }
    if (counter_spawn_rocket > F * time_reload_roket) {
        G.each<fly_roket>([](fly_roket& r) {
            if (!r.launched()) r.launch();
        });
        roket_animation_speed = -1;
        counter_spawn_rocket = 0;
    }
}

// The drawing order is the layering: smoke, bomb hatch, body, rockets, then the rocket hatch in
// front of them. Rockets already in flight are drawn here too, and draw_rocket marks them so that
// they do not draw themselves again.
void helicopter_boss::draw_body_and_hatches() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    if (smoke_system >= 0) particles_of(G).system_draw(smoke_system);
    const double a = drawn_angle();
    rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>();
    const rt::SkeletonDrawDef at{x, y, image_xscale, image_yscale, a};
    if (sk) sk->draw_frame(skeleton_named(G, bomb_hatch), "bomb_open", "default", bomb_amination_frame, at);
    r->draw_sprite({sprite_index, 0, x, y, image_xscale, image_yscale, a});
    G.each<fly_roket>([](fly_roket& f) { f.draw_rocket(); });
    if (sk) sk->draw_frame(skeleton_named(G, rocket_hatch), "rocket_open", "default", roket_animation_frame, at);
}

void helicopter_boss::draw_health_bar() {
    rt::Renderer* r = renderer_of(game());
    // Before the first begin step there is no pose to place the bar with.
    if (!r || !has_matrix) return;
    const int bar = sprite_named(game(), "spr_obstacle_health_inicator");
    double bx, by;
    matrix_pos.apply(-150, -190, bx, by);
    r->draw_sprite({bar, 0, bx, by, 300.0 / 40, 2, matrix_pos.angle});
    // Only the length follows the health: at 0.5 the strip is scaled to 3.75 instead of 7.5.
    r->draw_sprite({bar, 1, bx, by, 300.0 / 40 * health_helicopter, 2, matrix_pos.angle, 0x0000FF});
}

void helicopter_boss::on_draw() {
    draw_body_and_hatches();
    draw_health_bar();
}

void helicopter_boss::draw_marker() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (g.now_paused > 0.5 || start_moving < 0.5 || now_destroying_state > 0.5) return;
    if (check_object_in_camera(G, x, y, 30)) return;
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    auto gui = standard_coords_to_GUI(G, x, y);
    // The marker keeps clear of the screen edges. std::clamp needs its upper bound to be no less
    // than its lower one, so std::max guards small views: a width of 300 would give 200 and is
    // raised to 250.
    const double mx = std::clamp(gui[0], 250.0, std::max(250.0, g.view_width - 100));
    const double my = std::clamp(gui[1], 180.0, std::max(180.0, g.view_height - 300));
    // The angle from the truck to the helicopter, with y negated because drawing angles run
    // counter-clockwise.
    const double dir = std::atan2(-(y - g.car_pos_y), x - g.car_pos_x) / deg;
    r->draw_sprite({sprite_named(G, "spr_helicopter_marker"), 0, mx, my, 1, 1, dir});
    r->draw_sprite({sprite_named(G, "spr_helicopter_mark_enemy"), 0, mx, my});
    const int bar = sprite_named(G, "spr_obstacle_health_inicator");
    r->draw_sprite({bar, 0, mx - 30, my + 32, 1.5, 1});
    r->draw_sprite({bar, 1, mx - 30, my + 32, 1.5 * health_helicopter, 1, 0, 0x0000FF});
}

void helicopter_boss::on_gui_draw() { draw_marker(); }

void helicopter_boss::on_key_press(int key) {
    namespace vk = rt::vk;
    if ((key == vk::shift || key == vk::lshift || key == vk::rshift) && globals_of(game()).developer_keys_on())
        roket_animation_speed = -roket_animation_speed;
}

void helicopter_boss::on_destroy() {
    rt::Game& G = game();
    rt::PhysicsWorld* w = rt::physics_world(G);
    // With erase set, the helicopter vanishes without a wreck. Otherwise the sprite and
    // fast_destroy are set before user event 0, so that it runs with them in place, and the
    // rotation is copied after it if both bodies exist.
    if (erase < 0.5) {
        light_destroy_object* l = G.create<light_destroy_object>(x, y, depth);
        l->sprite_index = sprite_named(G, "spr_helicopter");
        l->fast_destroy = 0;
        l->user_event(0);
        if (w && w->has_body(*this) && w->has_body(*l)) w->set_rotation(*l, w->rotation(*this));
        l->destroy();
    }
    if (smoke_system >= 0) particles_of(G).system_destroy(smoke_system);
    // Marks the system as freed, since the other methods test for a value of at least 0 before
    // using it.
    smoke_system = -1;
    audio_object_emitter_destroy(G, emitter);
}

// Keeps a helicopter destroyed after the room ends from creating a wreck.
void helicopter_boss::on_room_end() { erase = 1; }
