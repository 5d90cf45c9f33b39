/*
 * Turns the state of four touch devices into touch events, once per frame. The begin step copies
 * the devices into arrays, passes on the back key and visits each mtObj; a visit updates the
 * holder, delivers releases and, in single mode, only nominates a winner for the press. The winner
 * is pressed after the walk, so depth decides and not the visiting order. A handler can destroy
 * its instance, so alive() is asked before the instance is used again. A list of ids in the game
 * globals narrows who may take a press.
 */
#include "core/mt_pool.h"

#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/mt_obj.h"
#include "runtime/device/text_prompt.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"

namespace {

// Replaces a global that is not a list yet with an empty one, so callers can use it as a list
// straight away.
rt::Value& only_pressed(rt::Game& game) {
    rt::Value& l = globals_of(game).list_only_pressed;
    if (!l.is_list()) l = rt::Value::list();
    return l;
}

std::size_t only_pressed_size(rt::Game& game) {
    const rt::ValueList* l = only_pressed(game).list_ptr();
    return l ? l->size() : 0;
}

// Membership is looked up at each call, so a handler that edits the list affects the instances
// visited after it.
bool passes_filter(rt::Game& game, bool filter_on, const mtObj& o) {
    return !filter_on || only_pressed_contains(game, o);
}

}  // namespace

// The filter mode is read before the visits, so a first entry added by a touch handler takes
// effect from the next begin step.
void only_pressed_add(rt::Game& game, const rt::Instance& inst) {
    if (only_pressed_contains(game, inst)) return;
    only_pressed(game).as_list().emplace_back(static_cast<double>(inst.id()));
}

void only_pressed_remove(rt::Game& game, const rt::Instance& inst) {
    rt::ValueList& l = only_pressed(game).as_list();
    const double id = static_cast<double>(inst.id());
    std::erase_if(l, [id](const rt::Value& v) { return v.num(-1) == id; });
}

void only_pressed_clear(rt::Game& game) { only_pressed(game) = rt::Value::list(); }

bool only_pressed_contains(rt::Game& game, const rt::Instance& inst) {
    const rt::ValueList* l = only_pressed(game).list_ptr();
    if (!l) return false;
    const double id = static_cast<double>(inst.id());
    for (const rt::Value& v : *l)
        if (v.num(-1) == id) return true;
    return false;
}

// A null spare matches no instance, so all of them let go.
void release_all_devices(rt::Game& game, const rt::Instance* spare) {
    game.each<mtObj>([spare](mtObj& o) {
        if (&o != spare) o.mt_drop();
    });
}

void mtPool::declare_fields(rt::Fields<mtPool>& f) {
    f.add("enable", &mtPool::enable);
    f.add("mt_singleMode", &mtPool::mt_singleMode);
    f.add("track_back_key", &mtPool::track_back_key);
}

void mtPool::on_create() { persistent = true; }

// Here d must be 0 to 3, and gui must match the instance's mt_gui, or the point is compared in the
// wrong coordinates.
double mtPool::pos_x(int d, bool gui) const {
    const auto i = static_cast<std::size_t>(d);
    return gui ? devices_mouse_pos_gui_x[i] : devices_mouse_pos_x[i];
}

double mtPool::pos_y(int d, bool gui) const {
    const auto i = static_cast<std::size_t>(d);
    return gui ? devices_mouse_pos_gui_y[i] : devices_mouse_pos_y[i];
}

// Holder, position and mt_over are set before the event, so the handler can read them or give the
// finger back through mt_guard_refuses. The previous position is the last one the instance knew,
// which may stem from an earlier touch.
void mtPool::take_press(mtObj& o, int d, bool gui) {
    o.mt_devId_p = d;
    o.mt_mouse_xprev = o.mt_mouse_x;
    o.mt_mouse_yprev = o.mt_mouse_y;
    o.mt_mouse_x = pos_x(d, gui);
    o.mt_mouse_y = pos_y(d, gui);
    o.mt_over = true;
    o.on_touch_pressed();
}

