// frame_upgrade: one of the garage's five upgrade panels (body or armour, wheels, engine,
// nitro, gun). It shows the part's tier, its stars and the price of the next step; a tap on
// its lower half buys the step at once, on its upper half (or anywhere, when the coins do not
// reach) opens the upgrade window. Every step, bought or free, is applied by its release
// handler and finished by frame_purchase.
#pragma once

#include "core/parent_wiggle_button.h"
#include "runtime/kernel/ref.h"

class text_drawer;

#include <string>
#include <string_view>

class frame_upgrade : public parent_wiggle_button {
    RT_OBJECT(frame_upgrade, parent_wiggle_button)
public:
    std::string type_update_detail;
    double type_frame_number = 0;
    double _level_ = 0;
    double price_detail = 0;
    double can_be_upgrade = 0;
    double is_available = 1;
    double prices_ok = 1;  // 0 while the price table is refused: nothing is sold
    double lvl_curent_part = 0;
    double max_lvls_part = 5;
    double level_circle = 1;
    double detail_sprite_index = 0;
    int color_frame = 0xFFFFFF;
    int gray_color = 0xDCDCDC;
    std::string caption_key;
    rt::Ref<text_drawer> text_instance;
    double is_drawing_all = 0;
    double event_perform_click = 0;
    double upgrade_without_money = 0;
    double draw_x = 0, draw_y = 0;
    int part_system = -1;
    int pe_plus_upgrade_particles = -1, pe_up_arrow_upgrade_particles = -1;

    static void declare_fields(rt::Fields<frame_upgrade>& f);
    void on_create() override;
    void on_step() override;
    // 0: refresh from the save map.
    void on_user_event(int n) override;
    void on_touch_pressed() override;
    void on_touch_released() override;
    void on_gui_draw() override;
    void on_room_end() override;
    void on_destroy() override;

    // The release handler; the window's buttons run it too (event_perform_click set).
    void release_handler();
    void frame_purchase();
    double get_price_detail_frame() const { return upgrade_without_money > 0.5 ? 0 : price_detail; }
    // The part's GUI slot.
    double slot_x() const;

private:
    void set_stars();
    void make_caption(const std::string& key);
    void sparkles();
};

// Where a panel caption drawn at `scale` puts its info icon: 17 px right of the caption's
// drawn edge, outline included.
double info_icon_x(const text_drawer& caption, double scale);

// Tints of the panel frame by tier 1..5 (colours with blue in the high byte).
int upgrade_tier_colour(double tier);
// The sound one step of the part plays from the state in `save` ("" at the maximum state).
std::string upgrade_step_sound(const rt::Value& save, std::string_view part);
