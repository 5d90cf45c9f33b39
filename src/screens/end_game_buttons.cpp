/*
 * Runs the buttons on the race results screen, from their look and caption to the room change they
 * ask for. After creation, user event 0 dresses a button according to its type, so type has to be
 * set before that event. A finished press reaches release(), which picks the next room and hands
 * it to get_race_reward(); that claims the screen's single exit through exit_taken and has
 * end_game_background pay the prize. The reward button leaves the exit alone: it polls for a
 * loaded ad, shows it, and adds coins when the reply arrives.
 */
#include "screens/end_game_buttons.h"

#include "core/analytics.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/gfx_bridge.h"
#include "core/mediation.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "core/tween_manager.h"
#include "localisation/game_texts.h"
#include "runtime/device/device.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/keys.h"
#include "screens/end_game_background.h"
#include "screens/screen_shaders.h"

#include <cmath>

// Returns the gameProgress key for the comic tied to a level, or null when the level has none,
// which comic_gate() treats as nothing to show.
const char* comic_key_for_level(double level) {
    if (level == 3) return "show_comics_before_3_lvl";
    if (level == 6) return "show_comics_before_6_lvl";
    if (level == 8) return "show_comics_before_8_lvl";
    return nullptr;
}

void end_game_buttons::declare_fields(rt::Fields<end_game_buttons>& f) {
    f.add("type", &end_game_buttons::type);
    f.add("is_reward_button", &end_game_buttons::is_reward_button);
    f.add("reward_load", &end_game_buttons::reward_load);
    f.add("reward_active", &end_game_buttons::reward_active);
    f.add("alredy_pressed", &end_game_buttons::alredy_pressed);
    f.add("event_perf", &end_game_buttons::event_perf);
    f.add("goto_room_id", &end_game_buttons::goto_room_id);
}

void end_game_buttons::on_create() {
    Super::on_create();
    mt_gui = true;
    need_scale = draw_scale = 1;
    goto_room_id = game().room();
    if (rt::Device* d = game().service<rt::Device>()) internet_exists = d->network_reachable() ? 1 : 0;
}

// The caption is a separate object, so it has to be destroyed here. Enabling the pool again undoes
// the switch-off in get_race_reward().
void end_game_buttons::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
    if (mtPool* pool = game().first<mtPool>()) pool->enable = true;
}

end_game_background* end_game_buttons::screen() const { return game().first<end_game_background>(); }

// Event 0 sets the button up by type; event 1 pays the ad reward into the results screen.
void end_game_buttons::on_user_event(int n) {
    rt::Game& G = game();
    if (n == 0) {
        image_speed = 0;
        static constexpr const char* captions[] = {"menu", "garage", "next", "again"};
        if (type >= end_menu && type <= end_again) {
            sprite_index = sprite_named(G, "spr_end_game_buttons");
            // Again has no picture of its own and borrows frame 2, while the other captioned
            // buttons use their type as the frame.
            image_index = type == end_again ? 2 : type;
            text_drawer* c = G.create<text_drawer>(x, y, depth - 1);
            c->string_name = captions[type];
            c->outline_width = 7;
            c->symbol_height = c->renders_by_system(globals_of(G).local) ? 36 : 70;
            c->max_width = 300;
            c->max_width_value = type == end_garage ? 180 : 145;
            // Hidden because on_gui_draw() draws the caption itself, after the button sprite, so
            // the text lands on top.
            c->visible = false;
            c->init_text();
            text_id = c;
        } else if (type == end_reward) {
            sprite_index = sprite_named(G, "spr_end_game_ad_reward_button");
            is_reward_button = 1;
            reward_load = reward_loaded_check(G) ? 1 : 0;
            set_timer(0, G.room_speed());
        } else if (type == end_close) {
            sprite_index = sprite_named(G, "spr_end_game_close_window");
        }
    } else if (n == 1) {
        // With draw_money_value at 100, plus_money grows by 200, and total_prize() then includes
        // it.
        if (end_game_background* s = screen()) s->plus_money += s->draw_money_value * 2;
        globals_of(G).player_viewed_reward = 1;
    }
}

