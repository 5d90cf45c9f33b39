/*
 * Closes a race: a timer set at creation clears the pause buttons, silences the clock's ticking,
 * pays the prize and saves. It then sets shown, which lets a released touch lead to the main menu.
 * The dimmed screen and its text are drawn independently of that flag.
 */
#include "vehicle/end_game_background.h"

#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/gfx_bridge.h"
#include "core/save_map.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_pause_menu.h"

void end_game_background::declare_fields(rt::Fields<end_game_background>& f) {
    f.add("level_money", &end_game_background::level_money);
    f.add("stars_draw", &end_game_background::stars_draw);
    f.add("fail_reason", &end_game_background::fail_reason);
    f.add("destroyed_obstacles_normalized", &end_game_background::destroyed_obstacles_normalized);
    f.add("shown", &end_game_background::shown);
}

// The prize is read when the timer fires, so level_money can still be filled in after creation.
void end_game_background::on_create() { set_timer(0, 1); }

void end_game_background::on_timer(int n) {
    if (n != 0) return;
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    G.each<race_pause_menu_button>([](race_pause_menu_button& b) { b.destroy(); });
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) {
        rt::VoiceId tick{static_cast<std::uint32_t>(hud->get("timer_tick_sound").num(0))};
        race::stop_voice(G, tick);
    }
    // The money is added before saving, so the stored progress includes the prize.
    g.gameProgress["money"] = g.gameProgress.get("money").num(0) + level_money;
    save_setting(G);
    G.log().info("race end: stars " + rt::Value::number_text(stars_draw) + ", reason \"" + fail_reason +
                 "\", prize " + rt::Value::number_text(level_money));
    shown = 1;
}

void end_game_background::on_step() {
    // Touches count only after the timer has paid and saved, so leaving cannot skip the prize.
    if (shown < 0.5) return;
    const rt::Input* in = game().service<rt::Input>();
    if (!in) return;
    // Checks four touch devices and returns at the first release, so the room change is requested
    // once.
    for (int d = 0; d < 4; ++d)
        if (in->device(d).released) {
            game().goto_room(rm_main_menu);
            return;
        }
}

void end_game_background::on_gui_draw() {
    rt::Game& G = game();
    rt::Graphics* gfx = G.service<rt::Graphics>();
    if (!gfx) return;
    const game_globals& g = globals_of(G);
    gfx->renderer().draw_rectangle(0, 0, g.view_width, g.view_height, 0x000000, 0.6, false);
    // Three stars and a prize of 500 read "***  500". Zero stars, or the initial -1, show the
    // reason for losing instead.
    const std::string text = stars_draw > 0 ? std::string(static_cast<std::size_t>(stars_draw), '*') + "  " +
                                                  rt::Value::number_text(level_money)
                                            : fail_reason;
    const int font = gfx->fonts().find("font_0");
    rt::TextDraw t;
    t.font = font;
    t.text = text;
    t.x = g.view_width / 2;
    t.y = g.view_height / 2;
    t.halign = rt::HAlign::center;
    t.valign = rt::VAlign::middle;
    t.xscale = t.yscale = 1.5;
    gfx->renderer().draw_text(t);
}
