// The race room's developer keys of the desktop build: enemies, pickups and effects at the
// mouse, the race clock and the shield.
#include "track/box_bonus.h"
#include "track/track_generation.h"

#include "combat/gun_parent.h"
#include "combat/gun_targets.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "runtime/gfx/graphics.h"
#include "runtime/input/input.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

namespace {

// A class the game may not have yet: made by name, or a line in the log once.
rt::Instance* make(rt::Game& game, const char* cls, double x, double y, double depth) {
    // The log key holds the class name, so each missing class gets its own line however long a key
    // is held. Callers get null then and skip setting fields.
    rt::Instance* i = game.create_by_name(cls, x, y, depth);
    if (!i) game.log().once(std::string("devkey:") + cls, rt::Log::Level::warning, std::string("developer key: no class ") + cls);
    return i;
}

// Id of the first truck as a number, or -1 when the room has none.
double truck_id(rt::Game& game) {
    const truckRace_* t = game.first<truckRace_>();
    return t ? static_cast<double>(t->id()) : -1.0;
}

// Creates three drones at the same point; they differ just in the plus_x and plus_y pair each one
// is given.
void drone_trio(rt::Game& game, const char* cls, double x, double y, const double (&offsets)[3][2]) {
    for (const auto& o : offsets)
        if (rt::Instance* d = make(game, cls, x, y, -5000)) {
            d->set("id_move_beyond", truck_id(game));
            d->set("plus_x", o[0]);
            d->set("plus_y", o[1]);
        }
}

}  // namespace

void track_generation::developer_keys() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const rt::Input* in = G.service<rt::Input>();
    // Without the developer switch or an input service no key is read.
    if (!g.developer_keys_on() || !in) return;
    namespace vk = rt::vk;
    auto pressed = [in](int k) { return in->key_pressed(k); };
    auto held = [in](int k) { return in->key_down(k); };
    const rt::TouchDevice& mouse = in->device(0);
    const double mx = mouse.room_x, my = mouse.room_y;
    // The three modifiers must be down together; the view tilt and the drone trios need them, so a
    // bare W, Q or E does nothing here.
    const bool chord = held(vk::shift) && held(vk::alt) && held(vk::control);

    if (pressed('D'))
        G.each<gun_parent>([](gun_parent& gun) {
            // Guns without ammo are passed over.
            if (gun.current_ammo > 0) gun.shoot();
        });
    // Shift and D bring every drone down, as a shot would.
    if (pressed('D') && held(vk::shift)) race::each_of(G, "drone", [](rt::Instance& d) { destroy_drone(d); });
    // Held, not pressed: a new ball is made on each call while O is down.
    if (held('O')) make(G, "big_black_ball", mx, my, -4000);
    if (pressed('U'))
        if (rt::Instance* d = make(G, "drone_black", mx, my, -4000)) {
            d->set("id_move_beyond", truck_id(G));
            d->set("plus_x", 50);
            d->set("plus_y", -900);
        }
    if (pressed('X')) {
        if (held(vk::shift)) {
            // Two lasers, mirrored: directions 225 and 315 with origins shifted by -80 and 80.
            for (const auto& [dir, shift] : {std::pair{225.0, -80.0}, std::pair{315.0, 80.0}})
                if (rt::Instance* l = make(G, "laser", 0, 0, -500)) {
                    l->set("move_to_mouse", 1);
                    l->set("line_direction", dir);
                    l->set("shift_origin_x", shift);
                    // Raised after the fields are set, so the event finds them in place.
                    l->user_event(0);
                }
            sd(G, rt::Value(rt::ValueList{"lasers", static_cast<double>(G.count_by_name("laser"))}));
        } else {
            make(G, "helicopter_boss_with_lasers", mx, my, -4000);
        }
    }
    // Held keys change the clock on each call: ten calls with N down add 200.
    if (held('N')) g.track_timer_value += 20;
    if (held('K')) g.track_timer_value -= 5;
    if (pressed('S'))
        if (truckRace_* t = G.first<truckRace_>()) {
            t->sheild_counter = t->sheild_max;
            g.sheild_activate = 1;
            // The shield's body is moved to the car's position if the physics world has a body for
            // it.
            if (sheild_car* s = G.first<sheild_car>())
                if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*s)) w->set_position(*s, g.car_pos_x, g.car_pos_y);
        }
    if (pressed('F')) make(G, "free_gun", mx, my, -4000);
    // Four after F1 is F5.
    if (pressed(vk::f1 + 4)) {
        box_bonus* b = G.create<box_bonus>(mx, my, -1000);
        b->with_parachute = 1;
    }
    if (pressed(vk::space))
        if (race_jump_btn* j = G.first<race_jump_btn>()) {
            // Space imitates a touch: position and lock are set before the handler runs.
            j->mt_mouse_y = j->ystart - 50;
            j->lock_btn = 0;
            j->on_touch_pressed();
        }
    if (chord && held('W'))
        if (rt::Graphics* gfx = G.service<rt::Graphics>()) {
            const double w = gfx->gui_width() > 0 ? gfx->gui_width() : gfx->view().width;
            // The mouse's place across the screen gives the angle: the middle gives 180, the right
            // edge 360. The check above avoids dividing by zero.
            if (w > 0) gfx->view().angle = mouse.gui_x / w * 360;
        }
    if (chord && pressed('Q')) drone_trio(G, "drone", mx, my, {{20, -50}, {-100, 0}, {50, 0}});
    if (chord && pressed('E')) drone_trio(G, "electric_drone", mx, my, {{20, -300}, {-100, -300}, {50, -300}});
}
