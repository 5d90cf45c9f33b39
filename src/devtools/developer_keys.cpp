/*
 * Turns the keys of the current frame into debugging actions on the running game: window sizes,
 * physics, cheats, logs and room jumps. developer_keys tests the keys one after another and does
 * not stop at the first match, so one press can set off several actions. The small helpers before
 * it do the work and share game_globals. Nothing happens unless the globals allow developer keys
 * and an input service exists.
 */
#include "devtools/developer_keys.h"

#include "core/gfx_bridge.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/view.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "track/blast_wave.h"
#include "vehicle/camera_controller.h"
#include "runtime/gfx/graphics.h"
#include "runtime/gfx/sprites.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

void window_size(rt::Game& game, double w, double h) {
    game_globals& g = globals_of(game);
    g.display_width = w;
    g.display_height = h;
    // The globals and the window both hold the new size before setup_view runs.
    set_window_size(game, w, h);
    setup_view(game);
    sd(game, rt::Value(rt::ValueList{"window", w, h}));
}

// Flags are doubles: any non-zero value counts as on and becomes 0, and 0 becomes 1.
void toggle(double& v) { v = v != 0 ? 0 : 1; }

// Flips a flag inside the save map. An entry without a number counts as 0, so the first press sets
// it to 1; without a save map the press does nothing.
void toggle_save_key(game_globals& g, const char* key) {
    if (!g.gameProgress.is_map()) return;
    const double v = g.gameProgress.get(key).num(0);
    g.gameProgress.as_map().set(key, v != 0 ? 0.0 : 1.0);  // saved with the next change
}

void log_resources(rt::Game& game) {
    rt::Graphics* gfx = game.service<rt::Graphics>();
    const double sprites = gfx ? gfx->sprites().count() : 0, pages = gfx ? gfx->sprites().page_count() : 0;
    sd(game, rt::Value(rt::ValueList{"resources: instances", static_cast<double>(game.count()), "sprites",
                                     sprites, "texture pages", pages}));
}

void log_instance_counts(rt::Game& game) {
    for (const auto& [name, n] : game.instance_counts())
        sd(game, rt::Value(rt::ValueList{name, static_cast<double>(n)}));
}

void next_language(rt::Game& game) {
    game_globals& g = globals_of(game);
    const auto& list = g.locals_list_support;
    if (list.empty()) return;
    // With three languages, index 2 leads to (2 + 1) % 3 = 0. A current language that is not in
    // the list leads to the first entry.
    auto it = std::find(list.begin(), list.end(), g.local);
    // After the last language comes the first again.
    const std::size_t i = it == list.end() ? 0 : (static_cast<std::size_t>(it - list.begin()) + 1) % list.size();
    g.local = list[i];
    if (g.gameProgress.is_map()) g.gameProgress.as_map().set("local", g.local);
    game.restart_room();
}

}  // namespace

double get_debug_mouse_0_to_1(rt::Game& game) {
    const rt::Input* in = game.service<rt::Input>();
    rt::Graphics* gfx = game.service<rt::Graphics>();
    if (!in) return 0;
    // The GUI width comes first, and the view's width stands in while it is not positive. A width
    // of 0 gives the result 0, so there is no division by zero. With gui_x 480 and a width of 960
    // the share is 0.5.
    const double w = gfx ? (gfx->gui_width() > 0 ? gfx->gui_width() : gfx->view().width) : 0;
    return w > 0 ? in->device(0).gui_x / w : 0;
}

