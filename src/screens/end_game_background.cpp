/*
 * Runs the result screen after a race: it judges and records the outcome, shows stars, prize and
 * destroyed objects, pays the prize and goes to the next room. on_create quiets the race and
 * starts three timers: one decides the outcome and makes the buttons, one adds an object icon at
 * each tick, one builds the level number. on_step moves the shown prize towards paid_prize(),
 * starts the percent badge once all icons are in, and after start_transfer() runs the payment
 * until leave() changes the room. The tweens and drawing share the star, badge and money fields.
 */
#include "screens/end_game_background.h"

#include "core/analytics.h"
#include "core/blur_area_draw.h"
#include "core/curves.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/money_draw.h"
#include "core/mt_pool.h"
#include "core/particle_catalogue.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "core/tween_manager.h"
#include "core/view.h"
#include "garage/car_tables.h"
#include "garage/upgrade_model.h"
#include "localisation/game_texts.h"
#include "runtime/anim/curve.h"
#include "runtime/anim/particles.h"
#include "runtime/audio/audio.h"
#include "runtime/device/device.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/world.h"
#include "screens/end_game_buttons.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"
#include "vehicle/car.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_pause_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The 64 by 64 default stands in when there is no renderer or no usable sprite, so the layout sums
// still have a width to divide by.
struct size2 {
    double w = 64, h = 64;
};

size2 sprite_size(rt::Game& G, int sprite) {
    if (rt::Renderer* r = renderer_of(G))
        if (const rt::Sprite* s = r->sprites().get(sprite); s && s->width > 0) return {double(s->width), double(s->height)};
    return {};
}

void draw(rt::Game& G, std::string_view sprite, double frame, double x, double y, double scale = 1, double alpha = 1) {
    if (rt::Renderer* r = renderer_of(G)) r->draw_sprite({sprite_named(G, sprite), frame, x, y, scale, scale, 0, 0xFFFFFF, alpha});
}

// Turns a missing or wrong entry into a list and pads it up to the index: index 4 in a list of 2
// adds three fills. The reference points into the list, so use it before the list grows again.
rt::Value& list_entry(rt::Value& save, const char* key, std::size_t index, double fill) {
    rt::Value& l = save[key];
    if (!l.is_list()) l = rt::Value::list();
    while (l.size() <= index) l.as_list().emplace_back(fill);
    return l.as_list()[index];
}

// An ease from 0 to 1 with a little overshoot: the stars land and the badge pops.
const rt::CurveChannel* ui_curve(rt::Game& G, const char* name) {
    const rt::AnimCurve* c = curves_of(G).find(name);
    return c && !c->channels.empty() ? &c->channels.front() : nullptr;
}

// How far inside the panel's outer edge the badge keeps: clear of its border.
constexpr double panel_inset = 28;

// Indexed by comics_n. The empty first name is only a placeholder, as leave() clamps the index to
// 1 to 3.
constexpr const char* comic_keys[] = {"", "show_comics_before_3_lvl", "show_comics_before_6_lvl", "show_comics_before_8_lvl"};

}  // namespace

// Sets up the globals for the garage and returns its room. The levels are the same as in
// comic_next_level, so a change there belongs here too.
int room_after_comic(rt::Game& game, double comics_n) {
    // The comic ends in the garage of the level after it.
    static constexpr double level_after[] = {1, 4, 7, 9};
    const int n = std::clamp(static_cast<int>(comics_n), 0, 3);
    globals_of(game).level_selected = level_after[n];
    globals_of(game).now_restart_race = 0;
    return rm_race_2;
}

// The tweens below address star_scale, star_alpha and the precent_ fields by these strings, so a
// renamed field must be changed in both places.
void end_game_background::declare_fields(rt::Fields<end_game_background>& f) {
    f.add("stars_draw", &end_game_background::stars_draw);
    f.add("level_money", &end_game_background::level_money);
    f.add("fail_reason", &end_game_background::fail_reason);
    f.add("destroyed_obstacles_normalized", &end_game_background::destroyed_obstacles_normalized);
    f.add("destroyed_obj_money", &end_game_background::destroyed_obj_money);
    f.add("plus_money", &end_game_background::plus_money);
    f.add("draw_money_value", &end_game_background::draw_money_value);
    f.add("str_amount", &end_game_background::str_amount);
    f.add("precent_pos_x", &end_game_background::precent_pos_x);
    f.add("precent_pos_y", &end_game_background::precent_pos_y);
    f.add("precent_scale", &end_game_background::precent_scale);
    f.add("precent_start_move", &end_game_background::precent_start_move);
    f.add("precent_move", &end_game_background::precent_move);
    f.add("precent_moved", &end_game_background::precent_moved);
    f.add("start_burst_coins", &end_game_background::start_burst_coins);
    f.add("money_in_start", &end_game_background::money_in_start);
    f.add("money_transfer_progress", &end_game_background::money_transfer_progress);
    f.add("goto_room_id", &end_game_background::goto_room_id);
    f.add("show_stars", &end_game_background::show_stars);
    f.add("star_scale", &end_game_background::star_scale);
    f.add("star_alpha", &end_game_background::star_alpha);
    f.add("current_add", &end_game_background::current_add);
    f.add("all_obstacles_showed", &end_game_background::all_obstacles_showed);
    f.add("exit_taken", &end_game_background::exit_taken);
}

