/*
 * Gives the race buttons their shared start-up, state queries and frame drawing. A button starts
 * at scale 0; a timer then sets the scale it should grow to, and the derived class does the easing
 * in its own step.
 */
#include "vehicle/race_UI.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"

#include <cmath>

void race_UI::declare_fields(rt::Fields<race_UI>& f) {
    f.add("lock_btn", &race_UI::lock_btn);
    f.add("to_race_btn", &race_UI::to_race_btn);
    f.add("is_pause_menu", &race_UI::is_pause_menu);
    f.add("create_on_start", &race_UI::create_on_start);
    f.add("scale", &race_UI::scale);
    f.add("scale_to", &race_UI::scale_to);
}

void race_UI::on_create() {
    Super::on_create();
    // The target is set by timer because a derived class assigns need_scale only after this call
    // returns.
    set_timer(0, 1);
}

void race_UI::on_timer(int n) {
    // A button with create_on_start set keeps its target at 0 until something else raises it.
    if (n == 0 && create_on_start < 0.5) scale_to = need_scale;
}

double race_UI::coef() const { return globals_of(game()).coef_framerate; }

bool race_UI::key_down(int key) const {
    if (!globals_of(game()).desktop()) return false;
    const rt::Input* in = game().service<rt::Input>();
    return in && in->key_down(key);
}

bool race_UI::end_screen() const { return game().globals().num("show_end_screen") > 0.5; }

bool race_UI::paused() const { return globals_of(game()).now_paused > 0.5; }

void race_UI::draw_frame(std::string_view sprite, double frame, double px, double py, double s, double alpha) const {
    if (rt::Renderer* r = renderer_of(game()))
        r->draw_sprite({sprite_named(game(), sprite), frame, px, py, s, s, 0, 0xFFFFFF, alpha});
}
