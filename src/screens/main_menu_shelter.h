// main_menu_shelter: one level on the level map. It stands on the level's building and shows
// the level number, three stars, the prize sign, the helicopter or citizen mark of the levels
// that have one, and a bobbing play button (an "again" button, revealed by a first tap on the
// building, once the level is won). A tap on a locked level glides the map to the level to
// play next.
#pragma once

#include "core/parent_wiggle_button.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <string>
#include <vector>

class text_drawer;

class main_menu_shelter : public parent_wiggle_button {
    RT_OBJECT(main_menu_shelter, parent_wiggle_button)
public:
    double level_load = -1;
    double is_locked = 1;
    double stars_n = -1;
    double draw_stars = 0;
    double draw_helicopter = 0;
    double draw_human = 0;
    double cost = 0;
    rt::Ref<text_drawer> text_id;
    double plus_y_sin = 0;
    std::array<double, 3> stars_x{};
    double button_again_visible = 0;
    double show_up_again_start = 0;
    double show_up_again_progress = 0;
    double pressed_cam_x = 0;
    struct digit {
        double x, y, value, scale;
    };
    std::vector<digit> list_draw_numbers;
    std::string desert_human_sprite;
    double angle_rotation = 0;

    static void declare_fields(rt::Fields<main_menu_shelter>& f);

    void on_create() override;
    void on_destroy() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_draw() override;
    void on_gui_draw() override {}
    void on_room_end() override { destroy(); }
    void on_touch_pressed() override;
    void on_touch_released() override;

    // Level L, as the map builds it: lock, stars, marks, prize; missing save entries appended.
    void set_up(int level);
    // Which part of the shelter a press at dy below its position may hit.
    bool press_counts(double dy) const;

private:
    double dy_of_finger() const;
};

// Levels with a helicopter boss, and levels with citizens to rescue.
bool level_has_helicopter(int level);
bool level_has_citizens(int level);
// The starting speed whose decay by `inertia` per frame covers `distance` in 36 frames.
double glide_velocity(double distance, double inertia = 0.93);