void mtPool::on_begin_step() {
    rt::Game& G = game();
    rt::Input* input = G.service<rt::Input>();
    // The runtime delivers no built-in left-button events to instances, so there is no
    // left-button state to clear here; clearing the mouse device would lose its held state.
    if (!enable || !input) return;
    // An open text prompt is modal: its presses are its own. Lifts are still delivered, so a
    // finger held when it opened is let go as usual.
    const rt::TextPrompt* prompt = G.service<rt::TextPrompt>();
    presses_off_ = prompt && prompt->holds_input();

    for (int d = 0; d < devices; ++d) {
        const rt::TouchDevice& t = input->device(d);
        const auto i = static_cast<std::size_t>(d);
        mt_left_pressed[i] = t.pressed;
        mt_left_released[i] = t.released;
        devices_mouse_pos_x[i] = t.room_x;
        devices_mouse_pos_y[i] = t.room_y;
        devices_mouse_pos_gui_x[i] = t.gui_x;
        devices_mouse_pos_gui_y[i] = t.gui_y;
        device_mouse_now_pressed[i] = t.down;
    }

    // Read once: a handler that changes the list mid-visit changes membership, not the mode.
    const bool filter_on = only_pressed_size(G) > 0;
    const bool single = mt_singleMode;
    // A winner left over from the last frame would be pressed again.
    best_ = Winner{};

    if (input->key_pressed(rt::vk::backspace)) {
        // The press is the pool's; the release still reaches everyone as usual.
        input->key_clear_press(rt::vk::backspace);
        // The walk covers instances of all types, so the field's presence is checked before its
        // value is read.
        G.each([](rt::Instance& inst) {
            if (inst.has_field("track_back_key") && inst.get("track_back_key").truthy())
                inst.on_key_press(rt::vk::backspace);
        });
    }

    G.each<mtObj>([&](mtObj& o) { visit(o, filter_on, single); });

    // The list is consulted for the winner alone. With an unlisted A at depth -10 over a listed B
    // at depth 0, A wins, fails the filter and nobody is pressed: what lies in front still covers
    // what is behind.
    if (single && best_.device >= 0) {
        mtObj* w = best_.inst.get();
        const int d = best_.device;
        if (w && passes_filter(G, filter_on, *w)) {
            take_press(*w, d, best_.gui);
            // A tap whose lift came in the same frame (a touchpad, a fast finger): the visit
            // saw the lift before the press was given, so deliver it now.
            if (w->alive() && w->mt_devId_p == d && mt_left_released[static_cast<std::size_t>(d)])
                deliver_release(*w, d, w->mt_hit(pos_x(d, best_.gui), pos_y(d, best_.gui)));
        }
    }
}

// Both handlers can read mt_over and the holder number, because the finger is dropped only after
// them.
bool mtPool::deliver_release(mtObj& o, int d, bool hit) {
    o.mt_over = hit;
    if (hit) o.on_touch_released_over();
    if (!o.alive()) return false;
    o.on_touch_released();
    if (!o.alive()) return false;
    o.mt_drop();
    return true;
}

void mtPool::visit(mtObj& o, bool filter_on, bool single) {
    rt::Game& G = game();
    // Disabling or hiding an instance takes its finger away with no release event, so a press is
    // not always followed by one.
    if (!o.mt_enable || !o.visible || o.image_alpha < 0.1) {
        o.mt_drop();
        return;
    }
    const bool gui = o.mt_gui;
    auto down = [&](int d) { return !presses_off_ && mt_left_pressed[static_cast<std::size_t>(d)] != 0; };
    auto up = [&](int d) { return mt_left_released[static_cast<std::size_t>(d)] != 0; };
    auto held = [&](int d) { return device_mouse_now_pressed[static_cast<std::size_t>(d)] != 0; };

    // This pass needs no hit. The same instance then goes through the hit-tested pass below as
    // well.
    if (o.mt_global) {
        for (int d = 0; d < devices; ++d) {
            if (down(d)) {
                if (!passes_filter(G, filter_on, o)) continue;
                o.mt_mouse_x = pos_x(d, gui);
                o.mt_mouse_y = pos_y(d, gui);
                o.mt_devId_p = d;
                o.on_touch_global_press();
                G.each<main_controller>([](main_controller& m) { m.user_event(3); });
                if (!o.alive()) return;
            }
            if (o.mt_devId_p == d) {
                o.mt_mouse_x = pos_x(d, gui);
                o.mt_mouse_y = pos_y(d, gui);
            }
            if (up(d)) {
                o.mt_mouse_x = pos_x(d, gui);
                o.mt_mouse_y = pos_y(d, gui);
                o.mt_devId_r = d;
                o.on_touch_released();
                if (!o.alive()) return;
            }
        }
    }

    for (int d = 0; d < devices; ++d) {
        bool hit = false;
        if (o.mt_devId_p == d || down(d) || up(d) || o.mt_every_check) {
            hit = o.mt_hit(pos_x(d, gui), pos_y(d, gui));
            // Takes the finger with no event and no look at the list. If two held fingers are on
            // the instance, the higher device number ends up as the holder.
            if (o.mt_every_check && hit && held(d)) o.mt_devId_p = d;
        }
        if (o.mt_devId_p == d) {
            o.mt_mouse_xprev = o.mt_mouse_x;
            o.mt_mouse_yprev = o.mt_mouse_y;
            o.mt_mouse_x = pos_x(d, gui);
            o.mt_mouse_y = pos_y(d, gui);
            o.mt_over = hit;
        }
        if (down(d) && hit) {
            if (single) {
                // Lowest depth wins, and the strict comparison keeps the first one visited on a
                // tie: depths 5, -10 and -10 give the press to the second instance.
                if (o.depth < best_.depth) best_ = Winner{rt::Ref<mtObj>(&o), o.depth, d, gui};
            } else {
                // An instance that already has a holder does not take a second finger.
                if (!passes_filter(G, filter_on, o) || o.mt_devId_p != -1) continue;
                take_press(o, d, gui);
                if (!o.alive()) return;
            }
        }
        // If the press handler gave the finger back, mt_devId_p is -1 and no release follows.
        if (o.mt_devId_p == d && up(d) && !deliver_release(o, d, hit)) return;
    }
}
