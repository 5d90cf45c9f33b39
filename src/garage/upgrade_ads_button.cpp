/*
 * Runs the button that trades watched videos for a free upgrade step. A repeating timer keeps
 * reward_loaded current; a release over the button with a video ready shows it, and the outcome
 * comes back through on_async, where the "congrat" reply leads to user event 0. That event counts
 * the video and, at the last one, drives the panel and starts the window's success run.
 * init_window sets text_id and window after creation, so each use allows for them being empty.
 */
#include "garage/upgrade_ads_button.h"

#include "garage/frame_upgrade.h"
#include "garage/upgrade_window.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/mediation.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "core/text_drawer.h"
#include "runtime/gfx/renderer.h"
#include "screens/screen_shaders.h"

void upgrade_window_button_buy_by_ads::declare_fields(rt::Fields<upgrade_window_button_buy_by_ads>& f) {
    f.add("reward_loaded", &upgrade_window_button_buy_by_ads::reward_loaded);
    f.add("internet_exists", &upgrade_window_button_buy_by_ads::internet_exists);
}

void upgrade_window_button_buy_by_ads::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_ads_button");
    check();
}

// Sets timer 1 again on each call, so the one call in on_create keeps the check repeating,
// room_speed() steps apart.
void upgrade_window_button_buy_by_ads::check() {
    reward_loaded = reward_loaded_check(game()) ? 1 : 0;
    internet_exists = globals_of(game()).network_exists;
    set_timer(1, game().room_speed());
}

void upgrade_window_button_buy_by_ads::on_timer(int n) {
    if (n == 1) check();
}

void upgrade_window_button_buy_by_ads::on_step() {
    Super::on_step();
    if (text_drawer* t = text_id.get()) {
        t->draw_scale = draw_scale;
        t->y = y - 25 * draw_scale;
    }
}

void upgrade_window_button_buy_by_ads::on_touch_pressed() {
    if (mt_guard_refuses()) return;
    Super::on_touch_pressed();
    // Asked again at the press, since the timer's last answer may be out of date by now.
    reward_loaded = reward_loaded_check(game()) ? 1 : 0;
}

void upgrade_window_button_buy_by_ads::on_touch_released_over() {
    if (reward_loaded < 0.5) return;
    rt::Game& G = game();
    // This branch counts the reward at once; the other counts nothing until on_async gets the
    // "congrat" reply.
    if (reward_without_video(G)) {
        user_event(0);
        sd(G, rt::Value("REWARD/ADS"));
    } else {
        show_reward(G);
    }
    // Dropped at once so that a second release does not ask again; check() raises it when a video
    // is ready.
    reward_loaded = 0;
}

void upgrade_window_button_buy_by_ads::on_async(rt::AsyncKind, const rt::Value& reply) {
    if (reply.get("type").text() != "reward") return;
    rt::Game& G = game();
    const std::string action = reply.get("action").text();
    auto restore = [&] {
        if (auto& fn = mediation_state(G).restore_text_pages) fn(G);
    };
    if (action == "load") {
        sd(G, rt::Value("reward load = " + reply.get("sta").text()));
    } else if (action == "show") {
        sd(G, rt::Value(reply.get("sta").num(0) == 1 ? "reward show success" : "reward show fail"));
    } else if (action == "click") {
        sd(G, rt::Value("reward click"));
    } else if (action == "close") {
        restore();
    } else if (action == "congrat") {
        // This is the one reply that counts a video; "close" alone just restores the text pages.
        // save_setting comes after the event, when the counter and any granted step are already
        // changed.
        restore();
        sd(G, rt::Value("congrat after reward"));
        user_event(0);
        save_setting(G);
    }
}

void upgrade_window_button_buy_by_ads::on_user_event(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Value& save = g.gameProgress;
    // A missing key counts as 3, so the first three videos leave 2, 1 and 0. The third goes on to
    // the grant below, and the counter starts again at 3.
    const double left = save.get("lock_ad_upgrade_counter").num(3) - 1;
    save["lock_ad_upgrade_counter"] = left;
    g.player_viewed_reward = 1;
    if (left > 0) {
        sm(G).play("snd_video_counted");
        return;
    }
    save["lock_ad_upgrade_counter"] = 3;
    upgrade_window_bg* w = window.get();
    // If the window or its panel is gone by now, the counter still restarts but no step is
    // applied.
    if (frame_upgrade* panel = w ? w->frame_upgrade_window_id.get() : nullptr) {
        panel->event_perform_click = 1;
        panel->upgrade_without_money = 1;
        panel->release_handler();
        w->start_success(2);
    }
    sm(G).play("snd_free_upgrade");
}

void upgrade_window_button_buy_by_ads::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    // Grey and darker while no video is ready.
    const bool waiting = reward_loaded < 0.5;
    auto draw = [&](const rt::SpriteDraw& d) {
        if (waiting) draw_black_and_white(G, d, 2);
        else r->draw_sprite(d);
    };
    draw({sprite_index, 0, x, y, draw_scale, draw_scale});
    const double counter = globals_of(G).gameProgress.get("lock_ad_upgrade_counter").num(3);
    const int mark = sprite_named(G, "spr_ads_marks");
    // The marks change from the left: with a counter of 2, i = 2 at -72 gets frame 1 while the
    // other two keep frame 0.
    const double xs[] = {72, 0, -72};
    for (int i = 0; i < 3; ++i)
        draw({mark, i < counter ? 0.0 : 1.0, x + xs[i] * draw_scale, y + 27 * draw_scale, draw_scale, draw_scale});
    if (text_drawer* t = text_id.get()) t->draw_generated_text();
}

void upgrade_window_button_buy_by_ads::on_gui_draw_end() {
    if (reward_loaded < 0.5) draw_waiting_mark(game(), x, y, internet_exists > 0.5);
}
