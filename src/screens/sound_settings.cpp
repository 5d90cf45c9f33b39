/*
 * Runs the sound page: icons and sliders change a row's level and switch, and both go through
 * set_game_volume, which updates the save map and the live sound together. An icon and its slider
 * hold references to each other and copy the enabled state across, so the two pictures agree. The
 * page builders create the pairs, link them and load their first values from the save map. Writing
 * the settings out is a separate step, done after a tap or when a slider's finger lifts.
 */
#include "screens/sound_settings.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// The order is fixed: the index is the row number used by the controls, and set_game_volume treats
// index 1 as music.
const sound_row rows[] = {
    {"effect_gain", "effect_on", {sound_effects, sound_lasting_effects}},
    {"music_gain", "music_on", {sound_music, sound_background_music}},
    {"voice_gain", "voice_on", {sound_voice}},
};

// Drops the fraction and keeps the index inside the table: 1.9 gives 1, 7 gives 2, -3 gives 0.
int row_index(double type) { return std::clamp(static_cast<int>(type), 0, 2); }

// A row icon or a slider already holds a finger.
bool sound_control_busy(rt::Game& G, const rt::Instance& self) {
    // mt_devId_p is -1 when no finger is held. The asking control is left out because it may
    // already own the finger of the press being handled.
    bool busy = false;
    G.each<volume_channel_on_off>([&](mtObj& o) { busy = busy || (&o != &self && o.mt_devId_p != -1); });
    G.each<volume_channel_slider>([&](mtObj& o) { busy = busy || (&o != &self && o.mt_devId_p != -1); });
    return busy;
}

void draw_disabled_frame(rt::Game& G, double x, double y, double s) {
    if (rt::Renderer* r = renderer_of(G)) r->draw_sprite({sprite_named(G, "spr_disabled_icon_frame"), 0, x, y, s, s});
}

}  // namespace

const sound_row& sound_row_of(int row) { return rows[std::clamp(row, 0, 2)]; }

bool sound_row_enabled(rt::Game& game, int row) {
    const rt::Value& save = globals_of(game).gameProgress;
    const sound_row& r = sound_row_of(row);
    // Without a saved gain the row counts as disabled, since the level falls back to 0.
    return save.get(r.gain_key).num(0) > 0 && save.get(r.switch_key).truthy();
}

void set_game_volume(rt::Game& game, int row, double gain, bool enabled) {
    rt::Value& save = globals_of(game).gameProgress;
    const sound_row& r = sound_row_of(row);
    // The level is stored even when the row is off, so switching it on again can bring the old
    // level back. Only the gain sent to the sound manager drops to 0.
    save[r.gain_key] = gain;
    save[r.switch_key] = enabled ? 1 : 0;
    for (int t : r.types) sm(game).chnage_volume_with_type(t, enabled ? gain : 0);
    if (row != 1) return;
    sound_manager_state& st = sound_state(game);
    rt::Audio* a = game.service<rt::Audio>();
    if (enabled) {
        // A held slider calls this on each step, so the loop is started only when it is not
        // already playing; otherwise it would restart continually during a drag.
        if (!a || !a->is_playing(st.background_sound)) {
            st.background_sound = sm(game).play("Loop", true, sound_background_music, true);
            st.now_play_loop_sound = 1;
        }
    } else if (a) {
        // Both tracks are stopped by name, whichever of them is running. A later enable then finds
        // the background sound silent and starts the loop again.
        a->stop(a->find("Loop"));
        a->stop(a->find("Main"));
    }
}

// --- row icon -------------------------------------------------------------------------------

void volume_channel_on_off::declare_fields(rt::Fields<volume_channel_on_off>& f) {
    f.add("type", &volume_channel_on_off::type);
    f.add("sound_channel_enabled", &volume_channel_on_off::sound_channel_enabled);
}

void volume_channel_on_off::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_volume_chanels_icons");
    // The builder assigns type only after create returns, so the icon frame is picked by a timer
    // instead of here.
    set_timer(0, 1);
}

void volume_channel_on_off::on_timer(int n) {
    if (n == 0) image_index = row_index(type);
}

