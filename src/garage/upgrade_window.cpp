/*
 * Builds and runs the upgrade window: its texts, bars and buttons, and the counting animation
 * after a purchase. init_window must follow creation; it takes the contents worked out from the
 * save before the step and turns them into captions and counters kept in list_instances_destroy. A
 * bought or free step calls the panel's release_handler and then start_success, whose tween raises
 * success_progress_add. on_step and on_gui_draw read that value to move numbers and bars, and the
 * window closes itself afterwards. on_destroy takes the listed parts with it.
 */
#include "garage/upgrade_window.h"

#include "garage/frame_upgrade.h"
#include "garage/upgrade_ads_button.h"
#include "garage/upgrade_model.h"

#include "core/balance_record.h"
#include "core/button_sounds.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/money_draw.h"
#include "core/mt_pool.h"
#include "core/sound_manager.h"
#include "core/text_drawer.h"
#include "core/tween_manager.h"
#include "localisation/game_texts.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// Red goes into the low byte and blue into the third: rgb(0, 128, 0) is 128 * 256 = 32768.
constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int outline_blue = rgb(24, 27, 72);
// Room of the window picture's boxes: the lower box above the buttons, centred on the
// description; the upper left box right of the tier line's start.
constexpr double description_room = 82, description_width = 755;
constexpr double tier_room = 138;

// Value and fill grow evenly with the state index n, so the gain of one step is simply the slope.
// Engine power at n = 3 has the value 16 + 4 * 3 = 28 with a gain of 4, and the fill 0.2 + 0.047 *
// 3 = 0.341. At n = 17 its fill is 0.999, almost the whole frame.
window_bar linear_bar(const char* label, double n, double f0, double fk, double v0, double vk) {
    return {label, f0 + fk * n, fk, v0 + vk * n, vk, false};
}

// A gun's column: rising, or the falling reload time.
window_bar gun_bar(const char* label, const std::vector<std::vector<double>>& rows, int level, std::size_t col,
                   bool falling) {
    window_bar b;
    b.label = label;
    // A missing row or a row too short for the column reads as 0 instead of past its end.
    auto cell = [&](std::size_t r) { return r < rows.size() && col < rows[r].size() ? rows[r][col] : 0.0; };
    if (rows.empty()) return b;
    const auto lv = static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(rows.size()) - 1));
    // The next row stops at the last one, so the gain there is 0.
    const double cur = cell(lv), nxt = cell(std::min(lv + 1, rows.size() - 1));
    const double top = cell(rows.size() - 1), low = cell(0);
    b.value = cur;
    b.falling = falling;
    if (!falling) {
        b.shown_gain = nxt - cur;
        // Fill and gain are shares of the last row's value: 20 now, 25 next and 50 at the top give
        // 0.4 and 0.1.
        b.fill = top != 0 ? cur / top : 0;
        b.gain = top != 0 ? (nxt - cur) / top : 0;
    } else {
        // Counted over as nxt - cur, which keeps its own minus sign.
        b.shown_gain = nxt - cur;
        // The bar fills as the time falls from the first row to the last: between 2 and 1, a
        // current 1.5 gives 0.5 + 0.06 = 0.56. The added 0.06 leaves a sliver at the first level,
        // where a fill of 0 would make draw_bar skip the bar altogether.
        b.fill = low != top ? (low - cur) / (low - top) + 0.06 : 0.06;
        b.gain = low != 0 ? (cur - nxt) / low : 0;
    }
    return b;
}

// The leading plus marks a feature that the next step brings. init_window takes it off to look up
// the text and writes it in front of the result.
std::string plus(const char* key) { return std::string("+") + key; }

}  // namespace

