/*
 * Runs one level's place on the map, from its save entries to its touches and drawing. set_up
 * fills the level's state and creates the price caption, and the timer started in on_create lays
 * out the level digits from that state. A release on an open level either reveals the replay
 * button or starts the race room, while one on a locked level sends the map gliding to an open
 * level without a result. The shelters depend on each other in one point: revealing one replay
 * button hides the others.
 */
#include "screens/main_menu_shelter.h"

#include "core/analytics.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/graphics_helpers.h"
#include "core/money_draw.h"
#include "core/rooms.h"
#include "core/text_drawer.h"
#include "core/view.h"
#include "runtime/anim/skeletons.h"
#include "runtime/gfx/matrix.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "screens/main_menu_controll.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int helicopter_levels[] = {12, 16, 20, 22, 25, 29, 30, 33, 35, 37, 39, 40};
constexpr int citizen_levels[] = {15, 17, 19, 21, 23, 26, 28, 31, 32, 34, 38};

// Entry i of a save list, appending `fill` until it exists.
rt::Value& list_entry(rt::Value& list, std::size_t i, double fill) {
    rt::ValueList& l = list.as_list();
    while (l.size() <= i) l.emplace_back(fill);
    return l[i];
}

}  // namespace

bool level_has_helicopter(int level) { return std::ranges::find(helicopter_levels, level) != std::end(helicopter_levels); }
bool level_has_citizens(int level) { return std::ranges::find(citizen_levels, level) != std::end(citizen_levels); }

double glide_velocity(double distance, double inertia) {
    const double sign = distance > 0 ? 1 : distance < 0 ? -1 : 0;
    // Speeds that shrink by inertia each frame add up to v * (1 - inertia^36) / (1 - inertia) over
    // 36 frames, and this solves that for v. A distance of 1000 at 0.93 gives about 75.5. An
    // inertia of exactly 1 would divide zero by zero.
    return std::abs(distance) * (1 - inertia) / (1 - std::pow(inertia, 36)) * sign;
}

void main_menu_shelter::declare_fields(rt::Fields<main_menu_shelter>& f) {
    f.add("level_load", &main_menu_shelter::level_load);
    f.add("is_locked", &main_menu_shelter::is_locked);
    f.add("stars_n", &main_menu_shelter::stars_n);
    f.add("draw_stars", &main_menu_shelter::draw_stars);
    f.add("draw_helicopter", &main_menu_shelter::draw_helicopter);
    f.add("draw_human", &main_menu_shelter::draw_human);
    f.add("cost", &main_menu_shelter::cost);
    f.add("plus_y_sin", &main_menu_shelter::plus_y_sin);
    f.add("button_again_visible", &main_menu_shelter::button_again_visible);
    f.add("show_up_again_start", &main_menu_shelter::show_up_again_start);
    f.add("show_up_again_progress", &main_menu_shelter::show_up_again_progress);
    f.add("pressed_cam_x", &main_menu_shelter::pressed_cam_x);
    f.add("desert_human_sprite", &main_menu_shelter::desert_human_sprite);
    f.add("angle_rotation", &main_menu_shelter::angle_rotation);
}

void main_menu_shelter::on_create() {
    Super::on_create();
    sprite_index = sprite_named(game(), "spr_play_btn");
    image_speed = 0;
    need_scale = 1;
    draw_scale = 1;
    // The star columns are taken from x at creation and don't follow a later move.
    stars_x = {x - 38, x, x + 38};
    desert_human_sprite = "spr_character_desert_" + std::to_string(static_cast<int>(game().random().integer(0, 2)));
    angle_rotation = -7 * std::numbers::pi / 180;
    // The digits depend on level_load, which set_up fills after creation, so their layout waits
    // for the timer.
    set_timer(0, 1);
}

void main_menu_shelter::set_up(int level) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    level_load = level;
    // The saved number counts from 0: with 4 saved, levels 1 to 5 are open and level 6 is locked.
    is_locked = level - 1 > save.get("current_shelter_level").num(0) ? 1 : 0;
    const std::size_t i = static_cast<std::size_t>(level - 1);
    // An entry of -1 means no result yet, which is different from 0 stars. draw_stars and the
    // search for a glide target both rely on that difference.
    stars_n = list_entry(save["menu_levels_stars"], i, -1).num(-1);
    // These two calls only make sure that entry i exists; the returned values are not needed here.
    list_entry(save["max_distance_track"], i, 0);
    list_entry(save["level_reply_rate"], i, 0);
    draw_stars = stars_n != -1 ? 1 : 0;
    draw_helicopter = level_has_helicopter(level) ? 1 : 0;
    draw_human = level_has_citizens(level) ? 1 : 0;
    // A level past the end of the price list gets a price of 0.
    cost = i < g.list_levels_cost.size() ? g.list_levels_cost[i] : 0;
    text_drawer* t = G.create<text_drawer>(xstart, ystart - 151, depth - 500);
    t->static_text = "$" + string_format_commas(cost);
    t->max_width_value = 80;
    t->outline_width = 3;
    t->symbol_height = 40;
    t->max_width = 350;
    t->only_draw_text = 1;
    t->color_outline = 0;
    // on_draw draws the caption itself, tilted, so the instance must not draw on its own as well.
    t->visible = false;
    // Its picture is drawn once the shelter first comes into view (on_step): forty of them
    // drawn at once held up the map's first frame.
    text_id = t;
}

