/*
 * Moves the race camera once per end step. It eases position and zoom towards either a followed
 * target or a fixed point, adds any shake, holds the result between the back wall and the finish
 * shelter, and then publishes the rectangle to the shared globals and the graphics view. The back
 * wall and the parallax layers are updated last, from the published position. While the controller
 * is disabled the flow reverses: the real view is copied into the globals. Shakes are requested by
 * setting fields, which the next enabled step picks up.
 */
#include "vehicle/camera_controller.h"

#include "core/game_globals.h"
#include "runtime/gfx/graphics.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"
#include "track/back_wall.h"
#include "track/paralax_decor.h"
#include "track/track_generation.h"
#include "vehicle/race_lookup.h"

#include <algorithm>
#include <cmath>

namespace {

// Covers a share of the remaining distance: toward(100, 200, 0.45) gives 145. Repeated every step
// with a share between 0 and 1, it slows down as it nears the goal.
double toward(double from, double to, double share) { return from + (to - from) * share; }

rt::Value point(double x, double y) { return rt::Value(rt::ValueList{x, y}); }

}  // namespace

void camera_controller::declare_fields(rt::Fields<camera_controller>& f) {
    f.add("camera_controller_enable", &camera_controller::camera_controller_enable);
    f.add("target_id", &camera_controller::target_id);
    f.add("move_by_target", &camera_controller::move_by_target);
    f.add("move_to_position", &camera_controller::move_to_position);
    f.add("camera_zoom_need", &camera_controller::camera_zoom_need);
    f.add("camera_zoom_need_value", &camera_controller::camera_zoom_need_value);
    f.add("camera_x", &camera_controller::camera_x);
    f.add("camera_y", &camera_controller::camera_y);
    f.add("camera_width", &camera_controller::camera_width);
    f.add("camera_height", &camera_controller::camera_height);
    f.add("camera_zoom", &camera_controller::camera_zoom);
    f.add("standard_zoom", &camera_controller::standard_zoom);
    f.add("camera_speed_zoom", &camera_controller::camera_speed_zoom);
    f.add("camera_ground_zoom", &camera_controller::camera_ground_zoom);
    f.add("current_diff", &camera_controller::current_diff);
    f.add("current_target_y", &camera_controller::current_target_y);
    f.add("prew_height", &camera_controller::prew_height);
    f.add("default_camera_width", &camera_controller::default_camera_width);
    f.add("default_camera_height", &camera_controller::default_camera_height);
    f.add("shake", &camera_controller::shake);
    f.add("shake_time", &camera_controller::shake_time);
    f.add("shake_magnitude", &camera_controller::shake_magnitude);
    f.add("shake_fade", &camera_controller::shake_fade);
    f.add("x_shake_magnitude", &camera_controller::x_shake_magnitude);
    f.add("y_shake_magnitude", &camera_controller::y_shake_magnitude);
    f.add("back_wall_id", &camera_controller::back_wall_id);
}

void camera_controller::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // These are the sizes at zoom 1; every enabled step multiplies them by the zoom to get the
    // visible size.
    default_camera_width = g.cam0_width > 0 ? g.cam0_width : g.view_width;
    default_camera_height = g.cam0_height > 0 ? g.cam0_height : g.view_height;
    // Remembered so that on_end_step can notice a resize and scale by the ratio of new to old.
    seen_view_width = g.view_width;
    seen_view_height = g.view_height;
    camera_x = x;
    camera_y = y;
    camera_width = default_camera_width;
    camera_height = default_camera_height;
    prew_height = default_camera_height;
    // Until the garage asks for its framing, glide mode holds the view the room set up.
    move_to_position = point(g.cam0_x + g.cam0_width / 2, g.cam0_y + g.cam0_height / 2);
    shake_fade = 0.25 / g.coef_framerate;
    back_wall_id = static_cast<double>(G.create<back_wall>(-1000, y, -100)->id());
}

double camera_controller::wall_x() const {
    const rt::Instance* wall = race::by_id(game(), back_wall_id);
    // With no wall the limit is so far left that the std::max in on_end_step has no effect.
    return wall ? wall->x : -1e18;
}

// Eases the zoom towards one of three goals: a requested value while camera_zoom_need is 1, the
// glide goal, or the follow goal. The ground zoom is added outside the clamp, so following can go
// beyond 2.3. A paused game leaves the zoom as it is.
void camera_controller::camera_zoom_refresh() {
    const game_globals& g = globals_of(game());
    if (g.now_paused > 0.5) return;
    const double cf = g.coef_framerate;
    if (camera_zoom_need == 1)
        camera_zoom = toward(camera_zoom, camera_zoom_need_value, 0.05 * cf);
    else if (move_by_target < 0.5)
        camera_zoom = toward(camera_zoom, std::clamp(standard_zoom + camera_speed_zoom, 0.0, 2.0), 0.2 * cf);
    else
        camera_zoom = toward(camera_zoom,
                             std::clamp(standard_zoom + camera_speed_zoom, 0.0, 2.3) + camera_ground_zoom,
                             0.034 * cf);
}