// Needs no window, only the save and the balance tables. It describes the state before the step,
// so ask for it before release_handler applies one. "armor" and "body" read the same sub-map and
// share the protection bar; they differ in description, tier and the line about a new body.
window_contents upgrade_window_contents(const rt::Value& save, std::string_view part, const car_upgrade_config& cfg) {
    window_contents c;
    const double n = get_level_detail(save, part);
    const int level = save_int(save, part == "armor" ? "body" : part, "level");
    const int inter = save_int(save, part, "intermediate");
    if (part == "engine" || part == "nitro" || part == "wheels") c.tier = level + 1;
    if (part == "engine") {
        c.description = "engine_upgrade";
        c.bar1 = linear_bar("power", n, 0.2, 0.047, 16, 4);
        c.bar2 = linear_bar("acceleration", n, 0.4, 0.035, 32, 3);
    } else if (part == "nitro") {
        c.description = "nitro_upgrade";
        c.bar1 = linear_bar("nitro_value", n, 0.1, 0.052, 30, 6);
        c.bar2 = linear_bar("nitro_power", n, 0.3, 0.041, 16, 7);
    } else if (part == "wheels") {
        c.bar1 = linear_bar("road_grip", n, 0.1, 0.052, 30, 6);
        // At intermediate 5 the next step raises the level, so the description moves on to the
        // coming wheels and their jump appears with a plus. Wheels fill bar1 only, which leaves
        // the second bar's place free for feature1.
        if (level == 0) {
            c.description = inter >= 5 ? "wheels_upgrade_2" : "wheels_upgrade_1";
            if (inter >= 5) c.feature1 = plus("double_jump");
        } else if (level == 1) {
            c.description = inter >= 5 ? "wheels_upgrade_3" : "wheels_upgrade_2";
            c.feature1 = "double_jump";
            if (inter >= 5) c.feature2 = plus("triple_jump");
        } else {
            c.description = "wheels_upgrade_4";
            c.feature1 = "triple_jump";
        }
    } else if (part == "gun") {
        const int number = save_int(save, "gun", "number");
        c.tier = number + 1;
        const char* next[] = {"weapon_upgrade_2", "weapon_upgrade_3", "weapon_upgrade_3"};
        const char* now[] = {"weapon_upgrade_1", "weapon_upgrade_2", "weapon_upgrade_3"};
        // k keeps a number outside 0..2 within the arrays. At level 5 the next step changes the
        // gun, so number 0 is then described by "weapon_upgrade_2", and the centre line takes the
        // place of both bars.
        const int k = std::clamp(number, 0, 2);
        c.description = level >= 5 && number < 2 ? next[k] : now[k];
        if (level >= 5) {
            c.centre = "new_weapon";
        } else if (k == 0) {
            c.bar1 = gun_bar("bullets_in_magazine", cfg.guns.machine_gun, level, 1, false);
            c.bar2 = gun_bar("reload_caption", cfg.guns.machine_gun, level, 3, true);
        } else if (k == 1) {
            c.bar1 = gun_bar("rocket_reserve", cfg.guns.rocket_gun, level, 3, false);
            c.bar2 = gun_bar("rocket_per_shoot", cfg.guns.rocket_gun, level, 4, false);
        } else {
            c.bar1 = gun_bar("energy_reserve", cfg.guns.electro_gun, level, 0, false);
            c.bar2 = gun_bar("max_targets_attack", cfg.guns.electro_gun, level, 1, false);
        }
    } else {
        const int number = save_int(save, "body", "number");
        c.bar1 = linear_bar("protection", n, 0.15, 0.044, 15, 11);
        if (part == "body") {
            const char* keys[] = {"body_upgrade_1", "body_upgrade_2", "body_upgrade_3"};
            c.description = keys[std::clamp(number, 1, 3) - 1];
            c.tier = number + 1;
            (number == 1 ? c.feature1 : c.feature2) = "new_body_upgrade";
        } else {
            c.description = "upgrade_armor_1";
            c.tier = level + 1;
        }
        // The shield is announced with a plus at the end of body 2 and listed plainly from body 3
        // on. It takes feature1, which is why the new body line above uses feature2 for every body
        // but the first.
        if (number >= 3) c.feature1 = "energy_shield";
        else if (number == 2 && level >= 5) c.feature1 = plus("energy_shield");
    }
    return c;
}