void main_menu_shelter::on_destroy() {
    list_draw_numbers.clear();
    // The caption is a separate instance that this shelter created, so it has to be ended along
    // with it.
    if (text_drawer* t = text_id.get()) t->destroy();
}

void main_menu_shelter::on_timer(int n) {
    if (n != 0) return;
    rt::Renderer* r = renderer_of(game());
    const rt::Sprite* s = r ? r->sprites().get(sprite_named(game(), "spr_main_menu_numbers")) : nullptr;
    const double w = s && s->width > 0 ? s->width : 40, h = s && s->height > 0 ? s->height : 60;
    const std::string digits = std::to_string(static_cast<int>(level_load));
    const double k = static_cast<double>(digits.size());
    // The scale fits the whole number into 90 by 43. With digits of 40 by 60, "7" gets min(2.25,
    // 0.717) and "12" gets min(1.125, 0.717), so the height decides in both cases.
    const double q = std::min(90 / (w * k), 43 / h);
    list_draw_numbers.clear();
    // Each digit is centred in its own slot and the row is centred on x. Two digits 40 wide at
    // scale 0.717 land about 14.3 to either side of x.
    for (std::size_t i = 0; i < digits.size(); ++i)
        list_draw_numbers.push_back({x - w * k * q / 2 + w * q * static_cast<double>(i) + w * q / 2, y - 38,
                                     static_cast<double>(digits[i] - '0'), q});
}

void main_menu_shelter::on_step() {
    Super::on_step();
    rt::Game& G = game();
    // The bob holds its last offset while a finger is on the button. Adding 100 * x shifts the
    // phase, so neighbouring buttons need not move in step.
    if (!mt_over) plus_y_sin = 12 * std::sin((G.clock().now_ms() + 100 * x) / 500);
    const game_globals& g = globals_of(G);
    rt::Renderer* r = renderer_of(G);
    const rt::Sprite* s = r ? r->sprites().get(sprite_index) : nullptr;
    const double left = s ? x - s->xorigin : x, right = s ? x - s->xorigin + s->width : x;
    // The extra 300 on the right covers the helicopter or citizen drawn at x + 230, which would
    // otherwise vanish while still in view.
    visible = !(right + 300 < g.cam0_x - 30 || left > g.cam0_right + 30);
    if (text_drawer* t = text_id.get(); visible && t && !t->struct_info_draw) t->init_text();
}

double main_menu_shelter::dy_of_finger() const { return mt_mouse_y - y; }

// dy grows downwards, so up to 17 is the building and from 64 on is the button beneath it. A level
// with a result takes the building until its replay button is asked for, nothing while that button
// fades in, and then only the button.
bool main_menu_shelter::press_counts(double dy) const {
    if (is_locked > 0.5) return false;
    if (draw_stars > 0.5) {
        if (show_up_again_start < 0.5 && button_again_visible < 0.5) return dy <= 17;
        if (button_again_visible < 0.5) return false;
        return dy >= 64;
    }
    return dy >= 64;
}

void main_menu_shelter::on_touch_pressed() {
    rt::Game& G = game();
    const main_menu_controll* map = G.first<main_menu_controll>();
    if (settings_open(G) || (map && map->time_show_warning_exit_prew > 0)) {
        mt_drop();
        return;
    }
    if (press_counts(dy_of_finger())) Super::on_touch_pressed();
    else if (is_locked < 0.5) {
        mt_drop();
        return;
    }
    // A locked level skips the parent's press handling but notes where the view stood, so that the
    // release can tell a tap from a drag.
    if (is_locked > 0.5) pressed_cam_x = globals_of(G).cam0_x;
}

