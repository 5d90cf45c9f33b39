/*
 * Runs a room where car panels or gun muzzle points are adjusted by hand and logged as table text.
 * assembly_room_init creates one of two editors. The configurator builds a panel object for each
 * body row except the frame, keeps references in list_details and changes the selected one; the
 * panels read the mode back through their owner, draw themselves and log their own rows. The
 * muzzle editor works on its own copy of the tower table. Edits live in these objects alone, so
 * values not logged are gone when the room ends.
 */
#include "devtools/configurator_controller.h"

#include "combat/box_guns_part.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "core/view.h"
#include "devtools/debug_text.h"
#include "garage/car_tables.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"

#include <algorithm>

namespace {

constexpr int yellow = 65535, grey = 8421504;

bool in_box(double px, double py, double cx, double cy, double w, double h) {
    return px >= cx - w / 2 && px <= cx + w / 2 && py >= cy - h / 2 && py <= cy + h / 2;
}

void draw_panel(rt::Instance& p, int colour, double alpha) {
    if (rt::Renderer* r = renderer_of(p.game()); r && p.sprite_index >= 0)
        r->draw_sprite({p.sprite_index, 0, p.x, p.y, 1, 1, 0, colour, alpha});
}

}  // namespace

// Shift is read once, on entry, so the choice of editor holds for the whole visit; with no input
// service the configurator opens.
void assembly_room_init(rt::Game& game) {
    setup_view(game);
    const rt::Input* in = game.service<rt::Input>();
    if (in && in->key_down(rt::vk::shift)) game.create<parts_point_set>(512, 287.5, 0);
    else game.create<configurator_controller>(512, 287.5, 0);
}

const std::vector<std::string>& configurator_controller::btns() {
    static const std::vector<std::string> b{"back", "center", "front", "static"};
    return b;
}

const std::vector<std::string>& configurator_controller::btns2() {
    static const std::vector<std::string> b{"gun", "front_bumper", "wheel_back", "hood", "trunk", "door", "wheel_front"};
    return b;
}

// Anything outside 0..3 is yellow, which covers the -1 of a panel that has no region yet.
int configurator_controller::region_colour(int region) {
    static const int colours[] = {32768, 16711935, 255, 16711680};
    return region >= 0 && region < 4 ? colours[region] : yellow;
}

void configurator_controller::declare_fields(rt::Fields<configurator_controller>& f) {
    f.add("car_selected", &configurator_controller::car_selected);
    f.add("lvl_car", &configurator_controller::lvl_car);
    f.add("num_selected_detail", &configurator_controller::num_selected_detail);
    f.add("configurator_type_is_standard_parts", &configurator_controller::configurator_type_is_standard_parts);
}

void configurator_controller::on_create() {
    mt_global = true;
    // Starts a timer that re-arms itself and writes a divider line to the log every 30 frames,
    // which sets apart groups of rows logged at different times.
    set_timer(0, 30);
    user_event(0);
}

void configurator_controller::on_timer(int n) {
    if (n != 0) return;
    sd(game(), "==========");
    set_timer(0, 30);
}

void configurator_controller::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    G.each<part_car_armor_preview>([](part_car_armor_preview& p) { p.destroy(); });
    G.each<part_car_config>([](part_car_config& p) { p.destroy(); });
    list_details.clear();
    const int car = static_cast<int>(car_selected);
    const std::vector<plate_row> plates = get_update_parts_with_lvl(G, static_cast<int>(lvl_car), car);
    const std::vector<region_row> regions = get_type_positions_car_details(G, car);
    const car_table* table = car_table_of(G, car);
    const std::vector<body_row> body = body_car_with_lvl(G, car);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const body_row& row = body[i];
        // The frame gets no panel, so it cannot be selected or given a region. Its index is still
        // used up, which leaves a gap of one in the depths.
        if (table && row.sprite == table->frame) continue;
        // Each later row lies one depth nearer the viewer, so the table order is the stacking
        // order.
        part_car_config* p = G.create<part_car_config>(x + row.x, y + row.y, depth - static_cast<double>(i));
        p->sprite_name = row.sprite;
        p->sprite_index = sprite_named(G, row.sprite);
        p->owner = rt::Ref<configurator_controller>(this);
        auto reg = std::find_if(regions.begin(), regions.end(), [&](const region_row& r) { return r.sprite == row.sprite; });
        if (reg != regions.end()) {
            p->position_in_car = reg->region;
            p->health_precent = reg->factor;
        }
        for (const plate_row& plate : plates) {
            if (plate.panel != row.sprite) continue;
            // Plate offsets are taken relative to the panel's own place. For this one door sprite
            // they are mirrored: a plate at 110, 40 on a panel at 100, 50 is shifted by +10, -10
            // elsewhere but by -10, +10 here.
            const double sign = row.sprite == "spr_car_3_door_front1" ? -1 : 1;
            const double rx = sign * (plate.x - row.x), ry = sign * (plate.y - row.y);
            part_car_armor_preview* a = G.create<part_car_armor_preview>(p->x + rx, p->y + ry, p->depth - 1);
            a->sprite_index = sprite_named(G, plate.plate);
            a->image_alpha = 0.5;
        }
        list_details.emplace_back(p);
    }
    select(0);
}

