// The car-part configurator of room 8: a car's panels laid out as the car tables place them,
// each given its part region and destructibility factor (or its indicator region) by taps
// and keys; Up writes every panel's table row to the debug log, to paste into the tables.
#pragma once

#include "core/mt_obj.h"

#include <string>
#include <vector>

class part_car_config;

class configurator_controller : public mtObj {
    RT_OBJECT(configurator_controller, mtObj)
public:
    double car_selected = 1;
    double lvl_car = 5;  // body level whose armour plates are shown
    std::vector<rt::Ref<part_car_config>> list_details;
    double num_selected_detail = 0;
    rt::Ref<part_car_config> selected_detail;
    // 0 region mode, 1 indicator mode.
    double configurator_type_is_standard_parts = 0;

    static const std::vector<std::string>& btns();   // part regions 0..3
    static const std::vector<std::string>& btns2();  // indicator regions 0..6
    static int region_colour(int region);

    static void declare_fields(rt::Fields<configurator_controller>& f);
    void on_create() override;
    void on_user_event(int n) override;  // 0: build the car
    void on_timer(int n) override;
    void on_touch_global_press() override;
    void on_key_press(int key) override;
    void on_draw() override;
    void on_draw_end() override;
    void on_room_end() override { destroy(); }

private:
    void select(int n);
};

class part_car_config : public rt::Instance {
    RT_OBJECT(part_car_config, rt::Instance)
public:
    std::string sprite_name;
    double position_in_car = -1;
    double position_indicator_in_car = -1;
    double health_precent = 0;
    double draw_changed_sprites = 1;
    int tint = 0xFFFFFF;
    rt::Ref<configurator_controller> owner;

    static void declare_fields(rt::Fields<part_car_config>& f);
    // The table row this panel stands for, as the debug log gets it.
    std::string table_row() const;
    void on_key_press(int key) override;
    void on_draw() override;
    void on_room_end() override { destroy(); }
};

class part_car_armor_preview : public rt::Instance {
    RT_OBJECT(part_car_armor_preview, rt::Instance)
public:
    void on_room_end() override { destroy(); }
};

// The gun towers' muzzle editor (the same room with Shift held on entry): a press puts the shown
// row's muzzle under the finger, Left / Right change the row, D writes the whole muzzle table to
// the debug log.
class parts_point_set : public mtObj {
    RT_OBJECT(parts_point_set, mtObj)
public:
    struct row {
        std::string sprite;
        double x, y;
    };
    std::vector<row> arr_data;
    double now_selected_n = 0;

    static void declare_fields(rt::Fields<parts_point_set>& f);
    // The line the debug log gets for one row.
    static std::string table_line(const row& r);
    void on_create() override;
    void on_touch_global_press() override;
    void on_key_press(int key) override;
    void on_draw() override;
    void on_room_end() override { destroy(); }
};

// Creation code of test_assembly_room.
void assembly_room_init(rt::Game& game);
