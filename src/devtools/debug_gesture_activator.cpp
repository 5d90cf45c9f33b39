/*
 * Switches the hidden debug mode: presses become quadrant digits, a matching sequence either turns
 * the mode off at once or opens a password prompt, and the reply to that prompt turns it on.
 * on_create has to read the secrets first, since combination_size otherwise stays 0 and presses
 * are ignored. The mode is kept in the progress map, while the touch boxes and the voice list
 * depend on a separate debug flag. The same object draws the text prompt, last in its GUI pass.
 */
#include "devtools/debug_gesture_activator.h"

#include "core/analytics.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "devtools/debug_text.h"
#include "runtime/data/files.h"
#include "runtime/device/device.h"
#include "runtime/device/text_prompt.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"

#include <algorithm>

#include <sodium.h>

namespace {

void message_box(rt::Game& game, const char* text) {
    if (rt::Device* d = game.service<rt::Device>()) d->message_box("Debug mode", text);
    else game.log().info(std::string("message box: ") + text);
}

void set_mode(rt::Game& game, bool on) {
    rt::Value& save = globals_of(game).gameProgress;
    if (!save.is_map()) save = rt::Value::map();
    save.as_map().set("debug_mode_enable", on ? 1.0 : 0.0);  // reaches game.data with the next save
}

}  // namespace

void show_debug_overlay(rt::Game& game, bool on) {
    if (rt::Graphics* gfx = game.service<rt::Graphics>()) gfx->set_pass_timing(game, on, on);
}

void draw_text_prompt(rt::Game& game) {
    rt::TextPrompt* p = game.service<rt::TextPrompt>();
    rt::Renderer* r = renderer_of(game);
    if (!p || !p->is_open() || !r) return;
    const rt::TextPrompt::Layout l = p->layout();
    const game_globals& g = globals_of(game);
    r->draw_rectangle(0, 0, g.view_width, g.view_height, 0x000000, 0.5, false);
    auto box = [r](const rt::PromptBox& b, int fill, int line) {
        r->draw_rectangle(b.x1, b.y1, b.x2, b.y2, fill, 1, false);
        r->draw_rectangle(b.x1, b.y1, b.x2, b.y2, line, 1, true);
    };
    box(l.panel, 0x4A3A2A, 0xFFFFFF);
    box(l.field, 0xFFFFFF, 0x000000);
    box(l.ok, 0x3CB371, 0xFFFFFF);
    box(l.cancel, 0x4040C0, 0xFFFFFF);
    auto text = [&](std::string_view s, double x, double y, int colour) { draw_debug_text(game, x, y, s, 1.4, colour); };
    text(p->caption(), (l.panel.x1 + l.panel.x2) / 2, l.panel.y1 + 38, 0xFFFFFF);
    const std::string shown = p->shown_text() + "_";
    text(shown, (l.field.x1 + l.field.x2) / 2, (l.field.y1 + l.field.y2) / 2, 0x000000);
    text("OK", (l.ok.x1 + l.ok.x2) / 2, (l.ok.y1 + l.ok.y2) / 2, 0xFFFFFF);
    text("Cancel", (l.cancel.x1 + l.cancel.x2) / 2, (l.cancel.y1 + l.cancel.y2) / 2, 0xFFFFFF);
}

void debug_gesture_activator::declare_fields(rt::Fields<debug_gesture_activator>& f) {
    f.add("entered_combinations", &debug_gesture_activator::entered_combinations);
    f.add("clear_combination_timer", &debug_gesture_activator::clear_combination_timer);
    f.add("combination_size", &debug_gesture_activator::combination_size);
    f.add("input_password_id", &debug_gesture_activator::input_password_id);
}

int debug_gesture_activator::quadrant_digit(double x, double y, double vw, double vh) {
    // The column adds 0 or 1 and the row adds 0 or 2. On an 800 by 600 view, a tap at 400, 100
    // gives 1 + 1 + 0 = 2 and one at 100, 300 gives 1 + 0 + 2 = 3.
    return 1 + (x >= vw / 2 ? 1 : 0) + (y >= vh / 2 ? 2 : 0);
}

void debug_gesture_activator::on_create() {
    rt::Game& G = game();
    persistent = true;
    mt_gui = true;
    mt_global = true;
    depth = -1000000;  // the prompt it draws stands over everything
    // A smaller coef_framerate gives a longer wait in frames: 15 / 0.5 is 30.
    clear_combination_timer = 15 / globals_of(G).coef_framerate;
    const rt::Files* files = G.service<rt::Files>();
    // Logged as it stands when the file is absent or there is no file service; once the file is
    // read, read_debug_secrets puts its own reason here.
    std::string error = "missing from the bundle";
    if (files && files->bundle_exists(debug_secrets_file) &&
        read_debug_secrets(files->bundle_text(debug_secrets_file), secrets_, error)) {
        combination_size = static_cast<double>(secrets_.gesture_length);
    } else {
        G.log().error(std::string("debug mode: ") + debug_secrets_file + ": " + error +
                      "; the hidden debug mode cannot be switched on");
    }
}