void end_game_background::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    mt_gui = true;
    sprite_index = sprite_named(G, "spr_end_screen_bg");
    // The outcome waits for timer 0 because on_create does not set stars_draw, fail_reason or
    // level_money; whoever creates the screen has until then to fill them in.
    set_timer(0, 1);
    set_timer(2, 2);
    set_timer(1, 8);

    x_pos_draw_money = xstart + 215;
    y_pos_draw_money = ystart - 31;
    car_pos = {xstart - 205, ystart + 80};
    // Without another choice before leave(), the same room is entered again.
    goto_room_id = G.room();
    picture.snapshot(G);
    text_drawer* label = G.create<text_drawer>(x, y, depth - 1);
    label->string_name = "prize";
    label->outline_width = 5;
    label->symbol_height = 37;
    label->max_width = 300;
    label->halign = 2;
    // Kept invisible because draw_prize() positions and draws the label itself.
    label->visible = false;
    label->init_text();
    text_id = label;

    // This is the last index, not the count: an empty list gives -1, and then the icons count as
    // shown from the start.
    list_destroyed_size = static_cast<double>(g.list_destroyed_object.size()) - 1;
    all_obstacles_showed = list_destroyed_size < 0 ? 1 : 0;
    lay_out_strip();

    // The two systems are drawn by hand: the coins in on_gui_draw, the smoke through the car's
    // picture.
    rt::ParticleWorld& pw = particles_of(G);
    ps_coints_move = pw.system_create(depth, false);
    ps_car_smoke = pw.system_create(depth, false);
    pt_coins_move = pw.type_create();
    if (rt::ParticleType* t = pw.type(pt_coins_move)) {
        t->set_sprite(sprite_named(G, "spr_coin_icon"), false, false);
        t->set_size(0.5, 0.6, 0.06, 0);
        t->set_colour1(0xFFFFFF);
        t->set_alpha3(1, 1, 0);
    }
    pe_coins_move_spawn = pw.emitter_create(ps_coints_move);
    // The payment is worked out from this amount at every step, not added to the running total.
    money_in_start = g.gameProgress.get("money").num(0);

    if (rt::Instance* hud = race::first_of(G, "car_destroying_indicator")) {
        rt::VoiceId tick{static_cast<std::uint32_t>(hud->get("timer_tick_sound").num(0))};
        race::stop_voice(G, tick);
    }
    // The platforms' motors and the drones' hum, wherever they are playing.
    for (const char* kind : {"rotate_platform", "drone", "electric_drone"})
        race::each_of(G, kind, [&](rt::Instance& i) {
            // An instance without the field has no sound to stop and is passed over.
            if (!i.has_field("sound_id")) return;
            rt::VoiceId v{static_cast<std::uint32_t>(i.get("sound_id").num(0))};
            race::stop_voice(G, v);
        });
    race::each_of(G, "enemy_robot", [](rt::Instance& i) { i.destroy(); });
    for (const char* kind : {"helicopter_boss", "helicopter_boss_with_lasers"})
        race::each_of(G, kind, [](rt::Instance& i) {
            // Set before destroy(), so code run by the destruction already sees it.
            i.set("erase", 1);
            i.destroy();
        });
}

// The emitter goes before the system it was created in. The ids are then set to -1, so running
// this again would not destroy them twice.
void end_game_background::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
    rt::ParticleWorld& pw = particles_of(game());
    if (pe_coins_move_spawn >= 0) pw.emitter_destroy(pe_coins_move_spawn);
    for (int s : {ps_coints_move, ps_car_smoke})
        if (s >= 0) pw.system_destroy(s);
    if (pt_coins_move >= 0) pw.type_destroy(pt_coins_move);
    pe_coins_move_spawn = ps_coints_move = ps_car_smoke = pt_coins_move = -1;
    picture.clear();
    list_draw_numbers.clear();
    list_draw_destroyed_object.clear();
    list_draw_destroyed_object_2.clear();
}