// --- the window ------------------------------------------------------------------------------

void upgrade_window_bg::declare_fields(rt::Fields<upgrade_window_bg>& f) {
    f.add("frame_upgrade_window_id", &upgrade_window_bg::frame_upgrade_window_id);
    f.add("first_progress", &upgrade_window_bg::first_progress);
    f.add("first_add_progress", &upgrade_window_bg::first_add_progress);
    f.add("second_progress", &upgrade_window_bg::second_progress);
    f.add("second_add_progress", &upgrade_window_bg::second_add_progress);
    f.add("success_progress_add", &upgrade_window_bg::success_progress_add);
    f.add("part", &upgrade_window_bg::part);
    f.add("price", &upgrade_window_bg::price);
}

void upgrade_window_bg::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_upgrade_full_frame");
    // The window stands in its own list, so loops that destroy or register the parts must skip
    // this.
    list_instances_destroy.emplace_back(this);
}

// Returns one hidden caption fitted to the description box; the caller must keep it and later
// destroy it. A drawer is created before any fitting because renders_by_system, asked of an
// instance, decides which of the two fitting ways applies.
text_drawer* upgrade_description_caption(rt::Game& G, const std::string& text, bool nitro, double x, double y,
                                         double depth) {
    auto make = [&] { return G.create<text_drawer>(x, y, depth); };
    text_drawer* t = make();
    const bool system = t->renders_by_system(globals_of(G).local);
    // The fitting lets a bitmap text run half a line taller than its box: its box is that much lower.
    double box_h = nitro ? 50 : 82;
    // That is 82 - 28.5 = 53.5 at most, so the nitro box of 50 is left as it is.
    if (!system) box_h = std::min(box_h, description_room - 57 * 0.5);
    const text_fit fit = calculate_scale_and_maxW_text(G, text, 57, description_width, box_h);
    auto fill = [&](text_drawer& d, double wrap) {
        d.static_text = text;
        d.set_manual_params = 1;
        d.scale_draw_text = fit.scale;
        d.max_width = wrap;
        d.separation = 57;
        d.outline_width = 6;
        d.color_outline = outline_blue;
        d.visible = false;
        d.init_text();
    };
    fill(*t, system ? std::clamp(fit.wrap_width, 150.0, 720.0) : fit.wrap_width);
    if (!system) return t;
    // The system renderer wraps but does not scale, and the wrap above is measured in the bitmap
    // font. A text taller than the room is drawn smaller; of a few wraps, the one that leaves
    // it largest.
    auto shown = [](const text_drawer& d) {
        // The surface's border is not text, so it is taken off before comparing. Text 164 px high
        // gives 82 / 164 = 0.5, and the 1.0 keeps short texts from being enlarged.
        return std::min({1.0, description_room / (d.surface_height - d.surface_border),
                         description_width / (d.surface_width - d.surface_border)});
    };
    // A wider wrap saves lines but can run past description_width, so each candidate is built and
    // compared. After the swap, wider points at the loser, and destroying it leaves a single
    // drawer alive. Once the text fits at full size, or when the wrap would not be wider than the
    // current one, no trial is made.
    for (const double wrap : {720.0, 960.0, 1200.0}) {
        if (shown(*t) >= 1 || wrap <= t->max_width) continue;
        text_drawer* wider = make();
        fill(*wider, wrap);
        if (shown(*wider) > shown(*t)) std::swap(t, wider);
        wider->destroy();
    }
    t->scale = shown(*t);
    return t;
}

// Makes a caption at an offset from the window's start point and enters it in
// list_instances_destroy, so it goes when the window goes. It is kept invisible because
// on_gui_draw draws it by hand, above the window's picture. A fit of 0 or less leaves the drawer's
// own max_width_value in force.
text_drawer* upgrade_window_bg::caption(double dx, double dy, const std::string& text, double height, double fit,
                                        int halign, bool digits) {
    rt::Game& G = game();
    text_drawer* t = G.create<text_drawer>(xstart + dx, ystart + dy, depth - 5);
    t->static_text = text;
    t->symbol_height = height;
    t->halign = halign;
    t->max_width = 800;
    if (fit > 0) t->max_width_value = fit;
    t->color_outline = outline_blue;
    if (digits) {
        t->only_draw_text = 1;
        t->outline_width = 5;
    }
    t->visible = false;
    t->init_text();
    list_instances_destroy.emplace_back(t);
    return t;
}

