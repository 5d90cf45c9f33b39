/*
 * Draws the language page's buttons and carries out the choice made on them. create_langs_buttons
 * makes a button per grid cell, gives it its code and fires user event 0, which builds a caption
 * from that code. From then on the button polls the global `local` on its steps, so after a choice
 * the old and the new button switch colours by themselves, without being told. Pressing goes
 * through set_interface_language, which updates the global and the save before the listeners run.
 */
#include "localisation/change_language.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/save_map.h"
#include "localisation/game_texts.h"
#include "localisation/language.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

void change_language::declare_fields(rt::Fields<change_language>& f) {
    f.add("local_btn", &change_language::local_btn);
    f.add("is_active", &change_language::is_active);
    f.add("prew_state", &change_language::prew_state);
    f.add("text_id", &change_language::text_id);
}

void change_language::on_create() {
    Super::on_create();
    local_btn = "";
    is_active = 0;
    // With a language already set this is 0, so the button of that language finds 1 against 0 on
    // its first step and recolours its caption.
    prew_state = globals_of(game()).local.empty() ? 1 : 0;
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_choice_language_button");
    image_index = 0;
    image_speed = 0;
}

// Sets the two colours and nothing more; both callers follow it with init_text.
void change_language::colour_caption() {
    text_drawer* t = text_id.get();
    if (!t) return;
    t->color_text = is_active == 1 ? language_text_active : language_text_inactive;
    t->color_outline = is_active == 1 ? language_outline_active : language_outline_inactive;
}

void change_language::on_user_event(int n) {
    if (n != 0) return;
    // Firing the event again replaces the caption instead of leaving the old one behind without an
    // owner.
    if (text_drawer* old = text_id.get()) old->destroy();
    text_drawer* t = game().create<text_drawer>(xstart, ystart, depth - 1);
    text_id = t;
    t->locale_check = local_btn;
    t->static_text = get_text(game(), "langs_name", local_btn);
    t->max_width_value = 160;
    t->max_width = 300;
    t->symbol_height = 25;
    t->outline_width = 6;
    if (t->renders_by_system(local_btn)) {
        t->symbol_height = 29;
        t->outline_width = 5;
    }
    // Hidden because on_gui_draw draws the caption itself, at the button's draw_scale.
    t->visible = false;
    colour_caption();  // inactive first: the current language's button turns active on its first step
    t->init_text();
}

void change_language::on_step() {
    Super::on_step();
    is_active = local_btn == globals_of(game()).local ? 1 : 0;
    if (is_active != prew_state) {
        colour_caption();
        if (text_drawer* t = text_id.get()) t->init_text(1);
        prew_state = is_active;
    }
}

void change_language::on_touch_released() {
    // A finger that slid off the button before lifting changes nothing.
    if (!mt_over) return;
    set_interface_language(game(), local_btn);
}

void change_language::on_gui_draw() {
    rt::Renderer* r = renderer_of(game());
    if (r && r->sprites().exists(sprite_index))
        r->draw_sprite({sprite_index, is_active, xstart, ystart, draw_scale, draw_scale, 0, rt::c_white, 1});
    if (text_drawer* t = text_id.get()) {
        t->scale = draw_scale;
        t->draw_generated_text();
    }
}

void change_language::on_destroy() {
    if (text_drawer* t = text_id.get()) t->destroy();
}

void change_language::on_room_end() { destroy(); }

void set_interface_language(rt::Game& game, const std::string& code) {
    game_globals& g = globals_of(game);
    // Both stores change before the listeners are called: get_text without a language reads the
    // save key, so a label rebuilt earlier would still come out in the old language.
    g.local = code;
    g.gameProgress["local"] = code;
    save_setting(game);
    game.each<rt::Instance>([](rt::Instance& inst) {
        if (auto* l = dynamic_cast<language_listener*>(&inst)) l->refresh_btn_text();
    });
}

void create_langs_buttons(rt::Game& game, const std::vector<std::string>& codes, double depth) {
    const game_globals& g = globals_of(game);
    LanguageGridDef def;
    def.view_width = g.view_width;
    def.view_height = g.view_height;
    if (rt::Renderer* r = renderer_of(game)) {
        if (const rt::Sprite* s = r->sprites().get(r->sprites().find("spr_choice_language_button"))) {
            def.button_width = s->width;
            def.button_height = s->height;
        }
    }
    std::size_t next = 0;
    for (const LanguageGridCell& cell : language_grid_cells(def)) {
        auto* b = game.create<change_language>(cell.x, cell.y, depth);
        // The order always holds enough codes; a button past its end keeps "" (English).
        if (next < codes.size()) b->local_btn = codes[next++];
        // Must follow the assignment of local_btn, since the event looks up the caption by it.
        b->user_event(0);
    }
}