void end_game_background::on_room_end() { destroy(); }

// An entry is either a sprite number or a sprite name; both end up as a number.
int end_game_background::icon_sprite(std::size_t index) const {
    const rt::Value& v = globals_of(game()).list_destroyed_object.at(index);
    if (v.is_number()) return static_cast<int>(v.num());
    return sprite_named(game(), v.text());
}

// Works out the icon strip from sizes alone, in one or two centred rows 925 wide. Ten icons of 64
// by 64 are 640 wide, so height is the tighter limit: 85 / 64 = 1.328, making the row 850 wide and
// starting it 37.5 in from the left.
end_game_background::strip_layout end_game_background::layout_strip(double xs, double ys, const std::vector<double>& widths,
                                                                     const std::vector<double>& heights) {
    strip_layout out;
    const double n = static_cast<double>(widths.size());
    const double last = n - 1;
    // Up to 35 icons share one row. With 36, `last` is 35, the first row ends at index 17 and each
    // row gets 18.
    const bool one_row = last < 35;
    out.box_x = xs - 459;
    out.box_y = one_row ? ys - 206 : ys - 238;
    out.box_height = one_row ? 85 : 65;
    out.last_first_row = one_row ? 35 : std::floor(last / 2);
    // In the one-row case last_first_row is beyond the last icon, so the split is held to the
    // count and the second row is empty.
    const std::size_t split = static_cast<std::size_t>(std::min(out.last_first_row + 1, n));
    const std::size_t bounds[3] = {0, split, widths.size()};
    for (int r = 0; r < 2; ++r) {
        strip_row& row = out.rows[r];
        row.first = bounds[r];
        row.count = bounds[r + 1] - bounds[r];
        // An empty row keeps its default scale and left edge.
        if (row.count == 0) continue;
        double W = 0, H = 0;
        for (std::size_t i = row.first; i < row.first + row.count; ++i) {
            W += widths[i];
            H = std::max(H, heights[i]);
        }
        // The tighter of width and height decides. Fifty icons of 64 by 64 give 25 a row, 1600
        // wide, so the scale is 925 / 1600 = 0.578.
        row.scale = std::min(925 / std::max(W, 1.0), out.box_height / std::max(H, 1.0));
        row.left = out.box_x + (925 - W * row.scale) / 2;
    }
    return out;
}

// Measures the whole list at the start, so the icons already shown do not move or shrink as more
// appear. The sizes come through icon_sprite(), the same lookup that join() uses.
void end_game_background::lay_out_strip() {
    rt::Game& G = game();
    std::vector<double> w, h;
    for (std::size_t i = 0; i < globals_of(G).list_destroyed_object.size(); ++i) {
        const size2 s = sprite_size(G, icon_sprite(i));
        w.push_back(s.w);
        h.push_back(s.h);
    }
    const strip_layout l = layout_strip(xstart, ystart, w, h);
    max_sprites_in_line = l.last_first_row;
    rectangle_destroyed_pos = {l.box_x, l.box_y};
    rectangle_destroyed_height = l.box_height;
    scale_drawing_destroyed_objects = l.rows[0].scale;
    scale_drawing_destroyed_objects_2 = l.rows[1].scale;
    x_start_drawing_destroyed_objects = l.rows[0].left;
    x_start_drawing_destroyed_objects_2 = l.rows[1].left;
}

// Puts one icon into its row and adds its cost to the prize. The cost list runs parallel to the
// object list, and each index must be joined once or its money is counted twice.
void end_game_background::join(std::size_t index) {
    const rt::Value& costs = globals_of(game()).list_destroyed_object_cost;
    (static_cast<double>(index) > max_sprites_in_line ? list_draw_destroyed_object_2 : list_draw_destroyed_object)
        .push_back(icon_sprite(index));
    destroyed_obj_money += costs.at(index).num(0);
}

// Joins the remaining icons in one go, money included; when none remain it changes nothing.
void end_game_background::show_all_icons() {
    bool any = false;
    while (current_add <= list_destroyed_size) {
        join(static_cast<std::size_t>(current_add));
        current_add += 1;
        any = true;
    }
    if (any) all_obstacles_showed = 1;
}

// The panel lies under its buttons: with the race's several fingers it takes the same touch,
// and holding it would make every button refuse that press.
void end_game_background::on_touch_pressed() {
    show_all_icons();
    mt_drop();
}