// Call it once per window: every part is appended to the list, so a second call would lay another
// set over the first. The panel is held by a Ref, and later uses check whether it still exists.
void upgrade_window_bg::init_window(const std::string& part_type, double step_price, frame_upgrade& panel) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    part = part_type;
    price = step_price;
    frame_upgrade_window_id = rt::Ref<frame_upgrade>(&panel);
    const double money = g.gameProgress.get("money").num(0);

    auto* buy = G.create<upgrade_window_button_buy>(xstart - 150, ystart + 161, depth - 5);
    buy->window = rt::Ref<upgrade_window_bg>(this);
    // Money equal to the price is enough, but the panel's prices_ok must be set as well. The
    // button's picture, its coin and its answer to a tap all follow from this flag.
    buy->available = step_price <= money && panel.prices_ok > 0.5 ? 1 : 0;
    list_instances_destroy.emplace_back(buy);
    {
        text_drawer* t = G.create<text_drawer>(buy->x, buy->y, depth - 10);
        t->static_text = string_format_commas(money_text(step_price));
        t->only_draw_text = 1;
        t->outline_width = 5;
        t->color_outline = outline_blue;
        t->symbol_height = 37;
        t->max_width = 250;
        t->max_width_value = 150;
        t->visible = false;
        t->init_text();
        list_instances_destroy.emplace_back(t);
        buy->text_id = rt::Ref<text_drawer>(t);
        double c = 40;
        if (rt::Renderer* r = renderer_of(G))
            if (const rt::Sprite* s = r->sprites().get(sprite_named(G, buy->available > 0.5 ? "spr_coins_icon" : "spr_coins_icon_2")))
                c = s->width;
        // Price and coin are centred as one group of width w + c. With w = 100 and c = 40 the
        // text's centre goes 20 px left of the button's and the coin's 50 px right, so the text
        // spans -70 to 30 and the coin 30 to 70. If the coin sprite cannot be read, c stays 40.
        const double w = t->surface_width - t->surface_border / 2;
        t->x = buy->x - (w + c) / 2 + w / 2;
        buy->shift_x_draw_coin = (w + c) / 2 - c / 2;
    }

    auto* ads = G.create<upgrade_window_button_buy_by_ads>(xstart + 158, ystart + 167, depth - 5);
    ads->window = rt::Ref<upgrade_window_bg>(this);
    list_instances_destroy.emplace_back(ads);
    {
        text_drawer* t = G.create<text_drawer>(ads->x, ads->y - 25, depth - 10);
        t->static_text = get_text(G, "free_caption");
        t->outline_width = 5;
        t->color_outline = outline_blue;
        t->symbol_height = 32;
        t->max_width = 190;
        t->max_width_value = 180;
        t->visible = false;
        t->init_text();
        list_instances_destroy.emplace_back(t);
        ads->text_id = rt::Ref<text_drawer>(t);
    }

    auto* close_btn = G.create<upgrade_window_button_close>(xstart + 401, ystart - 234, depth - 5);
    close_btn->window = rt::Ref<upgrade_window_bg>(this);
    list_instances_destroy.emplace_back(close_btn);

    // Kept in a field because count_over needs the figures from before the step, after the save
    // has moved on.
    contents = upgrade_window_contents(g.gameProgress, part_type, g.struct_car_upgrade_config);
    std::string text = get_text(G, contents.description);
    // A '#' in the texts is a forced line break. For Arabic and Persian it becomes a space, so
    // their lines break by wrapping alone.
    const bool rtl = g.local == "ar" || g.local == "fa";
    for (char& ch : text)
        if (ch == '#') ch = rtl ? ' ' : '\n';
    list_instances_destroy.emplace_back(
        upgrade_description_caption(G, text, contents.description == "nitro_upgrade", xstart + 4, ystart + 61, depth - 5));
    {
        // Narrowed to three quarters, and no wider than the upper left box leaves beside the arrow.
        text_drawer* t = caption(-227, -157, get_text(G, "level_upgrade") + " " + rt::Value::number_text(contents.tier),
                                 33, tier_room / 0.75, 0);
        // The fit allowed 138 / 0.75 = 184 px, which this brings down to the 138 px of tier_room.
        t->scale_w = 0.75;
        t->outline_width = 5;
    }
    auto feature = [&](const std::string& key) { return key.empty() ? std::string() : key[0] == '+' ? "+" + get_text(G, key.substr(1)) : get_text(G, key); };
    const double fit = 365 / 0.9;
    if (!contents.bar1.label.empty()) caption(12, -159, get_text(G, contents.bar1.label), 25, fit, 0);
    if (!contents.bar2.label.empty()) caption(12, -64, get_text(G, contents.bar2.label), 25, fit, 0);
    // This is the same place as bar2's label. upgrade_window_contents gives a part either a second
    // bar or features, so the two do not overlap; keep that when adding a part.
    if (!contents.feature1.empty()) caption(12, -64, feature(contents.feature1), 25, fit, 0);
    if (!contents.feature2.empty()) caption(12, -21, feature(contents.feature2), 25, fit, 0);
    if (!contents.centre.empty()) caption(184, -90, get_text(G, contents.centre), 25, fit, 1);

    first_progress = contents.bar1.fill;
    first_add_progress = contents.bar1.gain;
    second_progress = contents.bar2.fill;
    second_add_progress = contents.bar2.gain;
    const window_bar* bars[] = {&contents.bar1, &contents.bar2};
    const double rows[] = {-125, -32};
    // Bar i keeps its value at index i * 2 and its gain at i * 2 + 1, in counters and
    // counter_shown alike. counter_shown starts with the rounded figures on screen, so count_over
    // leaves a text alone until its number changes.
    for (int i = 0; i < 2; ++i) {
        const window_bar& b = *bars[i];
        if (b.label.empty()) continue;
        counters[i * 2] = rt::Ref<text_drawer>(caption(12, rows[i], rt::Value::number_text(std::round(b.value)), 25, 0, 0, true));
        const double gain = std::round(b.shown_gain);
        // A falling bar has a negative gain, so it is negated behind the written minus: -2 shows
        // as "-2", not "--2".
        const std::string gain_text = b.falling ? "-" + rt::Value::number_text(-gain) : "+" + rt::Value::number_text(gain);
        text_drawer* t = caption(160, rows[i], gain_text, 25, 0, 2, true);
        t->color_text = rgb(15, 216, 0);
        // caption() has already run init_text, so the text is built again with the new colour.
        t->init_text();
        counters[i * 2 + 1] = rt::Ref<text_drawer>(t);
        counter_shown[i * 2] = std::round(b.value);
        counter_shown[i * 2 + 1] = gain;
    }
    // This comes last because parts created after the loop would not be registered. on_destroy and
    // on_room_end empty list_only_pressed again.
    for (rt::Ref<>& r : list_instances_destroy)
        if (rt::Instance* i = r.get(); i && i != this) only_pressed_add(G, *i);
}