void developer_keys(rt::Game& game) {
    game_globals& g = globals_of(game);
    rt::Input* in = game.service<rt::Input>();
    if (!g.developer_keys_on() || !in) return;
    namespace vk = rt::vk;
    auto pressed = [in](int k) { return in->key_pressed(k); };
    auto held = [in](int k) { return in->key_down(k); };

    if (pressed(vk::pageup)) window_size(game, 1440, 575);
    if (pressed(vk::pagedown)) window_size(game, 1024, 800);
    if (pressed('8')) window_size(game, 960, 640);
    // The wave takes the pointer's room coordinates, while the help hand and the help circle
    // further down take the GUI ones.
    if (pressed('M')) create_blast_wave(game, in->device(0).room_x, in->device(0).room_y);
    // Function keys have consecutive codes, so vk::f1 + 2 is F3, and the other offsets read the
    // same way.
    if (pressed(vk::f1 + 2)) log_resources(game);
    if (pressed('P')) {
        if (held(vk::shift)) stop_physics(game);
        else resume_physics(game);
    }
    if (held('Y')) {
        // The pointer's horizontal place sets the solver's iterations: a share of 0.5 gives 30 *
        // 0.5 * 3 = 45. At the left edge the product is 0, and std::max raises it to 1 for the
        // world.
        const int iterations = static_cast<int>(30 * get_debug_mouse_0_to_1(game) * 3);
        if (rt::PhysicsWorld* w = rt::physics_world(game)) w->set_iterations(std::max(1, iterations), 3);
        sd(game, rt::Value(rt::ValueList{"physics iterations", static_cast<double>(iterations)}));
    }
    if (pressed('G')) toggle(g.god_mode);
    if (held(vk::control)) {
        sd(game, rt::Value(rt::ValueList{"fps", game.room_speed()}));
        const double rates[] = {30, 60, 90, 120};
        // '1' + i walks the digit keys 1 to 4, so Control with 3 picks rates[2], which is 90.
        for (int i = 0; i < 4; ++i)
            if (pressed('1' + i)) set_room_speed(game, rates[i]);
    }
    if (pressed(vk::f1)) {
        sd(game, game.room_name());
        if (game.count<camera_controller>() > 0)
            sd(game, rt::Value(rt::ValueList{"camera properties [x, y, width, height]", g.cam0_x, g.cam0_y,
                                             g.cam0_width, g.cam0_height}));
    }
    // The audio view goes with it (drawn by the debug-mode switch).
    if (pressed('D') && held(vk::rshift)) toggle(g.debug);
    if (pressed('D') && held(vk::control)) toggle_save_key(g, "debug_mode_enable");
    if (pressed(vk::f1 + 1)) log_instance_counts(game);
    if (pressed(vk::f1 + 5))
        if (rt::Graphics* gfx = game.service<rt::Graphics>())
            gfx->set_pass_timing(game, !gfx->pass_costs_shown(), true);
    // The rooms are given by number here: 6 is the save editor, and 2, on F8, is the level
    // selector.
    if (pressed(vk::f1 + 3)) game.goto_room(6);
    if (pressed(vk::f1 + 6)) game.goto_room(1);
    if (pressed(vk::f1 + 7)) game.goto_room(2);
    if (pressed(vk::f1 + 8)) game.goto_room(7);
    if (pressed(vk::f1 + 10)) game.goto_room(8);
    if (pressed('T')) toggle_save_key(g, "debug_timer_enable");
    const rt::TouchDevice& mouse = in->device(0);
    if (pressed('H'))
        if (help_hand* h = set_help(game, rt::Value(rt::ValueList{mouse.gui_x, mouse.gui_y}))) h->help_in_GUI();
    if (pressed('I')) set_help_circle(game, {mouse.gui_x, mouse.gui_y}, 0.5, 0.2);
    // Works on the held key, so the money grows on each frame that M is down: ten frames add
    // 400000.
    if (held('M') && g.gameProgress.is_map())
        g.gameProgress.as_map().set("money", g.gameProgress.get("money").num(0) + 40000);
    if (pressed(vk::divide) && held(vk::shift)) next_language(game);
    // R is also read as held, so the restart is asked for again on each frame until the key is
    // released.
    if (held('R')) {
        if (held(vk::shift) && held(vk::control)) game.restart_game();
        else game.restart_room();
    }
    // 0 held (the network state inverted at each poll) is read by main_controller's timer 5.
}