// Jumps straight to a framing without easing. Nothing is published until the next enabled end
// step, which eases on from these values and recomputes width and height from the zoom.
void camera_controller::set_camera_standard_values(double cx, double cy, double w, double h, double zoom) {
    camera_x = cx;
    camera_y = cy;
    camera_width = w;
    camera_height = h;
    camera_zoom = zoom;
}

void camera_controller::on_end_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const double cf = g.coef_framerate;
    rt::Graphics* gfx = G.service<rt::Graphics>();
    // Cleared every step, so the layers are locked only in steps where the shelter actually holds
    // the camera.
    lock_paralax = 0;
    if (seen_view_width > 0 && seen_view_height > 0 && g.view_width > 0 && g.view_height > 0 &&
        (g.view_width != seen_view_width || g.view_height != seen_view_height)) {
        // The window was resized: the camera takes the new view's shape, at the same zoom.
        default_camera_width *= g.view_width / seen_view_width;
        default_camera_height *= g.view_height / seen_view_height;
        seen_view_width = g.view_width;
        seen_view_height = g.view_height;
    }

    if (camera_controller_enable < 0.5) {
        // Someone else owns the view: describe the real one.
        if (gfx) {
            const rt::View& v = gfx->view();
            g.cam0_x = v.x;
            g.cam0_y = v.y;
            g.cam0_width = v.width;
            g.cam0_height = v.height;
        }
        g.cam0_right = g.cam0_x + g.cam0_width;
        g.cam0_bottom = g.cam0_y + g.cam0_height;
        // The position is only being mirrored here, so no movement is reported. The return also
        // skips shake, the wall and the parallax.
        g.cam0_speed_x = g.cam0_speed_y = 0;
        return;
    }

    // Kept from before any change, so that publish can report the real travel of this step.
    const double old_x = camera_x, old_y = camera_y;
    double nx = camera_x, ny = camera_y;
    rt::Instance* target = race::by_id(G, target_id);
    if (move_by_target > 0.5) {
        // If the target is gone, nx and ny keep the current position and the camera stays put.
        if (target) {
            double speed = 0;
            if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*target)) speed = w->speed(*target);
            // With coef_framerate at 1 the cap of 0.84 is reached at speed 56.
            camera_speed_zoom = std::clamp(speed * 0.015 / cf, 0.0, 0.84);
            // At rest this gives 0.85. At a speed zoom of 0.64 it gives 1.45, for a goal of 2.09;
            // at the cap of 0.84 the sum is about 2.48, which camera_zoom_refresh limits to 2.3.
            standard_zoom = 1.45 - 0.6 * (1 - camera_speed_zoom / 0.64);
            camera_zoom_refresh();
            // How far the target is above the road, since y grows downwards. A target below the
            // road counts as 0, and the range ends at 500.
            current_diff = std::clamp(toward(current_diff, g.approximate_location_road_y - target->y, 0.2), 0.0, 500.0);
            camera_ground_zoom = toward(camera_ground_zoom, current_diff / prew_height / 2, 0.5);
            // Aims below an airborne target to keep the ground in sight: a difference of 300
            // shifts the aim down by 200.
            current_target_y = toward(current_target_y, target->y + current_diff / 1.5, 0.5);
            // The offsets are shares of the visible size, so the target keeps its place on screen
            // as the zoom changes: 0.3 would put it 30% in from the left.
            nx = toward(camera_x, target->x - camera_offset_xy[0] * camera_width, 0.45 * cf);
            ny = toward(camera_y, current_target_y - camera_offset_xy[1] * camera_height, 0.45 * cf);
        }
    } else {
        // A missing coordinate falls back to the current centre, which leaves that axis where it
        // is.
        const double px = move_to_position.at(0).num(camera_x + camera_width / 2);
        const double py = move_to_position.at(1).num(camera_y + camera_height / 2);
        nx = toward(camera_x, px - camera_width / 2, 0.2 * cf);
        ny = toward(camera_y, py - camera_height / 2, 0.2 * cf);
        camera_zoom = toward(camera_zoom, camera_zoom_need_value, 0.2 * cf);
        camera_speed_zoom = toward(camera_speed_zoom, 0, 0.1 * cf);
    }

    if (shake == 1) {
        shake_time -= cf;
        // Each axis picks a random sign every step, and the offset eases towards it instead of
        // jumping between the extremes.
        const double sx = G.random().integer(0, 1) ? shake_magnitude : -shake_magnitude;
        const double sy = G.random().integer(0, 1) ? shake_magnitude : -shake_magnitude;
        x_shake_magnitude = toward(x_shake_magnitude, sx, 0.4 * cf);
        y_shake_magnitude = toward(y_shake_magnitude, sy, 0.4 * cf);
        nx += x_shake_magnitude;
        ny += y_shake_magnitude;
        // Full strength lasts until the time runs out, then the magnitude drops by shake_fade per
        // step. For kind 2 with coef_framerate at 1, fading starts on the 4th step and, at 10 less
        // 0.7 each time, ends on the 18th.
        if (shake_time <= 0) {
            shake_magnitude -= shake_fade;
            if (shake_magnitude <= 0) {
                x_shake_magnitude = y_shake_magnitude = 0;
                shake = 0;
            }
        }
    }

    // Applied after the shake, so a jolt cannot push the view past the wall.
    camera_x = std::max(nx, wall_x());
    camera_y = ny;
    // Has to come before the width and height, which are built from the zoom, and before the
    // shelter limit, which needs the new width.
    camera_zoom_refresh();
    camera_width = default_camera_width * camera_zoom;
    camera_height = default_camera_height * camera_zoom;

    if (const track_generation* tg = G.first<track_generation>())
        if (const rt::Instance* shelter = tg->finish_insatnce.get())
            if (camera_x > shelter->x - camera_width + 50) {
                // Keeps the right edge at most 50 past the shelter's x: with a width of 1000 and a
                // shelter at 20000, camera_x stops at 19050. Coming after the wall limit, this one
                // wins if the two conflict.
                camera_x = shelter->x - camera_width + 50;
                lock_paralax = 1;
            }

    publish(old_x, old_y);

    // The wall is only ever sent to the right, trailing the view by 2900: with cam0_x at 5000, a
    // wall at -1000 is sent to 2100. This needs the values publish has just written.
    if (rt::Instance* wall = race::by_id(G, back_wall_id); wall && g.cam0_x - 2900 > wall->x)
        move_back_wall(*wall, g.cam0_x - 2900, g.cam0_bottom);
    feed_parallax();
}