// Clamping makes a step past either end stay on the last panel there instead of wrapping. The old
// panel's tint is reset before the new one is set, so reselecting the same panel leaves it yellow.
void configurator_controller::select(int n) {
    if (list_details.empty()) return;
    n = std::clamp(n, 0, static_cast<int>(list_details.size()) - 1);
    if (part_car_config* old = selected_detail.get()) old->tint = 0xFFFFFF;
    num_selected_detail = n;
    selected_detail = list_details[static_cast<std::size_t>(n)];
    if (part_car_config* now = selected_detail.get()) now->tint = yellow;
}

void configurator_controller::on_touch_global_press() {
    part_car_config* p = selected_detail.get();
    if (!p) return;
    const game_globals& g = globals_of(game());
    const double left = g.cam0_x, top = g.cam0_y;
    const bool regions = configurator_type_is_standard_parts == 0;
    const std::size_t n = regions ? btns().size() : btns2().size();
    // The buttons are 160 by 40 and touch each other; a press on a shared edge goes to the upper
    // one, as the search stops at the first hit.
    for (std::size_t i = 0; i < n; ++i)
        if (in_box(mt_mouse_x, mt_mouse_y, left + 80, top + 80 + 40 * static_cast<double>(i), 160, 40)) {
            (regions ? p->position_in_car : p->position_indicator_in_car) = static_cast<double>(i);
            return;
        }
    const double bar_x = left + 80, bar_y = top + 80 + 160;
    // The bar works in region mode alone. It starts at top + 240, below the four region buttons,
    // which end at top + 220; the seven indicator buttons reach down to top + 340 and would
    // overlap it. Its bottom is 0 and its top is 1: a press 50 below the top gives (200 - 50) /
    // 200 = 0.75.
    if (regions && mt_mouse_x >= bar_x && mt_mouse_x <= bar_x + 80 && mt_mouse_y >= bar_y && mt_mouse_y <= bar_y + 200)
        p->health_precent = (bar_y + 200 - mt_mouse_y) / 200;
}

void configurator_controller::on_key_press(int key) {
    namespace vk = rt::vk;
    if (key == vk::left || key == vk::right) {
        // A new car starts again from the tables: every assignment so far is dropped.
        car_selected = std::clamp(car_selected + (key == vk::right ? 1 : -1), 1.0, 4.0);
        user_event(0);
    } else if (key == 'A' || key == 'D') {
        select(static_cast<int>(num_selected_detail) + (key == 'D' ? 1 : -1));
    } else if (key >= vk::numpad0 + 1 && key <= vk::numpad0 + 3) {
        // Numpad 1 to 3 give regions 0 to 2, in either mode; region 3 is set with its button.
        if (part_car_config* p = selected_detail.get()) p->position_in_car = key - vk::numpad0 - 1;
    } else if (key == 'P') {
        configurator_type_is_standard_parts = configurator_type_is_standard_parts == 0 ? 1 : 0;
    }
}

void configurator_controller::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    const part_car_config* p = selected_detail.get();
    if (!r) return;
    const game_globals& g = globals_of(G);
    const double left = g.cam0_x, top = g.cam0_y;
    const bool regions = configurator_type_is_standard_parts == 0;
    const std::vector<std::string>& names = regions ? btns() : btns2();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double cx = left + 80, cy = top + 80 + 40 * static_cast<double>(i);
        const int idx = static_cast<int>(i);
        const bool set = p && (regions ? p->position_in_car : p->position_indicator_in_car) == idx;
        r->draw_rectangle(cx - 80, cy - 20, cx + 80, cy + 20, regions ? region_colour(idx) : grey, 1, !set);
        draw_debug_text(G, cx, cy, names[i], 1, 0xFFFFFF);
    }
    if (!regions || !p) return;
    const double bar_x = left + 80, bar_y = top + 80 + 160;
    draw_debug_text(G, bar_x - 40, bar_y, remove_parentheses(rt::Value(p->health_precent)), 0.8, 0xFFFFFF);
    r->draw_rectangle(bar_x, bar_y, bar_x + 80, bar_y + 200, 0xFFFFFF, 1, true);
    // Filled from the bottom up: a factor of 0.75 starts the fill 50 below the top, matching what
    // a press there sets.
    r->draw_rectangle(bar_x, bar_y + 200 * (1 - p->health_precent), bar_x + 80, bar_y + 200, 255, 1, false);
}