// Call it after the panel has taken the step. success_progress_add rises to 1 over the given
// seconds, and close() follows 0.3 seconds later. The callback holds a Ref instead of this, since
// the window can be destroyed before the tween ends. The pool is switched off for this run and on
// again in on_destroy.
void upgrade_window_bg::start_success(double seconds) {
    if (mtPool* pool = game().first<mtPool>()) pool->enable = false;
    create_tween(*this, "success_progress_add", 1, seconds, nullptr, [ref = rt::Ref<upgrade_window_bg>(this)] {
        if (upgrade_window_bg* w = ref.get()) create_task(*w, 0.3, [](upgrade_window_bg& me) { me.close(); });
    });
}

// Moves the gain over into the value as p goes from 0 to 1: 16 with +4 reads 18 with +2 at p =
// 0.5, and 20 with +0 at the end. Each text is rebuilt only when its rounded number differs from
// the one shown, which spares init_text on most steps.
void upgrade_window_bg::count_over() {
    const window_bar* bars[] = {&contents.bar1, &contents.bar2};
    const double p = success_progress_add;
    for (int i = 0; i < 2; ++i) {
        const window_bar& b = *bars[i];
        if (b.label.empty()) continue;
        const double value = std::round(b.value + b.shown_gain * p);
        const double gain = std::round(b.shown_gain * (1 - p));
        if (text_drawer* t = counters[i * 2].get(); t && value != counter_shown[i * 2]) {
            counter_shown[i * 2] = value;
            t->static_text = rt::Value::number_text(value);
            t->init_text();
        }
        if (text_drawer* t = counters[i * 2 + 1].get(); t && gain != counter_shown[i * 2 + 1]) {
            counter_shown[i * 2 + 1] = gain;
            // Only the second bar can be a falling one, the gun's reload time, and its negative
            // gain brings its own minus sign.
            t->static_text = (i == 0 || gain >= 0 ? "+" : "") + rt::Value::number_text(gain);
            t->init_text();
        }
    }
}