void end_game_background::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        decide_outcome();
    } else if (n == 1) {
        // One icon joins at each tick. The timer is set again even after the last one, when a tick
        // has nothing to do.
        if (current_add <= list_destroyed_size) {
            join(static_cast<std::size_t>(current_add));
            sm(G).play("snd_icon_tick");
            current_add += 1;
            if (current_add > list_destroyed_size) all_obstacles_showed = 1;
        }
        set_timer(1, 8);
    } else if (n == 2) {
        const int sprite = sprite_named(G, "spr_main_menu_numbers");
        const size2 s = sprite_size(G, sprite);
        const std::string digits = rt::Value::number_text(std::max(0.0, std::floor(globals_of(G).level_selected)));
        const double k = static_cast<double>(digits.size());
        // Fits the number into 180 by 140: two digits of 60 by 100 give min(1.5, 1.4) = 1.4.
        const double q = std::min(180 / (s.w * k), 140 / s.h);
        // Cleared first, so running the timer again does not double the digits. They are centred
        // 10 left of the car's position; the two digits above would sit 42 to either side of that.
        list_draw_numbers.clear();
        for (std::size_t i = 0; i < digits.size(); ++i)
            list_draw_numbers.push_back({car_pos[0] - 10 - s.w * k * q / 2 + s.w * q * static_cast<double>(i) + s.w * q / 2,
                                         car_pos[1] - 80, digits[i] - '0', q});
    }
}

// Runs once from timer 0. It records the result in the save, reports it, quiets the car and only
// then makes the buttons, whose kinds depend on won().
void end_game_background::decide_outcome() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    const double L = g.level_selected;
    // Levels count from 1 and list entries from 0; a level below 1 uses the first entry.
    const std::size_t idx = static_cast<std::size_t>(std::max(0.0, L - 1));
    if (!won()) {
        sm(G).play("snd_results_failure", true, sound_effects, false, false, 0, 2);
        sprite_index = sprite_named(G, "spr_end_screen_bg_zero");
        // The share of the track covered, 0.25 for 300 of 1200. A length of 0 is replaced by 1 to
        // avoid dividing by it, and a worse run does not lower the stored best.
        const double p = g.car_pos_x / (g.race_track_length != 0 ? g.race_track_length : 1);
        rt::Value& best = list_entry(save, "max_distance_track", idx, 0);
        if (best.num(0) < p) best = p;
        if (fail_reason == "charachers_not_collected")
            set_show_robot(G, voice_line_path(G, "additional_voice", "resque_" + std::to_string(G.random().integer(1, 3))), true);
        else if (fail_reason == "broken")
            set_show_robot(G, voice_line_path(G, "additional_voice", "broke_" + std::to_string(G.random().integer(0, 2))));
    } else {
        // Progress moves only when the level just after the saved one is won: with 3 saved,
        // winning 4 stores 4, while winning 2 again leaves it alone.
        if (L - 1 == save.get("current_shelter_level").num(0)) save["current_shelter_level"] = L;
        save["player_hear_help_charcher"] = 0;
        stop_physics(G);
        sm(G).play("snd_results_victory", true, sound_effects, false, false, 0, 2);
        // A win counts as the whole track, so no comparison is needed.
        list_entry(save, "max_distance_track", idx, 0) = 1;
        show_stars_func();
        save_setting(G);
    }
    G.log().info("race end: stars " + rt::Value::number_text(stars_draw) + ", reason \"" + fail_reason + "\", prize " +
                 rt::Value::number_text(level_money));
    const std::string R = won() ? "completed" : "failed";
    const std::string level = "level_" + rt::Value::number_text(L);
    // Kept within 0 to 100 for the event, so a share of 1.04 is reported as 100.
    const double percent = std::clamp(std::round(destroyed_obstacles_normalized * 100), 0.0, 100.0);
    send_event(G, "other", {"race", R, L});
    send_event(G, "other", {"race", level, "level_" + R, "destroyed_obstacles_percent", percent});
    if (!won()) send_event(G, "other", {"race", level, "level_" + R, "reason_" + fail_reason});

    if (car_* t = G.first<car_>()) {
        // The engine's voice is handed to the fade list and the car's own handle is cleared, so
        // the car no longer refers to a sound that is fading out.
        if (t->engine_sound) sound_state(G).list_fade_sound.push_back(t->engine_sound);
        t->engine_sound = {};
        race::stop_voice(G, t->broken_engine_sound);
    }
    if (save.get("debug_timer_enable").truthy()) {
        const double ms = G.clock().now_ms() - g.time_debug;
        // 125400 ms becomes 125 s and is shown as 02:05.
        const long s = std::lround(ms / 1000);
        char mmss[32];
        std::snprintf(mmss, sizeof mmss, "%02ld:%02ld", s / 60, s % 60);
        if (rt::Device* d = G.service<rt::Device>())
            d->message_box("", rt::Value::number_text(std::round(ms)) + "\nУровень: " + rt::Value::number_text(L) +
                                   "\nСекунды: " + std::to_string(s) + "\nМинуты и секунды: " + mmss);
    }
    create_buttons();
    if (won()) robot_comment();
    G.each<race_pause_menu_button>([](race_pause_menu_button& b) { b.destroy(); });
}