// Writes the same rectangle to the globals and the view so the two agree. The speeds are the
// distance moved in this step, with shake and limits included.
void camera_controller::publish(double old_x, double old_y) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    g.cam0_x = camera_x;
    g.cam0_y = camera_y;
    g.cam0_width = camera_width;
    g.cam0_height = camera_height;
    g.cam0_right = camera_x + camera_width;
    g.cam0_bottom = camera_y + camera_height;
    g.cam0_speed_x = camera_x - old_x;
    g.cam0_speed_y = camera_y - old_y;
    if (rt::Graphics* gfx = G.service<rt::Graphics>()) {
        rt::View& v = gfx->view();
        v.x = camera_x;
        v.y = camera_y;
        v.width = camera_width;
        v.height = camera_height;
    }
}

void camera_controller::feed_parallax() {
    rt::Game& G = game();
    const double cx = camera_x + camera_width / 2, cy = camera_y + camera_height / 2;
    // Layers receive the centre of the view, not its corner, together with the zoom and lock
    // settled in this step.
    G.each<paralax_decor>([&](paralax_decor& p) {
        p.shftx = cx;
        p.shfty = cy;
        p.camera_zoom_val = camera_zoom;
        p.lock_paralax = lock_paralax;
    });
}

void camera_controller::on_key_press(int key) {
    if (!globals_of(game()).developer_keys_on()) return;
    if (key == '7') screen_shake(game(), 2);
    else if (key == '6') move_by_target = move_by_target > 0.5 ? 0 : 1;
}

// Restarts the shake even if one is running, replacing its remaining time and strength. Kind 2 is
// short and strong, kind 1 long and mild, and any other value gets the weakest setting. Without a
// camera nothing happens.
void screen_shake(rt::Game& game, int kind) {
    camera_controller* cam = game.first<camera_controller>();
    if (!cam) return;
    cam->shake = 1;
    if (kind == 2) {
        cam->shake_time = 4;
        cam->shake_magnitude = 10;
        cam->shake_fade = 0.7;
    } else if (kind == 1) {
        cam->shake_time = 15;
        cam->shake_magnitude = 3;
        cam->shake_fade = 0.3;
    } else {
        cam->shake_time = 7;
        cam->shake_magnitude = 2;
        cam->shake_fade = 0.4;
    }
}

// Gives three numbers per car, with cars 1 and 2 sharing a set. Any other car number yields an
// empty list, so callers have to allow for missing elements.
rt::Value update_car_camera_positions(double car_number) {
    auto framing = [](double x, double y, double z) { return rt::Value(rt::ValueList{x, y, z}); };
    if (car_number == 1 || car_number == 2) return framing(724.55, 417, 0.76);
    if (car_number == 3) return framing(719.14, 416, 0.84);
    if (car_number == 4) return framing(713.01, 411.5, 0.78);
    return rt::Value::list();
}