void debug_gesture_activator::clear_taps() {
    // The bytes are wiped before clear, which by itself sets the length to 0 but need not erase
    // the digits from memory.
    sodium_memzero(taps_.data(), taps_.size());
    taps_.clear();
    entered_combinations = 0;
    set_timer(0, -1);
}

void debug_gesture_activator::on_touch_global_press() {
    if (combination_size <= 0) return;
    const game_globals& g = globals_of(game());
    // The sequence's digits are not in the game, only their hash: the last taps are checked
    // as a whole once there are enough of them.
    taps_ += static_cast<char>('0' + quadrant_digit(mt_mouse_x, mt_mouse_y, g.view_width, g.view_height));
    const auto n = static_cast<std::size_t>(combination_size);
    // Just the newest n digits are kept, so a wrong start needs no reset: with n = 4, the taps 3,
    // 1, 1, 2, 4 end up checked as 1124.
    if (taps_.size() > n) taps_.erase(0, taps_.size() - n);
    entered_combinations = static_cast<double>(taps_.size());
    // Each tap restarts the wait, so the limit is on the pause between taps and not on the whole
    // sequence.
    set_timer(0, clear_combination_timer);
    if (taps_.size() == n && gesture_matches(secrets_, taps_)) {
        // Cleared before acting, so the next tap starts a new sequence instead of adding to the
        // matched one.
        clear_taps();
        sequence_done();
    }
}

void debug_gesture_activator::on_timer(int n) {
    if (n == 0) clear_taps();
}

void debug_gesture_activator::sequence_done() {
    rt::Game& G = game();
    if (globals_of(G).gameProgress.get("debug_mode_enable").truthy()) {
        set_mode(G, false);
        show_debug_overlay(G, false);
        message_box(G, "DEBUG MODE OFF");
        send_event(G, "other", {"debug_mode", "disable"});
        return;
    }
    input_password_id = rt::text_prompt(G).open("Enter password", "", rt::PromptKind::secret);
    send_event(G, "other", {"debug_mode", "combination_entered"});
}

void debug_gesture_activator::on_async(rt::AsyncKind kind, const rt::Value& reply) {
    if (kind != rt::AsyncKind::dialog || input_password_id < 0 || reply.get("id").num(-1) != input_password_id)
        return;
    // Dropped before the reply is handled, so the prompt counts as answered whether it was
    // cancelled, wrong or right.
    input_password_id = -1;
    if (reply.get("status").num(0) == 0) return;  // cancelled
    rt::Game& G = game();
    const rt::Value result = reply.get("result");
    // The typed text is compared and forgotten: never logged, sent, shown or kept.
    if (result.is_text() && password_matches(secrets_, result.text())) {
        send_event(G, "other", {"debug_mode", "enable"});
        set_mode(G, true);
        show_debug_overlay(G, true);
        message_box(G, "DEBUG MODE ON");
    } else {
        send_event(G, "other", {"debug_mode", "password_entered_failed"});
    }
}

void draw_debug_views(rt::Game& game) {
    rt::Renderer* r = renderer_of(game);
    if (!r || globals_of(game).debug == 0) return;
    // What a finger can touch in the GUI: each box filled.
    game.each<mtObj>([r](mtObj& o) {
        const rt::Sprite* s = o.mt_gui ? r->sprites().get(o.sprite_index) : nullptr;
        if (!s || s->bbox_right < s->bbox_left) return;
        // bbox_right is the last column inside, hence the + 1. A bbox of 0 to 63 with origin 32, x
        // 100 and scale 1 gives 68 to 132; scale -1 gives 132 to 68, which is why the corners are
        // sorted before drawing.
        const double x1 = o.x + (s->bbox_left - s->xorigin) * o.image_xscale, x2 = o.x + (s->bbox_right + 1 - s->xorigin) * o.image_xscale;
        const double y1 = o.y + (s->bbox_top - s->yorigin) * o.image_yscale, y2 = o.y + (s->bbox_bottom + 1 - s->yorigin) * o.image_yscale;
        r->draw_rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 0xFFFFFF, 0.4, false);
    });
    // The audio view: one line per voice.
    if (const rt::Audio* a = game.service<rt::Audio>()) {
        const double x = globals_of(game).view_width / 2;
        double y = globals_of(game).view_height - 20;
        const std::vector<std::string> lines = a->debug_lines();
        // Drawn from the bottom up in reverse, so the list still reads downwards; when the lines
        // do not all fit, the first ones of the list are left out.
        for (auto it = lines.rbegin(); it != lines.rend() && y > 0; ++it, y -= 16)
            draw_debug_text(game, x, y, *it, 0.9, 0xFFFFFF);
    }
}

void debug_gesture_activator::on_gui_draw_end() {
    rt::Game& G = game();
    // The prompt comes second so that the touch boxes do not cover it.
    draw_debug_views(G);
    draw_text_prompt(G);
}