// Each place names one kind for a win and one for a loss: the right-hand button means next after a
// win and again after a loss. The offsets grow with the panel's scale.
void end_game_background::create_buttons() {
    rt::Game& G = game();
    struct place {
        double dx, dy;
        int win, loss;
    };
    static constexpr place places[] = {
        {-250, 239, end_again, end_menu}, {0, 236, end_garage, end_garage}, {260, 232, end_next, end_again},
        {505, -303, end_close, end_close}, {222, 69, end_reward, end_reward},
    };
    for (const place& p : places) {
        end_game_buttons* b = G.create<end_game_buttons>(xstart + p.dx * scale, ystart + p.dy * scale, depth - 1);
        // The type is set before the event is sent, so the button's handler sees its final kind.
        b->type = won() ? p.win : p.loss;
        b->user_event(0);
    }
}

void end_game_background::robot_comment() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (g.level_selected == 1 && g.voice_need_player_buy_upgrade > 0.5) {
        // The screen may be gone by the time the callback runs, so it holds a Ref and checks it.
        rt::Ref<end_game_background> self(this);
        auto point_at_garage = [self] {
            end_game_background* s = self.get();
            if (!s) return;
            rt::Game& game = s->game();
            // Stays at -100, -100 if no garage button is found.
            double px = -100, py = -100;
            game.each<end_game_buttons>([&](end_game_buttons& b) {
                if (b.type == end_garage) px = b.x, py = b.y;
            });
            if (help_hand* h = set_help(game, rt::Value(rt::ValueList{px, py})))
                h->help_in_GUI()->set_timeout(game.room_speed() * 1.5);
        };
        set_show_robot(G, voice_line_path(G, "starts_voice", "intro_7_" + std::to_string(G.random().integer(0, 1))), false,
                       point_at_garage);
    } else {
        set_show_robot(G, voice_line_path(G, "additional_voice", "win_" + std::to_string(G.random().integer(0, 2))));
    }
    rt::Value& save = globals_of(G).gameProgress;
    // The hint for fewer than three stars is given once; the flag is saved straight away so that
    // it is not repeated after a restart.
    if (stars_draw < 3 && save.get("heard_hint_after_low_score").num(0) == 0) {
        set_show_robot(G, voice_line_path(G, "additional_voice", "help_first_lose_stars"), true);
        save["heard_hint_after_low_score"] = 1;
        save_setting(G);
    }
}

// Lands one star per pass and calls itself for the next. With two stars, show_stars goes 1, 2, 3:
// the pass after the last star still runs, but it plays no sound and draws no star, since
// show_stars is no longer below stars_draw.
void end_game_background::show_stars_func() {
    create_task(*this, 0.1, [](end_game_background& s) {
        const rt::CurveChannel* curve = ui_curve(s.game(), "ac_star_landing");
        create_tween(s, "star_alpha", 1, 0.55, curve, {}, 0.0);
        rt::Ref<end_game_background> me(&s);
        create_tween(s, "star_scale", 1, 0.55, curve,
                     [me] {
                         end_game_background* e = me.get();
                         if (!e) return;
                         if (e->show_stars < e->stars_draw)
                             sm(e->game()).play(e->show_stars == 2 ? "snd_star_third" : "snd_star_first");
                         e->show_stars += 1;
                         if (e->show_stars <= e->stars_draw) {
                             // Reset before the next pass, or the next star would appear at full
                             // size before its tween begins.
                             e->star_scale = 0;
                             e->star_alpha = 0;
                             e->show_stars_func();
                         }
                     },
                     3.5);
    });
}

double end_game_background::label_slot_width() const {
    const text_drawer* t = text_id.get();
    return t ? t->surface_width : 0;
}