void end_game_buttons::poll_reward() {
    rt::Game& G = game();
    reward_load = reward_loaded_check(G) ? 1 : 0;
    if (rt::Device* d = G.service<rt::Device>()) internet_exists = d->network_reachable() ? 1 : 0;
}

// Checks once a second while the reward is inactive or no ad is loaded. Once both conditions hold,
// the timer is not set again.
void end_game_buttons::on_timer(int n) {
    if (n != 0) return;
    if (reward_active < 0.5 || !reward_loaded_check(game())) {
        poll_reward();
        set_timer(0, game().room_speed());
    } else {
        reward_load = 1;
    }
}

void end_game_buttons::on_step() {
    Super::on_step();
    if (text_drawer* t = text_id.get()) t->draw_scale = draw_scale;
}

void end_game_buttons::on_touch_pressed() {
    if (mt_guard_refuses()) return;
    Super::on_touch_pressed();
    if (is_reward_button > 0.5) {
        // Asked afresh because the last poll may be up to a second old.
        reward_load = reward_loaded_check(game()) ? 1 : 0;
        if (reward_active < 0.5 || reward_load < 0.5) mt_drop();
    }
}

// Diverts a won race on level 3, 6 or 8 to comic 1, 2 or 3 while that comic's progress value is
// still 0. Returning true tells release() to skip the button's usual action and its report.
bool end_game_buttons::comic_gate() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const double L = g.level_selected;
    const char* key = comic_key_for_level(L);
    end_game_background* s = screen();
    if (!key || g.gameProgress.get(key).num(0) != 0 || !s || !s->won() || type == end_reward) return false;
    g.comics_n = L == 3 ? 1 : L == 6 ? 2 : 3;
    goto_room_id = rm_comics;
    if (get_race_reward()) alredy_pressed = 1;
    return true;
}

// Acts on a finished touch or on event_perf, which on_key_release() sets in place of a touch. The
// flag is cleared at once so that it counts for one call only.
void end_game_buttons::release() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    end_game_background* s = screen();
    const bool over = mt_over || event_perf > 0.5;
    event_perf = 0;
    if (!over) return;
    // Only one exit per screen: another button or the back key may have sent the player away.
    if (type != end_reward && (!s || s->exit_taken > 0.5)) return;
    if (comic_gate()) return;
    // Copied because get_race_reward() may raise level_selected, while the report must name the
    // level just raced.
    const double L = g.level_selected;
    auto report = [&](const char* action) {
        send_event(G, "other", {"race", "level_" + rt::Value::number_text(L), "end_screen", action});
    };
    switch (type) {
        case end_menu:
        case end_close:
            report("press_menu");
            goto_room_id = rm_main_menu;
            if (get_race_reward()) alredy_pressed = 1;
            break;
        case end_garage:
            report("press_garage");
            // The garage is reached by entering the current room again without setting
            // now_restart_race, unlike next and again.
            goto_room_id = L < g.levels_exists_n ? G.room() : rm_main_menu;
            get_race_reward();
            break;
        case end_next:
            if (L < g.levels_exists_n) {
                g.now_restart_race = 1;
                goto_room_id = rm_race_2;
            } else {
                goto_room_id = rm_main_menu;
            }
            report("press_next");
            get_race_reward();
            break;
        case end_again:
            g.now_restart_race = 1;
            goto_room_id = rm_race_2;
            report("press_again");
            get_race_reward();
            break;
        case end_reward:
            if (reward_active > 0.5 && reward_loaded_check(G)) {
                report("press_reward");
                show_reward(G);
                // One ad per screen: clearing this also turns the button grey in on_gui_draw().
                reward_active = 0;
            }
            break;
        default: break;
    }
}

