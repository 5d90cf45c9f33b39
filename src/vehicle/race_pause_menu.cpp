/*
 * Runs the pause menu's buttons on a shared base, which sets up the button, owns its caption and
 * turns a release into a call of act(). A press only plays the click; the action waits for the
 * release. Each derived class supplies its picture and its act(), and all but the close button a
 * caption. Restart, garage and main menu restart or leave the room, while close stays in it and
 * undoes, step by step, what race_pause_btn::open_menu did.
 */
#include "vehicle/race_pause_menu.h"

#include "core/analytics.h"
#include "core/button_sounds.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "localisation/game_texts.h"
#include "track/track_generation.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_pause_btn.h"

void race_pause_menu_button::declare_fields(rt::Fields<race_pause_menu_button>& f) {
    f.add("event_perf", &race_pause_menu_button::event_perf);
}

void race_pause_menu_button::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    scale = scale_to = need_scale = 1;
    draw_scale = 1;
    // The mark that the race_UI sweeps go by: opening the menu shows the marked instances and
    // hides the rest, and closing it hides them.
    is_pause_menu = 1;
    event_perf = 0;
}

void race_pause_menu_button::on_destroy() {
    // The caption is an instance of its own, so it has to go with the button; the close button
    // never makes one, hence the test.
    if (text_drawer* c = caption.get()) c->destroy();
}

void race_pause_menu_button::on_room_end() { destroy(); }

void race_pause_menu_button::on_touch_pressed() {
    // One menu button at a time.
    if (mt_guard_refuses()) return;
    play_button_click(game());
}

void race_pause_menu_button::release_handling(bool over) {
    if (over || (takes_event_perf() && event_perf > 0.5)) act();
    // Cleared even by a button that ignores the flag, so a request never outlasts one release.
    event_perf = 0;
}

void race_pause_menu_button::make_caption(const char* key, double height, double width_cap, double wrap) {
    rt::Game& G = game();
    text_drawer* c = G.create<text_drawer>(x, y, depth - 1);
    c->static_text = get_text(G, key);
    c->outline_width = 7;
    const bool system = c->renders_by_system(globals_of(G).local);
    // The caller's height counts only when the text is not drawn by the system: the restart
    // caption asks for 70 but gets 36 there, as every other caption does.
    c->symbol_height = system ? 36 : height;
    c->max_width_value = width_cap;
    c->max_width = wrap;
    // Kept hidden because draw_caption draws it from the button's own GUI draw, after the button's
    // picture and so on top of it.
    c->visible = false;
    c->init_text();
    caption = c;
}

void race_pause_menu_button::draw_caption() {
    if (text_drawer* c = caption.get()) {
        c->x = x;  // with the button, should a resize move it
        c->y = y;
        c->draw_scale = draw_scale;
        c->draw_generated_text();
    }
}

std::string race_pause_menu_button::level_name() const {
    return "level_" + rt::Value::number_text(globals_of(game()).level_selected);
}

// --- centre: restart at once ---------------------------------------------------------------

void race_pause_menu_play_btn::on_create() {
    Super::on_create();
    sprite_index = sprite_named(game(), "spr_start_button");
    make_caption("again_restart", 70, 210, 300);
}

void race_pause_menu_play_btn::on_gui_draw() {
    // This button also draws the frame behind the menu, at a fixed scale of 1, so draw_scale
    // affects the button and its caption but not the frame.
    draw_frame("spr_pause_frame_full", 0, x, y, 1);
    draw_frame("spr_start_button", 0, x, y, draw_scale);
    draw_caption();
}

void race_pause_menu_play_btn::on_room_end() {
    // Replaces the base's destroy(): only the caption is destroyed here, not the button.
    if (text_drawer* c = caption.get()) c->destroy();
}

void race_pause_menu_play_btn::act() {
    rt::Game& G = game();
    race::resume_all_sound(G);
    send_event(G, "other", {"race", level_name(), "pause", "press_restart"});
    // Must be set before the restart. The garage button restarts the same room without setting it,
    // so this flag is what tells the two apart.
    globals_of(G).now_restart_race = 1;
    G.restart_room();
}

// --- left: the garage ----------------------------------------------------------------------

void race_pause_menu_again::on_create() {
    Super::on_create();
    sprite_index = sprite_named(game(), "spr_pause_sides_buttons");
    image_index = 0;
    make_caption("garage", 50, 150, 800);
}

void race_pause_menu_again::on_gui_draw() {
    draw_frame("spr_pause_sides_buttons", 0, x, y, draw_scale);
    draw_caption();
}

void race_pause_menu_again::act() {
    rt::Game& G = game();
    send_event(G, "other", {"race", level_name(), "pause", "press_garage"});
    race::resume_all_sound(G);
    G.restart_room();
}

// --- right: the main menu ------------------------------------------------------------------

void race_pause_menu_home_btn::on_create() {
    Super::on_create();
    sprite_index = sprite_named(game(), "spr_pause_sides_buttons");
    // The garage and menu buttons share one sprite, as frames 0 and 1. on_gui_draw names its frame
    // itself, so changing image_index alone does not change the picture drawn.
    image_index = 1;
    make_caption("menu", 50, 150, 300);
}

void race_pause_menu_home_btn::on_gui_draw() {
    draw_frame("spr_pause_sides_buttons", 1, x, y, draw_scale);
    draw_caption();
}

void race_pause_menu_home_btn::act() {
    rt::Game& G = game();
    send_event(G, "other", {"race", level_name(), "pause", "press_menu"});
    // The room change ends the race's sounds; the menu starts its own music.
    G.goto_room(rm_main_menu);
}

// --- corner: close -------------------------------------------------------------------------

void race_pause_menu_close_btn::on_create() {
    Super::on_create();
    sprite_index = sprite_named(game(), "spr_end_game_close_window");
}

void race_pause_menu_close_btn::on_gui_draw() { draw_frame("spr_end_game_close_window", 0, x, y, draw_scale); }

// Empty on purpose of overriding: the base would call destroy() here.
void race_pause_menu_close_btn::on_room_end() {}

void race_pause_menu_close_btn::act() {
    rt::Game& G = game();
    if (track_generation* tg = G.first<track_generation>()) tg->draw_pause_menu_spr = 0;
    if (race_pause_btn* p = G.first<race_pause_btn>()) p->visible = true;
    // The sweep includes this very button, and both the rest of act() and release_handling still
    // use it afterwards, so the code relies on destroy() leaving the object valid until they
    // return.
    G.each<race_pause_menu_button>([](race_pause_menu_button& b) { b.destroy(); });
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) hud->visible = true;
    resume_physics(G);
    race::resume_all_sound(G);
    // The reverse of the sweep in open_menu, with one exception: instances with to_race_btn set
    // are hidden, not shown again.
    G.each<race_UI>([](race_UI& b) { b.visible = b.is_pause_menu < 0.5 && b.to_race_btn < 0.5; });
    send_event(G, "other", {"race", level_name(), "pause", "press_close_pause"});
}