void end_game_background::update_prize() {
    rt::Game& G = game();
    // The prize in whole coins, a fraction rounded up (the star bonus makes fractions). The
    // shown value closes in on it rounded towards where it is going, so it settles on it and
    // neither stops short nor swings by a coin every frame.
    const double T = paid_prize();
    // Covers a fifth of the gap each step: towards 100 it goes 0, 20, 36, and from 99 the 99.2
    // rounds up to 100. The last factor brings the shown prize down to 0 as the payment completes.
    const double next = (draw_money_value + (T - draw_money_value) * 0.2) * (1 - money_transfer_progress);
    draw_money_value = next < draw_money_value ? std::floor(next) : std::ceil(next);
    // The text is compared too: the shown value may settle on the value remembered at
    // creation (0, a loss with nothing destroyed) while the text still reads the first "1".
    const std::string shown = string_format_commas(money_text(draw_money_value));
    if (draw_money_value != prew_money_value || shown != str_amount) {
        // Must come before the positions below, as badge_x() measures this text.
        str_amount = shown;
        const double digit_w = sprite_size(G, sprite_named(G, "spr_numbers_race")).w;
        // The prize moves left by half of what its digits take beyond the label, which keeps the
        // pair centred.
        x_pos_draw_money = xstart + 215 - (get_total_width_money(G, str_amount, 0.6) - label_slot_width()) / 2 + digit_w * 0.6;
        // A long prize would push the badge past the panel's edge: the prize moves left instead.
        if (won()) {
            const double badge_w = sprite_size(G, sprite_named(G, "spr_precents_add")).w;
            const double edge = xstart + sprite_size(G, sprite_named(G, "spr_end_screen_bg")).w / 2 * scale - panel_inset;
            x_pos_draw_money -= std::max(0.0, badge_x() + badge_w / 2 - edge);
        }
        prew_money_value = draw_money_value;
    }
}

void end_game_background::start_badge() {
    // Marks the badge as started, so on_step does not start it again while it is still on its way.
    precent_move = 1;
    precent_start_move = 1;
    create_task(*this, 0.8, [](end_game_background& s) { sm(s.game()).play("snd_badge"); });
    // The badge flies from the star panel at the top down to its place beside the prize.
    create_tween(*this, "precent_pos_x", badge_x(), 1, nullptr, {}, xstart);
    create_tween(*this, "precent_pos_y", badge_y(), 1, nullptr, {}, ystart - 314);
    rt::Ref<end_game_background> self(this);
    create_tween(*this, "precent_scale", 1, 1, ui_curve(game(), "ac_badge_growth"),
                 [self] {
                     end_game_background* s = self.get();
                     if (!s) return;
                     // Once landed, the badge changes plus_money by a share of the shown prize:
                     // with 200 shown, one star takes 50, three stars add 100 and two change
                     // nothing.
                     if (s->stars_draw == 1) s->plus_money -= s->draw_money_value * 0.25;
                     if (s->stars_draw == 3) s->plus_money += s->draw_money_value * 0.5;
                     // From here on_step takes over the badge's position, which the tweens have
                     // held until now.
                     s->precent_moved = 1;
                 },
                 0.0);
}

// The digits start clear of the coin icon, at its largest pulse.
double end_game_background::digits_shift() const {
    rt::Game& G = const_cast<end_game_background*>(this)->game();
    rt::Renderer* r = renderer_of(G);
    const rt::Sprite* digit = r ? r->sprites().get(sprite_named(G, "spr_numbers_race")) : nullptr;
    const double digit_origin = digit ? digit->xorigin * 0.6 : 0;
    const rt::Sprite* coin = r ? r->sprites().get(sprite_named(G, "spr_coin_icon")) : nullptr;
    // 0.7 is the top of the coin's pulse in on_gui_draw; the two must change together.
    const double coin_right = coin ? (coin->width - coin->xorigin) * 0.7 : 0;
    // A coin 64 wide with its origin at 32 reaches 22.4 right; with a digit origin of 20 the sum
    // is 22.4 + 12 + 4 = 38.4, which beats the minimum of 35.
    return std::max(35.0, coin_right + digit_origin + 4);
}

// The badge sits beside the prize's last digit, not over the digits or the label.
double end_game_background::badge_x() const {
    rt::Game& G = const_cast<end_game_background*>(this)->game();
    // The -17 and the 0.6 are the same as in the drawing, so this is the real right edge of the
    // drawn digits.
    const double right = x_pos_draw_money - 17 + digits_shift() + get_total_width_money(G, str_amount, 0.6);
    return right + sprite_size(G, sprite_named(G, "spr_precents_add")).w / 2 + 8;
}

double end_game_background::badge_y() const { return y_pos_draw_money + 10; }

void end_game_background::on_step() {
    // Comes first because the badge's place below depends on the prize's new text and position.
    update_prize();
    // Landed, the badge keeps beside the prize as its width changes (the bonus, the video,
    // the payment counting it down).
    if (precent_moved > 0.5) {
        precent_pos_x = badge_x();
        precent_pos_y = badge_y();
    }
    // Waits until the icons are all in, so the bonus is taken from a prize that includes their
    // money. A result without stars gets no badge.
    if (all_obstacles_showed > 0.5 && stars_draw > 0 && precent_move < 0.5 && precent_moved < 0.5) start_badge();
    if (start_burst_coins > 0.5) run_transfer();
    // The truck of a lost race stands still behind the screen.
    if (!won())
        if (car_* t = game().first<car_>())
            if (rt::PhysicsWorld* w = rt::physics_world(game()); w && w->has_body(*t)) w->set_velocity_x(*t, 0);
}

