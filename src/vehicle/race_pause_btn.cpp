/*
 * Turns a tap, the back key or a lost window focus into one release path that opens the pause menu
 * or does nothing. A tap comes with the finger already judged to be over the button; the other two
 * have no finger, so they set event_perf and call release_handling(false). That method checks what
 * forbids a pause, and open_menu then builds the menu, hides the race controls and stops sound and
 * physics. With the menu already open, the back key drives its close button by the same flag.
 */
#include "vehicle/race_pause_btn.h"

#include "core/analytics.h"
#include "core/button_sounds.h"
#include "core/game_globals.h"
#include "core/mediation.h"
#include "core/rooms.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mt_pool.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "track/track_generation.h"
#include "vehicle/car.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/race_pause_menu.h"

bool interstitial_pending(rt::Game& game) {
    // Without a mediation instance nothing can be pending, so the answer is false.
    const rt::Instance* m = game.first<mediation>();
    return m && m->timer_running(11);
}

void race_pause_btn::declare_fields(rt::Fields<race_pause_btn>& f) { f.add("event_perf", &race_pause_btn::event_perf); }

void race_pause_btn::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    sprite_index = sprite_named(game(), "spr_button_pause");
    // With scale and scale_to both 0 the button has no size until scale_to is raised; on_step then
    // eases scale toward it.
    scale = scale_to = 0;
    need_scale = 0.8;
    visible = false;
    event_perf = 0;
}

namespace {

// An end screen or the extra-time offer owns the race room: the back key does nothing.
bool end_screen_up(rt::Game& G) {
    return race::exists(G, "end_game_background") || race::exists(G, "reward_time_get_bg") ||
           G.globals().num("show_end_screen") > 0.5 || globals_of(G).show_destroy_car_screen > 0.5;
}

// A window that holds the race already (repair offer, continue prompt, help spotlight).
bool race_held(rt::Game& G) {
    for (const char* overlay : {"reward_health_get_bg", "press_to_continue", "help_circle"})
        if (race::exists(G, overlay)) return true;
    return false;
}

}  // namespace

void race_pause_btn::on_step() {
    if (const rt::Input* in = game().service<rt::Input>(); in && in->focus_lost()) pause_while_away();
    const double at_finish = race::first_num<car_>(game(), &car_::finish_shelter);
    // While held, the button eases to 0.75 (need_scale 0.8 less 0.05); once finish_shelter is set,
    // a held button keeps the scale it has.
    if (mt_devId_p != -1) {
        if (at_finish < 0.5) scale = ease(scale, need_scale - 0.05, 0.25);
    } else {
        scale = ease(scale, scale_to, 0.25);
    }
}

void race_pause_btn::on_touch_pressed() {
    rt::Game& G = game();
    if (end_screen() || globals_of(G).show_destroy_car_screen > 0.5) {
        refuse();
        return;
    }
    if (race::exists(G, "press_to_continue")) refuse();
    play_button_click(G);
}

void race_pause_btn::on_touch_released() {
    // The pool performs "released over" first; a release elsewhere comes here alone.
    if (!released_over_) release_handling(false);
    // Cleared after each release, or a later lift elsewhere would be taken for one already
    // handled.
    released_over_ = false;
}

void race_pause_btn::release_handling(bool over) {
    rt::Game& G = game();
    if (over) released_over_ = true;
    const bool refused = race::first_num<car_>(G, &car_::finish_shelter) > 0.5 || end_screen() ||
                         race::exists(G, "press_to_continue") || interstitial_pending(G);
    if (!refused && (over || event_perf > 0.5)) open_menu();
    // Cleared on a refusal too, so a request made at a bad moment cannot open the menu at some
    // later release.
    event_perf = 0;
}

void race_pause_btn::open_menu() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const double cx = g.view_width / 2, cy = g.view_height / 2;
    // For a 1280 by 720 view the centre is (640, 360): the side buttons stand at x 367.5 and
    // 912.5, the close button at (1056, 200).
    G.create<race_pause_menu_play_btn>(cx, cy, -390);
    G.create<race_pause_menu_again>(cx - 272.5, cy, -400);
    G.create<race_pause_menu_home_btn>(cx + 272.5, cy, -400);
    G.create<race_pause_menu_close_btn>(cx + 416, cy - 160, -400);
    if (track_generation* tg = G.first<track_generation>()) tg->draw_pause_menu_spr = 1;
    visible = false;
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) hud->visible = false;
    race::pause_all_sound(G);
    stop_physics(G);
    // Runs after the menu buttons are made: their on_create sets is_pause_menu to 1, which keeps
    // them visible while the other race_UI instances are hidden.
    G.each<race_UI>([](race_UI& b) { b.visible = b.is_pause_menu > 0.5; });
    send_event(G, "other", {"race", "level_" + rt::Value::number_text(g.level_selected), "press_pause"});
    release_all_devices(G);
}

void race_pause_btn::on_gui_draw() {
    if (end_screen() || globals_of(game()).show_destroy_car_screen > 0.5) return;
    draw_frame("spr_button_pause", 0, xstart, ystart, scale);
}

void race_pause_btn::on_key_release(int key) {
    if (key != rt::vk::backspace) return;
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (interstitial_pending(G) || end_screen_up(G)) return;
    // One key press goes back one level: an open upgrade window is closed first, and it takes
    // another press to leave for the main menu.
    if (g.now_in_garage > 0.5) {
        if (rt::Instance* w = race::first_of(G, "upgrade_window_bg")) w->destroy();
        else G.goto_room(rm_main_menu);
        return;
    }
    // Tested after the garage branch, so these windows hold back the race's pause but not the
    // garage's back key.
    if (race_held(G)) return;
    if (race_pause_menu_close_btn* close = G.first<race_pause_menu_close_btn>()) {
        close->event_perf = 1;
        close->release_handling(false);
    } else {
        event_perf = 1;
        release_handling(false);
    }
}

// A phone's system suspends the game while the player is elsewhere; a desktop window that is
// minimised or loses the focus pauses the race as the pause button does, sound and all.
void race_pause_btn::pause_while_away() {
    rt::Game& G = game();
    // on_step calls this on every step that reports the focus lost, so an open menu must end it
    // here, or each step would add another set of buttons.
    if (globals_of(G).now_in_garage > 0.5 || G.first<race_pause_menu_close_btn>()) return;
    if (interstitial_pending(G) || end_screen_up(G) || race_held(G)) return;
    event_perf = 1;
    release_handling(false);
}
