// camera_controller: the race room's one camera. In the garage it glides to the framing the
// garage asks for; from the Start press on it follows the truck, zooming out with speed and
// height, held left of the finish and right of a wall that trails the view. It publishes the
// view in the cam0_ globals every frame.
#pragma once

#include "runtime/kernel/game.h"

#include <array>

class camera_controller : public rt::Instance {
    RT_OBJECT(camera_controller, rt::Instance)
public:
    double camera_controller_enable = 1;
    double target_id = -1;  // instance id of the followed body; -1 none
    double move_by_target = 0;
    rt::Value move_to_position = rt::Value::list();  // [x, y]
    double camera_zoom_need = 1, camera_zoom_need_value = 1;
    double camera_x = 0, camera_y = 0, camera_width = 0, camera_height = 0;
    double camera_zoom = 0.54;
    double standard_zoom = 0.54;
    double camera_speed_zoom = 0;
    double camera_ground_zoom = 0;
    double current_diff = 1;
    double current_target_y = 1;
    std::array<double, 2> camera_offset_xy{0.2, 0.6};
    double prew_height = 0;
    double default_camera_width = 0, default_camera_height = 0;
    double seen_view_width = 0, seen_view_height = 0;  // the view the defaults were made for
    double shake = 0, shake_time = 0, shake_magnitude = 0, shake_fade = 0.25;
    double x_shake_magnitude = 0, y_shake_magnitude = 0;
    double back_wall_id = -1;
    double lock_paralax = 0;

    static void declare_fields(rt::Fields<camera_controller>& f);

    void on_create() override;
    void on_end_step() override;
    void on_key_press(int key) override;

    // One easing step of camera_zoom towards the zoom the mode asks for.
    void camera_zoom_refresh();
    // An immediate cut to a framing.
    void set_camera_standard_values(double x, double y, double width, double height, double zoom);

private:
    void publish(double old_x, double old_y);
    void feed_parallax();
    double wall_x() const;
};

// Starts a shake of the race camera: kind 2 strong and short, 1 long and soft, any other a
// light tap. Nothing without a camera.
void screen_shake(rt::Game& game, int kind);

// The garage framings by car number ([x, y, zoom]; empty for an unknown number).
rt::Value update_car_camera_positions(double car_number);