void end_game_background::start_transfer() {
    start_burst_coins = 1;
    rt::VoiceId v = sm(game()).play("sounds/misc/snd_moving_coins", false, sound_effects, true);
    if (rt::Audio* a = game().service<rt::Audio>(); a && v) a->set_pitch(v, 1.1);
    // Kept so that run_transfer() can stop the sound when the last coin has gone.
    coins_sound = v;
}

// Runs at each step of the payment: coins are sent out for the first 70 percent, the money is
// moved over, the result is saved, and after the coins are gone and a short wait leave() is
// called.
void end_game_background::run_transfer() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const double cx = x_pos_draw_money - 17, cy = y_pos_draw_money + 10;
    rt::ParticleWorld& pw = particles_of(G);
    if (money_transfer_progress < 0.7) {
        // The target used when no track_generation instance gives the position of the money
        // counter.
        double tx = 32, ty = 60;
        if (rt::Instance* tg = race::first_of(G, "track_generation")) {
            tx = tg->get("pos_draw_money_x").num(tx);
            ty = tg->get("pos_draw_money_y").num(ty);
        }
        const double d = std::hypot(tx - cx, ty - cy);
        // Screen y grows downwards while the angle turns the other way, so y is negated: a target
        // 100 right and 100 up gives 45 degrees.
        const double a = std::atan2(-(ty - cy), tx - cx) * 180 / M_PI;
        // Life grows with distance, and speed is distance over life, so a coin ends at the
        // counter: 1000 away at coefficient 1 takes 24 steps at about 41.7 a step.
        const double life = std::max(1.0, 30 * d * 0.0008 / g.coef_framerate);
        if (rt::ParticleType* t = pw.type(pt_coins_move)) {
            t->set_life(life, life);
            t->set_speed(d / life, d / life, 0, 0);
            t->set_direction(a - 2, a + 2, 0, 0);
        }
        pw.emitter_region(pe_coins_move_spawn, {cx - 15, cx + 15, cy - 15, cy + 15});
        pw.emitter_burst(pe_coins_move_spawn, pt_coins_move, 2);
    }
    if (money_transfer_progress < 1) {
        // At coefficient 1 this takes 34 steps, with the last one held to exactly 1.
        money_transfer_progress = std::min(1.0, money_transfer_progress + 0.03 * g.coef_framerate);
        // Set from the starting amount, so rounding does not build up: 500 with a prize of 200
        // reads 600 halfway and 700 at the end.
        g.gameProgress["money"] = money_in_start + paid_prize() * money_transfer_progress;
    }
    if (money_transfer_progress < 1) return;
    // The prize is on disk the moment it is paid: quitting on the next screen keeps it.
    if (prize_saved < 0.5) {
        prize_saved = 1;
        save_setting(G);
    }
    // The room is not left while coins are still in flight.
    if (pw.particle_count(ps_coints_move) > 0) return;
    if (coins_sound) {
        if (rt::Audio* a = G.service<rt::Audio>()) a->stop(coins_sound);
        coins_sound = {};
    }
    wait_counter_next_room -= 1;
    if (wait_counter_next_room <= 0) leave();
}

void end_game_background::leave() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (mtPool* pool = G.first<mtPool>()) pool->enable = true;
    int room = static_cast<int>(goto_room_id);
    if (room == rm_comics) {
        // The comic is marked as shown before it plays, so leaving the game during it does not
        // bring it back. The first comic is not among these; end_comic marks that one.
        const int n = std::clamp(static_cast<int>(g.comics_n), 1, 3);
        g.gameProgress[comic_keys[n]] = 1;
        save_setting(G);
    }
    // Stops on_step from running the transfer, and so leave(), a second time.
    start_burst_coins = 0;
    room_goto_f(G, room);
}

