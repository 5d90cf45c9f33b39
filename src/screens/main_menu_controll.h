// main_menu_controll: the level map of the main menu. It copies the room layout's sprites as
// often as the levels need, stands a shelter on each level's building, scrolls the view under
// the finger with inertia, draws the sky, clouds and far strip in parallax, shows the wallet
// and answers the back key with an exit warning. main_menu_decor is one copied layout sprite.
#pragma once

#include "core/mt_obj.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <string>

namespace rt {
struct RoomLayout;
}
class text_drawer;

// Width of one copy of the landscape, and the number of levels one copy holds.
inline constexpr double menu_landscape_width = 4576;

class main_menu_controll : public mtObj {
    RT_OBJECT(main_menu_controll, mtObj)
public:
    double new_camera_width = 0;
    double velocity = 0;
    double inertia = 0.93;
    double max_velocity = 1000;
    double camera_offset_x = -190;
    double camera_min = -850;
    double camera_max = 0;
    double left_pressed = 0;
    double touchX_screen_current = 0, touchX_screen_previous = 0;
    std::array<std::string, 4> array_paralax_sprites{"spr_menu_far_1", "spr_menu_far_2", "spr_menu_far_1",
                                                     "spr_menu_far_3"};
    double draw_y_paralax = 600;
    double time_show_warning_exit = 0;
    double time_show_warning_exit_prew = 0;
    rt::Ref<text_drawer> text_exit_game;
    // Top of the earth drawn under the hills down to the view's bottom, so that a window taller
    // than the room still shows ground to its lower edge; none without hills.
    double ground_y = 0;
    bool has_ground = false;

    static void declare_fields(rt::Fields<main_menu_controll>& f);

    void on_create() override;
    void on_step() override;
    void on_draw_begin() override;
    void on_gui_draw_begin() override;
    void on_gui_draw_end() override;
    void on_key_press(int key) override;
    void on_key_release(int key) override;
    void on_touch_global_press() override;
    void on_touch_released() override;

    // Builds the map from a layout (the room's own, or a test's).
    void build_map(const rt::RoomLayout& layout);
    // One frame of scrolling, with the finger's GUI x when it is down.
    void scroll(double finger_gui_x);

private:
    void back_key();
    void find_ground(const rt::RoomLayout& layout);
};

// A copy of one sprite of the room layout; drawn only while it overlaps the view.
class main_menu_decor : public rt::Instance {
    RT_OBJECT(main_menu_decor, rt::Instance)
public:
    void on_step() override;
    void on_room_end() override { destroy(); }
    // Left and right edge in the room.
    double left_edge() const;
    double right_edge() const;
};

// The creation code of the main-menu room.
void main_menu_room_init(rt::Game& game);
// The settings overlay is open (the gear shows its back picture).
bool settings_open(rt::Game& game);
// The level map's layout file in the bundle.
inline constexpr const char* main_menu_layout_file = "rooms/rm_main_menu.json";
// The layout's layer whose sprites are the levels' shelters.
inline constexpr const char* main_menu_shelters_layer = "New_SHELTERS";
// The layout's layer of the hills the ground runs under.
inline constexpr const char* main_menu_hills_layer = "New_Hills";