void upgrade_window_bg::on_step() {
    Super::on_step();
    if (success_progress_add > 0) count_over();
}

void upgrade_window_bg::close() {
    // A repeated call ends here, so destroy() is asked for once.
    if (closing > 0.5) return;
    closing = 1;
    destroy();
}

// Besides removing the parts, this undoes what the window changed outside itself:
// list_only_pressed is emptied and the pool, which start_success switched off, works again. The
// list holds Refs, so parts that are already gone are skipped.
void upgrade_window_bg::on_destroy() {
    rt::Game& G = game();
    for (rt::Ref<>& r : list_instances_destroy)
        if (rt::Instance* i = r.get(); i && i != this) i->destroy();
    list_instances_destroy.clear();
    globals_of(G).list_only_pressed = rt::Value::list();
    if (mtPool* pool = G.first<mtPool>()) pool->enable = true;
}

void upgrade_window_bg::on_room_end() {
    globals_of(game()).list_only_pressed = rt::Value::list();
    destroy();
}

void upgrade_window_bg::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const game_globals& g = globals_of(G);
    r->draw_rectangle(0, 0, g.view_width, g.view_height, 0, 0.6, false);
    r->draw_sprite({sprite_index, 0, x, y, 1, 1, 0, 0xFFFFFF, 1});
    r->draw_sprite({sprite_named(G, "spr_green_arrow"), 0, x - 247, y - 162, 1, 1, 0, 0xFFFFFF, 1});
    // The icon and stars are read from the panel on each draw, so a star gained by the step
    // appears while the window is still counting. Without the panel they are left out.
    if (frame_upgrade* p = frame_upgrade_window_id.get()) {
        r->draw_sprite({sprite_named(G, "spr_car_upgrade_frame_icon"), p->detail_sprite_index, x - 156.1046, y - 81.20184,
                        1.1, 1.1, 0, 0xFFFFFF, 1});
        const int star = sprite_named(G, "spr_inactive_star");
        for (int i = 0; i < static_cast<int>(p->max_lvls_part); ++i)
            r->draw_sprite({star, i < p->lvl_curent_part ? 1.0 : 0.0, x - 218 + 31 * i, y - 8, 1, 1, 0, 0xFFFFFF, 1});
    }
    const int bar = sprite_named(G, "spr_upgrade_bar_frame");
    auto draw_bar = [&](double fill, double gain, double by) {
        // A fill of 0 draws nothing, not even the frame. Otherwise the green strip reaches to fill
        // + gain, and the untinted one over it grows from fill as success_progress_add rises,
        // covering the green at 1. The frame is drawn last, on top of both.
        if (fill == 0) return;
        r->draw_sprite({bar, 1, x + 12, y + by, fill + gain, 1, 0, rgb(0, 128, 0), 1});
        r->draw_sprite({bar, 1, x + 12, y + by, fill + gain * success_progress_add, 1, 0, 0xFFFFFF, 1});
        r->draw_sprite({bar, 0, x + 12, y + by, 1, 1, 0, 0xFFFFFF, 1});
    };
    draw_bar(first_progress, first_add_progress, -105);
    draw_bar(second_progress, second_add_progress, -9);
    // The button texts are in this list too, but the buttons draw them after their own sprites.
    // Drawing them here as well would paint them twice, so each text is checked against the
    // text_id of the buy and ads buttons.
    for (rt::Ref<>& ref : list_instances_destroy)
        if (auto* t = dynamic_cast<text_drawer*>(ref.get())) {
            bool owned_by_button = false;
            G.each<parent_wiggle_button>([&](parent_wiggle_button& b) {
                if (const auto* buy = dynamic_cast<upgrade_window_button_buy*>(&b); buy && buy->text_id.get() == t) owned_by_button = true;
                if (const auto* ad = dynamic_cast<upgrade_window_button_buy_by_ads*>(&b); ad && ad->text_id.get() == t) owned_by_button = true;
            });
            if (!owned_by_button) t->draw_generated_text();
        }
}

