/*
 * Handles the jump button, the flip button above it and the help for first use. A press goes to
 * on_touch_pressed, which decides by its position and the truck's landed between a flip, a jump
 * and nothing, and sets the hull's speed directly. It also starts the counters that on_step runs
 * down: one for how long the flip is offered, one for the moment in the flip when robots are
 * thrown off. Space takes the same path through on_key_press. The help timer runs in on_gui_draw.
 */
#include "vehicle/race_jump_btn.h"

#include "screens/help_hand.h"
#include "screens/robot_speaker.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/save_map.h"
#include "vehicle/button_skeleton.h"
#include "runtime/input/keys.h"
#include "runtime/physics/physics.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_hooks.h"
#include "vehicle/race_lookup.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>

void race_jump_btn::declare_fields(rt::Fields<race_jump_btn>& f) {
    f.add("move_down", &race_jump_btn::move_down);
    f.add("anim_frame", &race_jump_btn::anim_frame);
    f.add("bunny_hop_counter", &race_jump_btn::bunny_hop_counter);
    f.add("show_flip_btn_counter", &race_jump_btn::show_flip_btn_counter);
    f.add("show_flip_btn_counter_flip", &race_jump_btn::show_flip_btn_counter_flip);
    f.add("show_flip_btn", &race_jump_btn::show_flip_btn);
    f.add("flip_btn_scale", &race_jump_btn::flip_btn_scale);
    f.add("flip_btn_visible", &race_jump_btn::flip_btn_visible);
    f.add("show_help", &race_jump_btn::show_help);
    f.add("show_help_timer", &race_jump_btn::show_help_timer);
}

void race_jump_btn::on_create() {
    Super::on_create();
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    mt_gui = true;
    mt_prec = 1;
    sprite_index = sprite_named(G, "spr_jump_button_full");
    image_xscale = image_yscale = 0.8;
    need_scale = 0.7;
    scale = scale_to = 0;
    flip_btn_visible = g.gameProgress.get("wheels").get("level").num(0) >= 1 ? 1 : 0;
    // The help is offered only with the "ru" language, and only until it has been marked as shown
    // in the progress.
    show_help = g.gameProgress.get("phayer_showed_jump_button_help").num(0) == 0 && g.local == "ru" ? 1 : 0;
    show_help_timer = 3 * G.room_speed();
    skeleton_ = button_skeleton_load(G, {"jump_button", "skeletons/jump_button.json"});
}

void race_jump_btn::on_step() {
    rt::Game& G = game();
    scale = ease(scale, scale_to, 0.25);
    // Going down takes 4 steps and coming back 8; frame 8 is the last.
    anim_frame = std::clamp(anim_frame + (move_down > 0.5 ? 2 : -1), 0.0, 8.0);
    if (show_flip_btn_counter > 0) {
        show_flip_btn_counter -= 1;
        show_flip_btn = 1;
    } else {
        show_flip_btn = 0;
    }
    if (show_flip_btn_counter_flip > 0) {
        show_flip_btn_counter_flip -= 1;
        // A flip sets the counter to 15, so this falls on the eighth step and is met once per
        // flip.
        if (show_flip_btn_counter_flip == 7) knock_off_robots();
    }
    if (const truckRace_* t = G.first<truckRace_>(); t && t->landed > 0.5 && move_down > 0.5) move_down = 0;
}

void race_jump_btn::knock_off_robots() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = rt::physics_world(G);
    race::each_of(G, "enemy_robot", [&](rt::Instance& r) {
        if (r.get("state").text() != "hit_car") return;
        // Hooks may be unset, and calling an empty std::function throws, so each is tested first.
        if (const auto& recover = race_hooks_of(G).start_idle_wait_recovery) recover(r, G.random().real(1.6, 2.0));
        race::play_effect(G, "snd_robot_knock_off");
        if (w && w->has_body(r))
            w->set_velocity(r, std::max(g.car_phy_speed_x, 0.0) + static_cast<double>(G.random().integer(20, 25)),
                            static_cast<double>(G.random().integer(-30, -25)));
    });
    if (const auto& let_go = race_hooks_of(G).joint_delete) race::each_of(G, "big_black_ball", let_go);
}