void main_menu_shelter::on_touch_released() {
    rt::Game& G = game();
    if (!mt_over || settings_open(G)) return;
    game_globals& g = globals_of(G);
    if (is_locked < 0.5) {
        if (button_again_visible < 0.5 && show_up_again_start < 0.5 && dy_of_finger() < 17) {
            // At most one replay button should be showing, so the fade state of the other shelters
            // is cleared first.
            G.each<main_menu_shelter>([this](main_menu_shelter& s) {
                if (&s == this) return;
                s.show_up_again_progress = 0;
                s.button_again_visible = 0;
                s.show_up_again_start = 0;
            });
            // on_draw carries on from here, raising the progress and setting button_again_visible
            // once it is nearly 1.
            show_up_again_start = 1;
            return;
        }
        // The level is stored before the room change, because the change itself carries no level.
        g.level_selected = level_load;
        const std::string level = "level_" + rt::Value::number_text(level_load);
        send_event(G, "other", {"main_menu", level, draw_stars > 0.5 ? "press_restart" : "press_play"});
        room_goto_f(G, rm_race_2);
        return;
    }
    // If the view moved 20 or more since the press, the finger was scrolling and no glide starts.
    if (std::abs(pressed_cam_x - g.cam0_x) >= 20) return;
    main_menu_controll* map = G.first<main_menu_controll>();
    if (!map) return;
    // The map's own touch is wound up before the glide speed is set, so its release handling
    // cannot overwrite that speed.
    map->mt_drop();
    map->on_touch_released();
    main_menu_shelter* target = nullptr;
    G.each<main_menu_shelter>([&](main_menu_shelter& s) {
        // The first open shelter without a result is taken. When every open level has one, no
        // glide starts.
        if (!target && s.is_locked < 0.5 && s.stars_n == -1) target = &s;
    });
    if (!target) return;
    // This is the way that brings the target to the middle of the view: a target at 3000 with a
    // view 1280 wide starting at 2000 gives 360.
    const double d = target->x - g.cam0_width / 2 - g.cam0_x;
    map->velocity = glide_velocity(d, map->inertia);
}

void main_menu_shelter::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    r->draw_sprite({sprite_named(G, "spr_lvl_frame_1"), 0, x, y - 151, 0.5, 0.5});
    if (is_locked < 0.5) {
        if (draw_stars > 0.5) {
            if (show_up_again_start > 0.5 && button_again_visible < 0.5) {
                const double p = show_up_again_progress;
                // Easing towards 1.2 instead of 1 lets the progress really arrive, and the clamp
                // stops it at 1. With a frame coefficient of 1 it runs 0, 0.12, 0.228 and is done
                // after 17 draws.
                show_up_again_progress = std::clamp(p + (1.2 - p) * 0.1 * globals_of(G).coef_framerate, 0.0, 1.0);
                if (std::abs(show_up_again_progress - 1) <= 0.02) button_again_visible = 1;
            }
            const double p = show_up_again_progress;
            // The button starts 0.3 too large and fully transparent, then shrinks to its normal
            // scale as it fades in.
            const double s = draw_scale + (1 - p) * 0.3;
            r->draw_sprite({sprite_index, 1, x, y + plus_y_sin, s, s, 0, rt::c_white, p});
        } else {
            r->draw_sprite({sprite_index, 0, x, y + plus_y_sin, draw_scale, draw_scale});
        }
    }
    const double ms = G.clock().now_ms();
    if (rt::SkeletonSystem* sk = G.service<rt::SkeletonSystem>()) {
        if (draw_helicopter > 0.5) {
            // Both skeletons share this placement and the same frame time, so the rocket moves
            // with the helicopter as it hovers.
            const rt::SkeletonDrawDef at{x + 230, y - 120 + 7 * std::sin(ms / 350), 0.28, 0.28, -20};
            sk->draw_frame(skeleton_named(G, "skel_menu_helicopter"), "action", "default", ms / 50, at);
            sk->draw_frame(skeleton_named(G, "skel_menu_helicopter_rocket"), "rocket_closed", "default", ms / 50, at);
        }
        if (draw_human > 0.5) {
            const rt::SkeletonDrawDef at{x + 230, y, 0.5, 0.5, 0};
            sk->draw_frame(skeleton_named(G, desert_human_sprite), "idle", "default", ms / 20, at);
        }
    }
    const int numbers = sprite_named(G, "spr_main_menu_numbers");
    for (const digit& d : list_draw_numbers) r->draw_sprite({numbers, d.value, d.x, d.y, d.scale, d.scale});
    const int stars = sprite_named(G, "spr_stars_menu");
    // With 2 stars the frames are 1, 1, 0; with -1 all three are frame 0.
    for (int i = 0; i < 3; ++i)
        r->draw_sprite({stars, i < stars_n ? 1.0 : 0.0, stars_x[static_cast<std::size_t>(i)] + 10, y - 213});
    if (text_drawer* t = text_id.get()) {
        const rt::Matrix before = r->world_matrix();
        const double deg = angle_rotation * 180 / std::numbers::pi;
        // This turns the caption about its own position instead of the room's origin. The saved
        // matrix is restored afterwards so that later drawing isn't tilted.
        r->set_world_matrix(before * rt::Matrix::translation(t->x, t->y) * rt::Matrix::rotation(deg) *
                            rt::Matrix::translation(-t->x, -t->y));
        t->draw_generated_text();
        r->set_world_matrix(before);
    }
}