// Claims the exit, counts the play, moves the level on and starts the payout. Returns false,
// changing nothing, when the screen is gone or already being left. Callers must set goto_room_id
// first, since it is copied to the screen here.
bool end_game_buttons::get_race_reward() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    end_game_background* s = screen();
    if (!s || s->exit_taken > 0.5) return false;
    s->exit_taken = 1;
    // Levels count from 1 and the list from 0: level 3 uses index 2, and a shorter list is filled
    // with zeros up to it. This must come before level_selected is raised, or the play would count
    // for the next level.
    const std::size_t idx = static_cast<std::size_t>(std::max(0.0, g.level_selected - 1));
    rt::Value& rates = g.gameProgress["level_reply_rate"];
    if (!rates.is_list()) rates = rt::Value::list();
    while (rates.size() <= idx) rates.as_list().emplace_back(0);
    rates.as_list()[idx] = rates.as_list()[idx].num(0) + 1;
    if (type == end_next || (type == end_garage && s->won())) g.level_selected += 1;
    if (mtPool* pool = G.first<mtPool>()) pool->enable = false;
    release_all_devices(G, this);

    s->goto_room_id = goto_room_id;
    rt::Ref<end_game_background> screen_ref(s);
    // Holds a reference and checks it when run, since the call may come later than the screen's
    // lifetime.
    auto start = [screen_ref] {
        if (end_game_background* e = screen_ref.get()) e->start_transfer();
    };
    // The payout waits for the star bonus badge. If it is moving, the payout is hooked to the end
    // of its tween, or starts now if that tween is gone.
    if (s->precent_move > 0.5 && s->precent_moved < 0.5) {
        if (tween_task_constructor* t = find_tween(G, tween_key(*s, "precent_pos_x"))) t->endFunction = start;
        else s->start_transfer();
    } else if (s->precent_start_move < 0.5 && s->stars_draw > 0) {
        // The race was won but the badge has not set off yet, so the payout is delayed by a fixed
        // time.
        create_task(G, 1.2, start);
    } else {
        s->start_transfer();
    }
    save_setting(G);
    return true;
}

// Only the close button answers the back key, so one key press is not handled by several buttons.
// The screen gets its own press first, then release() runs as if touched.
void end_game_buttons::on_key_release(int key) {
    if (key != rt::vk::backspace || type != end_close || alredy_pressed > 0.5) return;
    end_game_background* s = screen();
    if (!s || s->exit_taken > 0.5) return;
    s->on_touch_pressed();
    event_perf = 1;
    release();
}

// Coins are added on "congrat" alone; load, show and click replies are just logged. Other buttons
// ignore the reply, so the reward is not added once per button.
void end_game_buttons::on_async(rt::AsyncKind, const rt::Value& reply) {
    if (is_reward_button < 0.5 || !reply.is_map() || reply.get("type").text() != "reward") return;
    rt::Game& G = game();
    const std::string action = reply.get("action").text();
    if (action == "load") {
        sd(G, "reward load = " + reply.get("sta").to_display());
    } else if (action == "show") {
        sd(G, reply.get("sta").num(0) == 1 ? "reward show success" : "reward show fail");
    } else if (action == "click") {
        sd(G, "reward click");
    } else if (action == "congrat") {
        if (mediation_state(G).restore_text_pages) mediation_state(G).restore_text_pages(G);
        sd(G, "congrat after reward");
        user_event(1);
        save_setting(G);
    }
}

void end_game_buttons::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    // A reward button is in colour only while active and loaded. Grey with a waiting mark means
    // the ad is still awaited; grey without one means the reward is inactive.
    const bool plain = is_reward_button < 0.5 || (reward_load > 0.5 && reward_active > 0.5);
    if (plain) {
        r->draw_sprite({sprite_index, image_index, x, y, draw_scale, draw_scale});
    } else {
        draw_black_and_white(G, {sprite_index, image_index, x, y, draw_scale, draw_scale}, 2);
        if (reward_load < 0.5 && reward_active > 0.5) draw_waiting_mark(G, x, y, internet_exists > 0.5);
    }
    if (text_drawer* t = text_id.get()) {
        t->x = x;
        t->y = y;
        t->draw_generated_text();
    }
}