// --- buttons ---------------------------------------------------------------------------------

void upgrade_window_button_buy::declare_fields(rt::Fields<upgrade_window_button_buy>& f) {
    f.add("available", &upgrade_window_button_buy::available);
    f.add("shift_x_draw_coin", &upgrade_window_button_buy::shift_x_draw_coin);
}

void upgrade_window_button_buy::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_green_button");
}

void upgrade_window_button_buy::on_step() {
    Super::on_step();
    if (text_drawer* t = text_id.get()) t->draw_scale = draw_scale;
}

void upgrade_window_button_buy::on_touch_pressed() {
    // Asked before Super, so a refused press never reaches the base button's press handling.
    if (mt_guard_refuses()) return;
    Super::on_touch_pressed();
}

void upgrade_window_button_buy::on_touch_released_over() {
    upgrade_window_bg* w = window.get();
    frame_upgrade* panel = w ? w->frame_upgrade_window_id.get() : nullptr;
    // A success_progress_add above 0 means that a step was taken and the window is counting
    // towards its close. A second tap is then denied like one without enough money, so one window
    // cannot sell two steps.
    if (available < 0.5 || !panel || !w || w->success_progress_add > 0) {
        sm(game()).play("snd_upgrade_denied");
        return;
    }
    // The flag must be up before release_handler runs. upgrade_without_money stays untouched here,
    // which is what sets a paid step apart from the ads button's free one.
    panel->event_perform_click = 1;
    panel->release_handler();
    w->start_success(1);
}

void upgrade_window_button_buy::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    r->draw_sprite({sprite_index, available > 0.5 ? 1.0 : 0.0, x, y, draw_scale, draw_scale, 0, 0xFFFFFF, 1});
    // The coin's offset is scaled with the button, so price, coin and button shrink and grow
    // together as the button wiggles.
    r->draw_sprite({sprite_named(G, available > 0.5 ? "spr_coins_icon" : "spr_coins_icon_2"), 0,
                    x + shift_x_draw_coin * draw_scale, y, draw_scale, draw_scale, 0, 0xFFFFFF, 1});
    if (text_drawer* t = text_id.get()) t->draw_generated_text();
}

void upgrade_window_button_close::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_end_game_close_window");
}

void upgrade_window_button_close::on_touch_pressed() {
    if (mt_guard_refuses()) return;
    Super::on_touch_pressed();
}

void upgrade_window_button_close::on_touch_released_over() {
    // Ignored once the count has begun; the window then closes by itself after the tween, and the
    // count is not cut short.
    if (upgrade_window_bg* w = window.get(); w && w->success_progress_add <= 0) w->close();
}
