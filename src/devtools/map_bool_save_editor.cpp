/*
 * Lists the numeric entries of the save map as rows and changes the selected one by 1 for each
 * arrow key press. on_create collects the names once, and values are then looked up through
 * save_key_path whenever they are drawn or changed, so the rows hold no pointers into the map.
 * Drawing and hit testing use the same row geometry, shifted by the wheel. Edits go straight into
 * the live map in game_globals, and S calls save_setting.
 */
#include "devtools/map_bool_save_editor.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/save_map.h"
#include "core/utils.h"
#include "core/view.h"
#include "devtools/debug_text.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"

#include <cmath>

// For "body.level" the first pass finds "body" and cuts the path down to "level"; the second finds
// no further dot and returns that value, or null if the key is missing. A path that leads on
// through something other than a map ends in the null after the loop. The pointer leads into the
// save itself, so writing through it changes the save.
rt::Value* save_key_path(rt::Value& save, std::string_view path) {
    rt::Value* v = &save;
    while (v && v->is_map()) {
        const std::size_t dot = path.find('.');
        v = v->as_map().find(path.substr(0, dot));
        if (dot == std::string_view::npos) return v;
        path.remove_prefix(dot + 1);
    }
    return nullptr;
}

void save_editing_room_init(rt::Game& game) {
    setup_view(game);
    const game_globals& g = globals_of(game);
    game.create<map_bool_save_editor>(g.view_delta_w + 150, g.view_delta_h + 50, -50);
}

void map_bool_save_editor::declare_fields(rt::Fields<map_bool_save_editor>& f) {
    f.add("select_list_n", &map_bool_save_editor::select_list_n);
    f.add("shift_y_all", &map_bool_save_editor::shift_y_all);
}

void map_bool_save_editor::on_create() {
    mt_global = true;
    const rt::ValueMap* save = globals_of(game()).gameProgress.map_ptr();
    if (!save) return;
    // Numbers only, taken once: the nested parts are edited through their own numbers
    // ("body.level"), which come after the map's own keys.
    std::vector<std::string> nested;
    // Goes one level deep: numbers directly inside a part are listed, but a map within a part is
    // not opened.
    for (const auto& [key, value] : *save) {
        if (value.is_number()) list_names.push_back(key);
        else if (const rt::ValueMap* part = value.map_ptr())
            for (const auto& [k, v] : *part)
                if (v.is_number()) nested.push_back(key + "." + k);
    }
    list_names.insert(list_names.end(), nested.begin(), nested.end());
}

int map_bool_save_editor::row_at(double px, double py) const {
    for (std::size_t i = 0; i < list_names.size(); ++i) {
        const double cy = y + shift_y_all + rectangle_h * static_cast<double>(i);
        // Rows are centred on cy, so with a height of 30 row 0 reaches 15 above and below its
        // centre. Edges count as inside, and on an edge shared by two rows the upper one wins,
        // being tested first. on_draw must keep the same formula, or presses would select a
        // different row from the one seen.
        if (std::abs(px - x) <= rectangle_w / 2 && std::abs(py - cy) <= rectangle_h / 2) return static_cast<int>(i);
    }
    return -1;
}

void map_bool_save_editor::on_touch_global_press() {
    // Room coordinates: the editor is not a GUI object.
    select_list_n = row_at(mt_mouse_x, mt_mouse_y);
}

void map_bool_save_editor::on_step() {
    // Two wheel steps move the list by 30, the height of one row.
    if (const rt::Input* in = game().service<rt::Input>()) shift_y_all += 15 * in->wheel();
}

void map_bool_save_editor::on_key_press(int key) {
    rt::Game& G = game();
    if (key == 'S') {
        save_setting(G);
        return;
    }
    // The selection is -1 when the last press missed the rows, so it is checked before it serves
    // as an index.
    if ((key != rt::vk::left && key != rt::vk::right) || select_list_n < 0 ||
        select_list_n >= static_cast<double>(list_names.size()))
        return;
    rt::Value* v = save_key_path(globals_of(G).gameProgress, list_names[static_cast<std::size_t>(select_list_n)]);
    // No limits: any numeric key can go anywhere, negative values included.
    if (v && v->is_number()) *v = v->num() + (key == rt::vk::right ? 1 : -1);
}

void map_bool_save_editor::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    rt::Value& save = globals_of(G).gameProgress;
    for (std::size_t i = 0; i < list_names.size(); ++i) {
        const double cy = y + shift_y_all + rectangle_h * static_cast<double>(i);
        const double x1 = x - rectangle_w / 2, y1 = cy - rectangle_h / 2;
        if (static_cast<double>(i) == select_list_n)
            r->draw_rectangle(x1, y1, x1 + rectangle_w, y1 + rectangle_h, 0xFFFFFF, 0.3, false);
        r->draw_rectangle(x1, y1, x1 + rectangle_w, y1 + rectangle_h, 0xFFFFFF, 1, true);
        // A key that has left the map since the room opened still has its row and shows "?".
        const rt::Value* v = save_key_path(save, list_names[i]);
        draw_debug_text(G, x, cy, list_names[i] + " = " + (v ? remove_parentheses(*v) : std::string("?")), 0.8, 0xFFFFFF);
    }
}