void volume_channel_on_off::on_touch_pressed() {
    Super::on_touch_pressed();
    // One finger at a time works the rows: a press is let go if another icon or slider is held.
    if (sound_control_busy(game(), *this)) mt_drop();
}

void volume_channel_on_off::on_touch_released_over() {
    rt::Game& G = game();
    sound_channel_enabled = sound_channel_enabled > 0.5 ? 0 : 1;
    double value = 0;
    if (volume_channel_slider* s = slider_id.get()) {
        s->sound_channel_enabled = sound_channel_enabled;
        // Switching on a row whose level is 0 would stay silent, so it gets 0.2, which lights
        // three pips (12 * 0.2 = 2.4, so pips 0, 1 and 2).
        if (s->channel_volume_value <= 0 && sound_channel_enabled > 0.5) s->channel_volume_value = 0.2;
        // No tick for a tap on the icon.
        s->prev_n = std::floor(12 * s->channel_volume_value);
        value = s->channel_volume_value;
    } else {
        // With no slider linked, the level comes from the save map, so the tap changes the switch
        // and leaves the level alone.
        value = globals_of(G).gameProgress.get(sound_row_of(row_index(type)).gain_key).num(0);
    }
    set_game_volume(G, row_index(type), value, sound_channel_enabled > 0.5);
    save_setting(G);
}

void volume_channel_on_off::on_gui_draw() {
    Super::on_gui_draw();
    if (sound_channel_enabled < 0.5) draw_disabled_frame(game(), x, y, draw_scale);
}

// --- slider ---------------------------------------------------------------------------------

void volume_channel_slider::declare_fields(rt::Fields<volume_channel_slider>& f) {
    f.add("type", &volume_channel_slider::type);
    f.add("channel_volume_value", &volume_channel_slider::channel_volume_value);
    f.add("sound_channel_enabled", &volume_channel_slider::sound_channel_enabled);
    f.add("scale", &volume_channel_slider::scale);
    f.add("left_pressed", &volume_channel_slider::left_pressed);
    f.add("prev_n", &volume_channel_slider::prev_n);
}

void volume_channel_slider::on_create() {
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_settings_frame");
}

double volume_channel_slider::value_at(double finger_x) const {
    // The track starts 45 units right of x and is 348 long (12 pips of 29), both times scale. With
    // x = 0 and scale 0.54 it runs from 24.3 for 187.92 units, so a finger at 118.26 gives 0.5.
    // Beyond either end the value stays at 0 or 1. The scale must not be 0.
    return std::clamp((finger_x - (x + 45 * scale)) / (348 * scale), 0.0, 1.0);
}

void volume_channel_slider::on_touch_pressed() {
    // The press is ignored, not dropped: left_pressed stays 0, so on_step never follows this
    // finger.
    if (sound_control_busy(game(), *this)) return;
    left_pressed = 1;
}

void volume_channel_slider::on_step() {
    image_xscale = image_yscale = scale;
    if (left_pressed < 0.5) return;
    channel_volume_value = value_at(mt_mouse_x);
    refresh();
}

void volume_channel_slider::refresh() {
    rt::Game& G = game();
    // Dragging to 0 switches the row off and any level above 0 switches it on, even if the icon
    // had turned it off before.
    sound_channel_enabled = channel_volume_value > 0 ? 1 : 0;
    if (volume_channel_on_off* b = button_off_id.get()) b->sound_channel_enabled = sound_channel_enabled;
    // Ticks only when the finger crosses into another twelfth: 0.50 and 0.57 both give 6, while
    // 0.59 gives 7 and plays the sound.
    const double n = std::floor(12 * channel_volume_value);
    if (n != prev_n) {
        sm(G).play("snd_slider_tick", true, sound_effects);
        prev_n = n;
    }
    set_game_volume(G, row_index(type), channel_volume_value, sound_channel_enabled > 0.5);
}

void volume_channel_slider::on_touch_released() {
    left_pressed = 0;
    // During the drag only the save map in memory changes; writing it out waits for the finger to
    // lift.
    save_setting(game());
}