// Icons in a row stand on a common bottom line: the sprite's origin is taken out of both
// coordinates, so sprites of different height and origin still line up.
void end_game_background::draw_strip() const {
    rt::Game& G = const_cast<end_game_background*>(this)->game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const double bottom = rectangle_destroyed_pos[1] + rectangle_destroyed_height;
    auto row = [&](const std::vector<int>& icons, double left, double s, double y_bottom) {
        double xx = left;
        for (int sprite : icons) {
            const rt::Sprite* sp = r->sprites().get(sprite);
            const double w = sp ? sp->width : 64, h = sp ? sp->height : 64;
            const double ox = sp ? sp->xorigin : 0, oy = sp ? sp->yorigin : 0;
            r->draw_sprite({sprite, 0, xx + ox * s, y_bottom - (h - oy) * s, s, s});
            xx += w * s;
        }
    };
    row(list_draw_destroyed_object, x_start_drawing_destroyed_objects, scale_drawing_destroyed_objects, bottom);
    // The second row stands 70 lower; with rows 65 high that leaves a gap of 5.
    row(list_draw_destroyed_object_2, x_start_drawing_destroyed_objects_2, scale_drawing_destroyed_objects_2, bottom + 70);
}

void end_game_background::draw_prize(double cx, double cy) const {
    rt::Game& G = const_cast<end_game_background*>(this)->game();
    if (text_drawer* t = text_id.get()) {
        t->x = cx - 20;
        t->y = cy + 6;
        t->draw_generated_text();
    }
    const int digits = sprite_named(G, "spr_numbers_race");
    const double w = sprite_size(G, digits).w;
    double xx = cx + digits_shift();
    for (char c : str_amount) {
        // A space separates groups of digits and takes 12 pixels without drawing. Other characters
        // must be digits, because each one picks its frame by c - '0'.
        if (c == ' ') {
            xx += 20 * 0.6;
            continue;
        }
        draw(G, "spr_numbers_race", c - '0', xx, cy, 0.6);
        xx += (w + 1) * 0.6;
    }
}

void end_game_background::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    game_globals& g = globals_of(G);
    // Drawn from back to front: backdrop, panel and stars, icons and prize, the car, then coins
    // and badge on top.
    draw_dimmed_backdrop(G);
    draw_money(G, 42, 35, g.gameProgress.get("money").num(0), 0.5);
    const double now = G.clock().now_ms();
    if (won()) {
        draw(G, "spr_end_screen_bg", 0, xstart, ystart, scale);
        draw(G, "spr_end_game_starts_panel", 0, xstart + 3, ystart - 314);
        for (int i = 0; i < 3; ++i) {
            const double sx = xstart + 3 + stars_shift_x[static_cast<std::size_t>(i)], sy = ystart - 314;
            // Stars below show_stars have landed and are drawn at full size; the one equal to it
            // is the star now landing, with the tweened scale and alpha.
            if (i < show_stars && i < stars_draw) draw(G, "spr_end_game_star", 0, sx, sy);
            else if (i == show_stars && show_stars < stars_draw) draw(G, "spr_end_game_star", 0, sx, sy, star_scale, star_alpha);
        }
    } else {
        draw(G, "spr_end_screen_bg_zero", 0, xstart, ystart, scale);
        // The second frame pulses over the first, its alpha moving between 0.4 and 1.
        draw(G, "spr_end_screen_bg_zero", 1, xstart, ystart, scale, 0.7 + 0.3 * std::sin(now / 250));
        draw(G, "spr_end_game_starts_panel", 1, xstart + 3, ystart - 314);
    }
    draw_strip();
    const double cx = x_pos_draw_money - 17, cy = y_pos_draw_money + 10;
    draw_prize(cx, cy);

    // Held to 1 to 4, so an odd number in the save still gives a car with a shadow.
    const int car = std::clamp(save_int(g.gameProgress, "body", "number"), 1, 4);
    const shadow_pos sh = get_shadow_pos(G, car);
    r->draw_sprite({sprite_named(G, "spr_car_shadow"), 0, car_pos[0] + sh.x * 0.54, car_pos[1] + sh.y * 0.54,
                    sh.xscale * 0.54, sh.yscale * 0.54});
    for (const digit& d : list_draw_numbers)
        r->draw_sprite({sprite_named(G, "spr_main_menu_numbers"), double(d.value), d.x, d.y, d.scale, d.scale, 0, 0xFFFFFF, 0.5});
    picture.draw(G, {car_pos[0], car_pos[1], 1, ps_car_smoke});

    // The coin icon is drawn after the flying coins, so they seem to come out from behind it.
    if (start_burst_coins > 0.5) particles_of(G).system_draw(ps_coints_move);
    const double coin_scale = money_transfer_progress < 0.7 ? 0.6 + 0.1 * std::fabs(std::sin(now / 100)) : 0.6;
    draw(G, "spr_coin_icon", 0, cx, cy, coin_scale);
    // Frame 0 belongs to one star, hence the minus 1. The scale also serves as alpha, so the badge
    // fades in as it grows.
    if (precent_scale > 0 && stars_draw >= 1)
        draw(G, "spr_precents_add", stars_draw - 1, precent_pos_x, precent_pos_y, precent_scale, precent_scale);
}
