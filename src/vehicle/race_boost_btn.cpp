/*
 * Works out each step whether nitro is wanted, asks for the kick, keeps the looping sound in line
 * with the hold and the fuel, and eases the drawn size. A hold comes from a touch here, from
 * active_nitro, which race_gas sets on a swipe, or from the W key. first_pressed marks a hold not
 * yet handled: a press, a new swipe or a step without a hold sets it, and the next active step
 * clears it. The truck learns of the hold through acting and of the sound through
 * playing_nitro_sound.
 */
#include "vehicle/race_boost_btn.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mt_pool.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/truck_race.h"

void race_boost_btn::declare_fields(rt::Fields<race_boost_btn>& f) {
    f.add("counter_reload_jerk", &race_boost_btn::counter_reload_jerk);
    f.add("jerk_started", &race_boost_btn::jerk_started);
    f.add("jerk_time_counter", &race_boost_btn::jerk_time_counter);
    f.add("first_pressed", &race_boost_btn::first_pressed);
    f.add("active_nitro", &race_boost_btn::active_nitro);
    f.add("sound_empty_nitro", &race_boost_btn::sound_empty_nitro);
}

void race_boost_btn::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    mt_every_check = true;
    sprite_index = sprite_named(game(), "spr_nitro_and_back_gas");
    image_index = 2;
    need_scale = 1;
    scale = scale_to = 0;
}

void race_boost_btn::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    truckRace_* truck = G.first<truckRace_>();
    // While the tutorial has stopped the world to point at it, it alone takes the press that
    // lets the world run again.
    const bool pointed_at = paused() && only_pressed_contains(G, *this);
    mt_enable = scale_to > 0.05 && (!paused() || pointed_at) && !end_screen();
    // The finger is let go before active_ is worked out, so a touch on a disabled button does not
    // go on as a hold.
    if (!mt_enable) mt_drop();
    if (counter_reload_jerk > 0) counter_reload_jerk -= 1;
    if (jerk_time_counter > 0) jerk_time_counter -= 1;
    active_ = mt_devId_p != -1 || active_nitro > 0.5 || key_down('W');
    const double cf = coef();
    if (active_) {
        if (first_pressed > 0.5) {
            // One try per hold: first_pressed is cleared below even when the kick is refused, so
            // holding on through the wait gives none. At 60 steps a second the wait is 180 steps,
            // and the test is for exactly 0.
            if (counter_reload_jerk == 0 && g.car_boost_value > 0 && g.gameProgress.get("nitro").get("level").num(0) > 0) {
                jerk_started = 1;
                jerk_time_counter = 1;
                counter_reload_jerk = 3 * G.room_speed();
            }
            first_pressed = 0;
        }
        if (g.car_boost_value > 0 && g.gameProgress.get("effect_on").truthy() && !race::voice_playing(G, nitro_sound)) {
            nitro_sound = race::play_effect(G, "snd_nitro_loop", true);
            if (truck) truck->playing_nitro_sound = 1;
        }
        if (truck) truck->acting = 1;
        if (g.gameProgress.get("player_learning_stage").num(8) == 3) {
            resume_physics(G, true);
            only_pressed_clear(G);
            race::each_of(G, "help_hand", [](rt::Instance& h) { h.destroy(); });
            race::each_of(G, "help_circle", [](rt::Instance& h) { h.set("state", "destroying"); });
        }
        scale = ease(scale, need_scale - 0.1, 0.3 * cf);
    } else {
        jerk_started = 0;
        first_pressed = 1;
        if (truck) {
            truck->acting = 0;
            if (truck->playing_nitro_sound > 0.5) {
                race::stop_voice(G, nitro_sound);
                truck->playing_nitro_sound = 0;
            }
        }
        scale = ease(scale, scale_to, 0.3 * cf);
    }
    // Fuel can run out in mid-hold. Starting the loop above needs fuel too, so it stays silent
    // afterwards.
    if (g.car_boost_value <= 0 && race::voice_playing(G, nitro_sound)) {
        race::stop_voice(G, nitro_sound);
        if (truck) truck->playing_nitro_sound = 0;
    }
}

void race_boost_btn::on_touch_pressed() {
    if (end_screen() || !visible || scale <= 0.1) {
        refuse();
        return;
    }
    first_pressed = 1;
    rt::Game& G = game();
    // The field holds a plain number, so it is wrapped as a VoiceId again to ask whether the sound
    // still plays; quick taps then do not stack it.
    const rt::VoiceId empty{static_cast<std::uint32_t>(sound_empty_nitro)};
    if (globals_of(G).car_boost_value <= 0 && !race::voice_playing(G, empty))
        sound_empty_nitro = static_cast<double>(race::play_effect(G, "snd_nitro_empty").value);
}

void race_boost_btn::on_gui_draw() {
    if (end_screen()) return;
    draw_frame("spr_nitro_and_back_gas", 2, xstart, ystart, scale);
    if (mt_devId_p != -1 || active_nitro > 0.5) draw_frame("spr_nitro_and_back_gas", 3, xstart, ystart, scale);
}
