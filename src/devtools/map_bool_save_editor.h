// The save editor of room 6: every key of the save map that held a number when the room
// opened, one row each; a press selects a row, the arrow keys step its value, S saves.
#pragma once

#include "core/mt_obj.h"

#include <string>
#include <vector>

class map_bool_save_editor : public mtObj {
    RT_OBJECT(map_bool_save_editor, mtObj)
public:
    double rectangle_w = 200, rectangle_h = 30;  // one row
    std::vector<std::string> list_names;
    double select_list_n = -1;
    double shift_y_all = 0;

    static void declare_fields(rt::Fields<map_bool_save_editor>& f);

    void on_create() override;
    void on_step() override;
    void on_touch_global_press() override;
    void on_key_press(int key) override;
    void on_draw() override;
    void on_room_end() override { destroy(); }

    // The row whose rectangle holds the room point, -1 for none.
    int row_at(double px, double py) const;
};

// A nested save-map key written with dots ("body.level"): the value it names, or null.
rt::Value* save_key_path(rt::Value& save, std::string_view path);

// Creation code of rm_save_editing.
void save_editing_room_init(rt::Game& game);