void volume_channel_slider::on_gui_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    r->draw_sprite({sprite_index, 0, x, y, scale, scale});
    const int pip = sprite_named(G, "spr_indocator_pick");
    for (int i = 0; i < 12; ++i) {
        // The small margin keeps a rounding error from lighting one pip too many: at 0.25 the
        // product is 3 and pips 0 to 2 light, even if it comes out a hair above 3. A partly
        // reached pip counts as lit.
        const bool lit = i < 12 * channel_volume_value - 0.00001;
        // A silent row keeps its level, shown dark.
        const int colour = lit && sound_channel_enabled < 0.5 ? 0x606060 : rt::c_white;
        r->draw_sprite({pip, lit ? 1.0 : 0.0, x + 48.5 * scale + 29 * i * scale, y, scale, scale, 0, colour, 1});
    }
}

// --- vibration ------------------------------------------------------------------------------

void btn_off_vibration::on_create() {
    Super::on_create();
    mt_gui = true;
    sprite_index = sprite_named(game(), "spr_vibration_button");
    // The frame doubles as the shown state, 1 for on and 0 for off, and on_gui_draw reads it to
    // decide on the disabled frame.
    image_index = globals_of(game()).gameProgress.get("vibration").truthy() ? 1 : 0;
}

void btn_off_vibration::on_touch_released_over() {
    rt::Value& save = globals_of(game()).gameProgress;
    const bool on = !save.get("vibration").truthy();
    save["vibration"] = on ? 1 : 0;
    image_index = on ? 1 : 0;
    save_setting(game());
}

void btn_off_vibration::on_gui_draw() {
    Super::on_gui_draw();
    if (image_index < 0.5) draw_disabled_frame(game(), x, y, draw_scale);
}

// --- page builders --------------------------------------------------------------------------

namespace {

// Offsets from the view centre, except slider_dx, which counts from the icon, and icon_dy, which
// is the step from row to row.
struct row_layout {
    double icon_x, icon_y0, icon_dy, slider_dx, icon_scale, slider_scale, vib_x, vib_y;
};

void build_rows(rt::Game& G, double depth, const row_layout& L) {
    const game_globals& g = globals_of(G);
    const double cx = g.view_width / 2, cy = g.view_height / 2;
    for (int row = 0; row < 3; ++row) {
        // With the values of create_music_controll_ios the rows sit at -103, -36 and 31 from the
        // centre, and each slider starts 41 right of its icon.
        const double ix = cx + L.icon_x, iy = cy + L.icon_y0 + L.icon_dy * row;
        auto* icon = G.create<volume_channel_on_off>(ix, iy, depth);
        icon->type = row;
        icon->need_scale = icon->draw_scale = L.icon_scale;
        icon->image_xscale = icon->image_yscale = L.icon_scale;
        auto* s = G.create<volume_channel_slider>(ix + L.slider_dx, iy, depth);
        s->type = row;
        s->scale = L.slider_scale;
        s->image_xscale = s->image_yscale = L.slider_scale;
        s->channel_volume_value = g.gameProgress.get(sound_row_of(row).gain_key).num(0);
        s->arr_change_volume_types = sound_row_of(row).types;
        s->sound_channel_enabled = sound_row_enabled(G, row) ? 1 : 0;
        // The link goes both ways. Either side may be destroyed first, so users test get() before
        // touching the partner.
        s->button_off_id = icon;
        icon->slider_id = s;
        icon->sound_channel_enabled = s->sound_channel_enabled;
    }
    if (!g.ios()) {
        auto* v = G.create<btn_off_vibration>(cx + L.vib_x, cy + L.vib_y, depth);
        v->need_scale = v->draw_scale = L.icon_scale;
        v->image_xscale = v->image_yscale = L.icon_scale;
    }
}

}  // namespace

void create_music_controll_ios(rt::Game& game, double depth) {
    // Used on other platforms too: build_rows itself leaves out the vibration button on iOS.
    build_rows(game, depth, {-330, -103, 67, 41, 0.56, 0.54, -390, -37});
}

void create_music_controll(rt::Game& game, double depth) {
    build_rows(game, depth, {-220, -160, 130, 65, 1, 1, -350, -30});
}
