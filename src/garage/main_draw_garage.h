// main_draw_garage: the garage at the left end of the race room. It draws the garage's back
// with its roof and front wall, hangs the breakable gate, sets up the five upgrade panels,
// assembles the picture of the player's car from the assembly tables, frames the camera on it,
// shows the level number and points the player at upgrades that can be bought. After the
// Start press it stays behind as scenery; the truck reads its car number and scale from it.
#pragma once

#include "core/mt_obj.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <vector>

// The garage background's size and origin in its own pixels; the picture is drawn at
// garage_picture_scale. Its bottom edge is the garage's bottom edge, 100 px below the floor
// the truck stands on (the levels' first road runs at garage_floor_y).
inline constexpr double garage_bg_width = 1700, garage_bg_height = 812;
inline constexpr double garage_bg_xorigin = 750, garage_bg_yorigin = 425;
inline constexpr double garage_picture_scale = 0.62;
inline constexpr double garage_floor_y = 140;

// The view height the garage asks for on a view `view_height` high.
double garage_view_height(double view_height);

// The level number's digits: [x, y, digit, scale] each, for digits w x h, centred on x.
std::vector<std::array<double, 4>> garage_level_digits(double x, double y, double level, double w, double h);

class main_draw_garage : public mtObj {
    RT_OBJECT(main_draw_garage, mtObj)
public:
    double car_num = 1;
    double lvl_car = 0;
    double scale_garage = 0.54;
    double picture_scale = garage_picture_scale;
    rt::Value car_preview_position = rt::Value(rt::ValueList{0, 0});
    rt::Value debug_car_position_arr = rt::Value(rt::ValueList{0, 0});
    double frame_pos_y = 150;
    double camera_placed = 0;  // 1 once the first framing cut the camera onto the garage
    std::vector<std::array<double, 4>> list_digits;
    rt::Ref<> gate;
    rt::Ref<> hinge;

    static void declare_fields(rt::Fields<main_draw_garage>& f);

    void on_create() override;
    void on_timer(int n) override;
    // 0: the car picture, built anew.
    void on_user_event(int n) override;
    void on_draw() override;
    void on_gui_draw() override;
    void on_touch_global_press() override;
    void on_touch_released() override;
    void on_room_end() override;

    // The bottom of the background picture's box, in the room.
    double bottom_edge() const;
    // Where the car picture's origin stands for a car number.
    std::array<double, 2> car_position(int car) const;

private:
    // The desktop's Shift-drag measuring of the screen (GUI coordinates); -1: no drag.
    double measure_x_ = -1, measure_y_ = -1;
    void build_car_picture();
    void frame_camera();
    void purchase_hints();
    void make_gate();
};
