/*
 * Opens and closes the settings overlay and swaps its two pages. A tap on the gear reaches toggle,
 * which creates the page switch at the bottom or removes it together with the page controls. The
 * switch builds the sound page as soon as it is created, and each tap on it moves to the other
 * page. Whether the overlay is open is read from the gear's own sprite, so changing that sprite
 * elsewhere would turn the next tap round.
 */
#include "screens/settings_btn.h"

#include "core/blur_area_draw.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/mediation.h"
#include "core/mt_pool.h"
#include "core/rooms.h"
#include "core/text_drawer.h"
#include "localisation/game_texts.h"
#include "localisation/language.h"
#include "runtime/gfx/renderer.h"
#include "screens/main_menu_controll.h"
#include "screens/sound_settings.h"

void settings_btn::declare_fields(rt::Fields<settings_btn>& f) { f.add("event_perf", &settings_btn::event_perf); }

void settings_btn::on_create() {
    Super::on_create();
    rt::Game& G = game();
    mt_gui = true;
    sprite_index = sprite_named(G, "spr_setting_icon");
    scale = scale_to = need_scale = draw_scale = 0.6;
    image_xscale = image_yscale = 0.6;
    game_globals& g = globals_of(G);
    // The rating prompt is asked once a run, on the first visit of the menu.
    if (G.room() == rm_main_menu && g.show_rateUs == 1) {
        // The flag is cleared below even when there is no mediation instance to take the timer.
        if (mediation* m = G.first<mediation>()) m->set_timer(0, 3);
        g.show_rateUs = 0;
    }
}

void settings_btn::on_step() {
    Super::on_step();
    // Under a finger the gear eases towards 0.65 (0.6 + 0.05), otherwise back to scale_to.
    scale = ease(scale, mt_over ? need_scale + 0.05 : scale_to, 0.4);
}

void settings_btn::on_touch_pressed() {
    const main_menu_controll* map = game().first<main_menu_controll>();
    // While the exit warning shows, the finger is dropped before the parent sees the press, so the
    // gear cannot open settings beneath it.
    if (map && map->time_show_warning_exit > 0) {
        mt_drop();
        return;
    }
    Super::on_touch_pressed();
}

void settings_btn::on_touch_released_over() {
    if (lock_btn < 0.5) toggle();
}

void settings_btn::on_touch_released() {
    // Acts wherever the finger lifts. toggle clears event_perf, so one setting of the flag serves
    // one release.
    if (event_perf > 0.5) toggle();
}

void settings_btn::toggle() {
    rt::Game& G = game();
    release_all_devices(G);
    mt_drop();
    const game_globals& g = globals_of(G);
    if (sprite_index == sprite_named(G, "spr_setting_icon")) {
        sprite_index = sprite_named(G, "spr_back_button");
        // on_create of the new menu builds the sound page, so nothing more is needed here. The
        // check keeps a second menu from being stacked on the first.
        if (!G.first<change_settings_menu>()) G.create<change_settings_menu>(g.view_width / 2, g.view_height - 60, -10000);
    } else {
        sprite_index = sprite_named(G, "spr_setting_icon");
        // The menu removes only its own label when it goes. The page controls are separate
        // instances and need the call that follows.
        G.each<change_settings_menu>([](change_settings_menu& m) { m.destroy(); });
        destroy_settings_pages(G);
    }
    event_perf = 0;
}

void settings_btn::on_gui_draw_begin() {
    if (settings_open(game())) draw_dimmed_backdrop(game());
}

void settings_btn::on_gui_draw() {
    if (rt::Renderer* r = renderer_of(game())) r->draw_sprite({sprite_index, 0, xstart, ystart, draw_scale, draw_scale});
}

void change_settings_menu::declare_fields(rt::Fields<change_settings_menu>& f) {
    f.add("current_menu_n", &change_settings_menu::current_menu_n);
}

void change_settings_menu::on_create() {
    Super::on_create();
    mt_gui = true;
    // current_menu_n starts at -1, so this first step lands on 0, the sound page.
    click_change_menu(1);
}

void change_settings_menu::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
}

void change_settings_menu::click_change_menu(int step) {
    rt::Game& G = game();
    current_menu_n += step;
    // Wraps round the two pages: from 1 a step gives 2, which becomes 0.
    if (current_menu_n > 1 || current_menu_n < 0) current_menu_n = 0;
    // The picture shows the way to the other page.
    sprite_index = sprite_named(G, current_menu_n == 0 ? "spr_language_button" : "spr_sound_button");
    image_index = 0;
    if (current_menu_n == 0) create_sound_page(G, depth - 5);
    else create_language_page(G, depth - 5);
    refresh_btn_text();
}

void change_settings_menu::refresh_btn_text() {
    rt::Game& G = game();
    // Runs on each page change and as the language_listener override, so the former label has to
    // go first or two would overlap.
    if (text_drawer* t = text_id.get()) t->destroy();
    text_drawer* t = G.create<text_drawer>(xstart + 10, ystart - 3, depth - 1);
    t->static_text = get_text(G, page_label(static_cast<int>(current_menu_n)));
    t->max_width_value = 110;
    t->color_outline = 24 + 26 * 256 + 71 * 65536;
    const bool system = t->renders_by_system(globals_of(G).local);
    t->outline_width = system ? 5 : 6;
    t->symbol_height = system ? 29 : 25;
    t->max_width = 300;
    // Hidden from normal drawing because on_gui_draw draws it by hand, at the button's current
    // scale and after the button's picture.
    t->visible = false;
    t->draw_in_gui = 1;
    t->init_text();
    text_id = t;
}

void change_settings_menu::on_touch_released_over() { click_change_menu(1); }

void change_settings_menu::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    const game_globals& g = globals_of(G);
    if (current_menu_n == 0)
        r->draw_sprite({sprite_named(G, "spr_setting_frame"), 0, g.view_width / 2 - 202, g.view_height / 2 - 34.5});
    r->draw_sprite({sprite_index, image_index, x, y, draw_scale, draw_scale});
    if (text_drawer* t = text_id.get()) {
        t->scale = draw_scale;
        t->draw_generated_text();
    }
}

void create_sound_page(rt::Game& game, double depth) {
    // Clears only the other page. Sound controls that already exist stay, so calling this twice in
    // a row would double them.
    game.each<change_language>([](change_language& b) { b.destroy(); });
    create_music_controll_ios(game, depth);
}

void create_language_page(rt::Game& game, double depth) {
    game.each<volume_channel_on_off>([](rt::Instance& i) { i.destroy(); });
    game.each<volume_channel_slider>([](rt::Instance& i) { i.destroy(); });
    game.each<btn_off_vibration>([](rt::Instance& i) { i.destroy(); });
    create_langs_buttons(game, language_button_order(globals_of(game).local), depth);
}

// Works whichever page is open, as a class without instances is simply passed over.
void destroy_settings_pages(rt::Game& game) {
    game.each<volume_channel_on_off>([](rt::Instance& i) { i.destroy(); });
    game.each<volume_channel_slider>([](rt::Instance& i) { i.destroy(); });
    game.each<btn_off_vibration>([](rt::Instance& i) { i.destroy(); });
    game.each<change_language>([](rt::Instance& i) { i.destroy(); });
}
