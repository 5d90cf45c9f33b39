/*
 * Puts three test buttons in a row that edit the progress map in memory: two move the coin
 * balance, one wipes the progress. A press on a coin button acts once and sets pressed, and
 * on_step then repeats a smaller change until the release clears it. The wipe takes a longer path:
 * the press just opens a prompt and keeps its id, and on_async does the clearing, saving and room
 * restart when the matching reply arrives.
 */
#include "devtools/btn_balance_debug.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/save_map.h"
#include "devtools/debug_text.h"
#include "runtime/device/text_prompt.h"
#include "runtime/gfx/renderer.h"

#include <algorithm>

namespace {

// The balance stops at 0: taking 100000 from 60000 leaves 0, not -40000. A save that is not a map
// is left untouched.
void add_money(rt::Game& game, double amount) {
    rt::Value& save = globals_of(game).gameProgress;
    if (!save.is_map()) return;
    // Not saved here: the coins reach game.data with the next save of the map.
    save.as_map().set("money", std::max(0.0, save.get("money").num(0) + amount));
}

// Overwrites just the listed keys, so other entries of the part survive; a part that is not a map
// is replaced by an empty one first.
void set_part(rt::Value& save, const char* part, std::initializer_list<std::pair<const char*, double>> keys) {
    rt::Value& p = save[part];
    if (!p.is_map()) p = rt::Value::map();
    for (const auto& [k, v] : keys) p.as_map().set(k, v);
}

}  // namespace

void clear_progress(rt::Value& save) {
    if (!save.is_map()) save = rt::Value::map();
    set_part(save, "body", {{"number", 1}, {"level", 0}});
    for (const char* p : {"wheels", "engine", "nitro"}) set_part(save, p, {{"level", 0}, {"intermediate", 0}});
    set_part(save, "gun", {{"level", 0}, {"number", 0}});
    save.as_map().set("current_shelter_level", 0.0);
    save.as_map().set("player_viewed_first_help", 0.0);
    save.as_map().set("max_distance_track", rt::Value::list());
    save.as_map().set("menu_levels_stars", rt::Value::list());
}

void create_balance_buttons(rt::Game& game, double x, double y, double depth) {
    // Old buttons go first, so calling this again does not stack a second row over the first.
    game.each<btn_balance_debug>([](btn_balance_debug& b) { b.destroy(); });
    const char* types[] = {"clear progress", "+100 000", "-100 000"};
    for (int i = 0; i < 3; ++i) game.create<btn_balance_debug>(x + 70 * i, y, depth)->type = types[i];
}

void btn_balance_debug::declare_fields(rt::Fields<btn_balance_debug>& f) {
    f.add("type", &btn_balance_debug::type);
    f.add("integer_input_id", &btn_balance_debug::integer_input_id);
    f.add("pressed", &btn_balance_debug::pressed);
}

void btn_balance_debug::on_create() {
    sprite_index = sprite_named(game(), "spr_debug_btn");
    image_alpha = 0.8;
}

void btn_balance_debug::on_step() {
    if (pressed == 0) return;
    // This comes on top of the press itself: a button held for 10 steps gives 100000 + 10 * 25000
    // = 350000.
    if (type == "+100 000") add_money(game(), 25000);
    else if (type == "-100 000") add_money(game(), -25000);
}

void btn_balance_debug::on_touch_pressed() {
    if (type == "+100 000") add_money(game(), 100000);
    else if (type == "-100 000") add_money(game(), -100000);
    else if (type == "clear progress")
        integer_input_id = rt::text_prompt(game()).open("Clear Progress. Press OK", "1", rt::PromptKind::number);
    image_xscale = 0.8;
    pressed = 1;
}

void btn_balance_debug::on_touch_released() {
    image_xscale = 1;
    pressed = 0;
}

void btn_balance_debug::on_async(rt::AsyncKind kind, const rt::Value& reply) {
    if (kind != rt::AsyncKind::dialog || type != "clear progress" || integer_input_id < 0 ||
        reply.get("id").num(-1) != integer_input_id)
        return;
    // Forgotten before anything else, so a repeated reply with this id no longer matches.
    integer_input_id = -1;
    if (reply.get("status").num(0) == 0) return;  // cancelled: nothing changes
    rt::Game& G = game();
    clear_progress(globals_of(G).gameProgress);
    save_setting(G);
    G.restart_room();
}

void btn_balance_debug::on_draw() {
    rt::Game& G = game();
    if (rt::Renderer* r = renderer_of(G); r && sprite_index >= 0)
        r->draw_sprite({sprite_index, 0, x, y, image_xscale, image_yscale, 0, 0xFFFFFF, image_alpha});
    draw_debug_text(G, x, y, type, 0.5, 0x000000, image_alpha);
}
