// car_destroying_indicator: the race HUD. A panel at the bottom centre with the truck's damage
// silhouette, the nitro and ammunition gauges and the health bar, painted into a render
// surface; at the top the race clock, the progress line and the level number. It also runs
// the race clock and the two checks that end a race early: the wreck (timer 0) and the
// clock running out (timer 1).
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/game.h"

#include <array>
#include <vector>

class car_destroying_indicator : public rt::Instance {
    RT_OBJECT(car_destroying_indicator, rt::Instance)
public:
    double scale = 0, to_scale = 0;
    rt::Value array_draw = rt::Value::list();  // silhouette rows [sprite, x, y, region]
    std::vector<double> list_health;
    double previous_redraw_health_value = 1;
    double scale_timer = 1;
    double show_hint = 0, alpha_hint = 0, speed_up_alpha = 0.015;
    double stripe_timer = 0;
    std::array<double, 11> rocketgun_angle_indicators{244.87, 220.93, 191.81, 162.09, 132.16, 105.22,
                                                      74.42,  44.41,  15.52,  346.18, 314.24};
    double arrow_lerped_angle = 220;
    int main_surface_indicators = -1;
    rt::VoiceId timer_tick_sound;
    double progress_line_width = 450;
    double previous_progress = 0;
    double clock_x = 0, clock_y = 80;
    // One record per digit of the level number: x offset, y offset, digit, scale.
    std::vector<std::array<double, 4>> list_draw_numbers;
    double level_x = 0, level_y = 0, scale_level = 3;
    double level_flight = 0, level_flight_pos = 0;
    double robot_time_show = 0;
    double region_lists_seen = 0;
    double placed_view_width = 0, placed_view_height = 0;  // the view it was placed for
    // What the panel showed when it was last painted (see panel_values).
    std::vector<double> painted_values;
    // What the last painting covers in the surface (left, top, right, bottom); the GUI draws
    // only that part, the rest of the surface being clear.
    std::array<double, 4> painted_box{0, 0, 0, 0};

    static void declare_fields(rt::Fields<car_destroying_indicator>& f);

    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_gui_draw() override;
    void on_room_end() override;
    void on_key_press(int key) override;

    // Repaints the panel surface now (ammunition, nitro or damage changed).
    void redraw_indicator();
    void refresh_indicator() { redraw_indicator(); }

    // The clock as the HUD shows it: minutes and seconds, two digits each.
    static std::string clock_text(double seconds);
    // Colour of a silhouette row by its health (0xBBGGRR).
    static int health_colour(double health);

private:
    // Everything the painted panel shows: the gun and its ammunition, the nitro capacity and
    // the region health. The panel is painted again whenever one of them changes.
    std::vector<double> panel_values() const;
    void follow_view();
    void region_health();
    void wreck_check();
    void clock_tick();
    void layout_level_number();
    rt::Instance* gun() const;
    void paint_gun(rt::Instance& gun, double gx, double gy);
    void draw_progress_line();
    void draw_needles(rt::Instance* gun);
};