void race_jump_btn::on_touch_pressed() {
    rt::Game& G = game();
    if (scale <= 0.1 || !visible) {
        refuse();
        return;
    }
    if (lock_btn > 0.5 || end_screen()) return;
    truckRace_* truck = G.first<truckRace_>();
    rt::PhysicsWorld* w = truck ? truck->world() : nullptr;
    if (!truck || !w || !w->has_body(*truck)) return;
    const double cf = coef();
    const double f = truck_state_of(G).car_without_front_wheel > 0.5 ? 0.8 : 1;
    if (flip_btn_visible > 0.5) {
        const bool on_flip = std::hypot(mt_mouse_x - (x - 60), mt_mouse_y - (y - 260)) <= 50 || key_down(rt::vk::lshift);
        if (show_flip_btn > 0.5 && on_flip) {
            w->set_angular_velocity(*truck, 3000);
            // Ends the offer, so each jump gives one flip at most.
            show_flip_btn_counter = -1;
            show_flip_btn_counter_flip = 15;
            show_flip_btn = 0;
            // The flip adds to the present vertical speed where a jump replaces it: with cf and f
            // at 1, -10 becomes -35.
            w->set_velocity_y(*truck, w->velocity(*truck).y - 25 * cf * f);
            race::play_effect(G, "snd_jump");
            return;
        }
        // A press up by the flip button that did not count as a flip must not turn into a jump.
        if (mt_mouse_y < y - 200) return;
    }
    if (!(truck->landed > 0.5 || bunny_hop_counter >= 0)) return;
    move_down = 1;
    race::play_effect(G, "snd_action_press");
    const double vy = w->velocity(*truck).y;
    w->set_velocity_y(*truck, 0);
    if (truck->landed > 0.5) {
        // 0 leaves one more press in the air, -1 leaves none. Only wheels of exactly level 2 get
        // the extra jump, and using it takes the counter to -1.
        bunny_hop_counter = globals_of(G).gameProgress.get("wheels").get("level").num(0) == 2 ? 0 : -1;
        show_flip_btn_counter = 0.8 * G.room_speed();
    } else {
        bunny_hop_counter -= 1;
    }
    truck->landed = 0;
    truck->counter_enable_landed = 15;
    bool in_board = false;
    // 500 stands for no recent springboard and remains if there are no wheels. Otherwise the wheel
    // that touched one last decides.
    double last = 500;
    G.each<new_wheel>([&](new_wheel& wh) {
        in_board = in_board || wh.touching_spring_board > 0.5;
        last = std::min(last, wh.last_touching_spring_board);
    });
    race::play_effect(G, "snd_jump");
    // The speed from before the press counts here, so vy is read before it is zeroed. Leaving a
    // board within 20 and rising faster than 30 gives 60, standing on one 48, anything else 38.
    // With cf 1, a lost front wheel and damping_speed 0.5, raised to 0.6, 60 comes out as an
    // upward speed of 28.8.
    const double J = (last < 20 && vy / cf < -30) ? 60 : in_board ? 48 : 38;
    w->set_velocity_y(*truck, -(J * cf * f * std::clamp(truck->damping_speed, 0.6, 1.0)));
}

void race_jump_btn::on_gui_draw() {
    rt::Game& G = game();
    if (scale <= 0.1 || end_screen()) return;
    // The skeleton is built at half size; the sprite frames are full size.
    if (!button_skeleton_draw(G, skeleton_, anim_frame, xstart + 5, ystart + 10, 2 * scale))
        draw_frame("spr_jump_button_full", anim_frame, xstart + 5, ystart + 10, scale);
    if (flip_btn_visible > 0.5) {
        flip_btn_scale = ease(flip_btn_scale, show_flip_btn, 0.4);
        draw_frame("spr_btn_jump_flip", show_flip_btn > 0.5 ? 1 : 0, xstart - 50, ystart - 278, 1,
                   std::clamp(flip_btn_scale, 0.4, 1.0));
    }
    if (show_help > 0.5) {
        // Counted while drawing, past the early return above, so the three seconds begin only once
        // the button can be seen.
        show_help_timer -= 1;
        if (show_help_timer < 0) {
            show_help = 0;
            // The hand points at the button while the line starts; the help counts as shown
            // once the line has been heard to its end.
            rt::Game* game_p = &G;
            // The button may be gone by the time the voice line starts, so the callback holds a
            // Ref and tests it.
            const rt::Ref<race_jump_btn> self(this);
            set_show_robot(
                G, voice_line_path(G, "starts_voice", "jump_button_info"), false,
                [game_p, self] {
                    if (race_jump_btn* b = self.get())
                        if (help_hand* h = set_help(*game_p, rt::Value(rt::ValueList{b->x, b->y - 150})))
                            h->help_in_GUI()->set_timeout(0.5 * game_p->room_speed());
                },
                [game_p] {
                    globals_of(*game_p).gameProgress["phayer_showed_jump_button_help"] = 1;
                    save_setting(*game_p);
                });
        }
    }
}

void race_jump_btn::on_key_press(int key) {
    // Desktop: Space is a press 50 px above the button, with the lock off.
    if (key != rt::vk::space || !globals_of(game()).desktop()) return;
    // This point lies below the flip zone, so Space jumps, unless left Shift is down while a flip
    // is offered.
    mt_mouse_x = xstart;
    mt_mouse_y = ystart - 50;
    lock_btn = 0;
    on_touch_pressed();
    mt_drop();
}