// The selected panel is drawn a second time, after the normal drawing, so that panels in front of
// it do not hide it.
void configurator_controller::on_draw_end() {
    part_car_config* p = selected_detail.get();
    if (!p) return;
    if (configurator_type_is_standard_parts == 0) draw_panel(*p, region_colour(static_cast<int>(p->position_in_car)), 1);
    else draw_panel(*p, yellow, 1);
    if (configurator_type_is_standard_parts == 0) return;
    // Panels still at -1 get no label; any other value is used as an index into btns2 and so must
    // stay within 0..6.
    for (const auto& ref : list_details)
        if (const part_car_config* q = ref.get(); q && q->position_indicator_in_car >= 0)
            draw_debug_text(game(), q->x, q->y, btns2()[static_cast<std::size_t>(q->position_indicator_in_car)], 0.8,
                            0xFFFFFF);
}

void part_car_config::declare_fields(rt::Fields<part_car_config>& f) {
    f.add("position_in_car", &part_car_config::position_in_car);
    f.add("position_indicator_in_car", &part_car_config::position_indicator_in_car);
    f.add("health_precent", &part_car_config::health_precent);
    f.add("draw_changed_sprites", &part_car_config::draw_changed_sprites);
}

// The row's shape follows the controller's current mode: name and indicator region, or name,
// region and factor. The closing comma lets rows be pasted one after another.
std::string part_car_config::table_row() const {
    const configurator_controller* c = owner.get();
    rt::ValueList row{sprite_name};
    if (c && c->configurator_type_is_standard_parts != 0) row.emplace_back(position_indicator_in_car);
    else {
        row.emplace_back(position_in_car);
        row.emplace_back(health_precent);
    }
    return remove_parentheses(rt::Value(std::move(row))) + ",";
}

// The panels handle the key themselves, so one press of Up logs the whole car and Down toggles all
// panels together.
void part_car_config::on_key_press(int key) {
    if (key == rt::vk::up) sd(game(), table_row());
    else if (key == rt::vk::down) draw_changed_sprites = draw_changed_sprites == 0 ? 1 : 0;
}

void part_car_config::on_draw() {
    const configurator_controller* c = owner.get();
    if (c && c->configurator_type_is_standard_parts != 0) {
        draw_panel(*this, tint, 0.6);
        return;
    }
    // Panels without a region stay visible in their tint; those with one can be hidden with Down,
    // which leaves in view what is still to be assigned.
    if (position_in_car < 0) draw_panel(*this, tint, 1);
    else if (draw_changed_sprites != 0) draw_panel(*this, configurator_controller::region_colour(static_cast<int>(position_in_car)), 1);
}

void parts_point_set::declare_fields(rt::Fields<parts_point_set>& f) {
    f.add("now_selected_n", &parts_point_set::now_selected_n);
}

std::string parts_point_set::table_line(const row& r) {
    return "case " + r.sprite + ": part_gun_pos = [" + rt::Value::number_text(r.x) + ", " +
           rt::Value::number_text(r.y) + "]; break;";
}

void parts_point_set::on_create() {
    mt_global = true;
    for (const tower_muzzle_row& r : tower_muzzle_rows()) arr_data.push_back({r.sprite, r.x, r.y});
}

void parts_point_set::on_touch_global_press() {
    row& r = arr_data[static_cast<std::size_t>(now_selected_n)];
    // Stored relative to the point where the sprite is drawn: with the editor at 512, 287.5, a
    // press at 552, 277.5 gives 40, -10.
    r.x = mt_mouse_x - x;
    r.y = mt_mouse_y - y;
}

void parts_point_set::on_key_press(int key) {
    namespace vk = rt::vk;
    if (key == vk::left || key == vk::right)
        now_selected_n = std::clamp(now_selected_n + (key == vk::right ? 1 : -1), 0.0,
                                    static_cast<double>(arr_data.size()) - 1);
    else if (key == 'D')
        for (const row& r : arr_data) sd(game(), table_line(r));
}

void parts_point_set::on_draw() {
    rt::Renderer* r = renderer_of(game());
    if (!r) return;
    const row& shown = arr_data[static_cast<std::size_t>(now_selected_n)];
    if (const int spr = sprite_named(game(), shown.sprite); spr >= 0)
        r->draw_sprite({spr, 0, x, y, 1, 1, 0, 0xFFFFFF, 1});
    r->draw_circle(x + shown.x, y + shown.y, 3, 0xFFFFFF, 1, false);
    r->draw_line(x, y, x + shown.x, y + shown.y, 1, 0xFFFFFF, 1);
}
