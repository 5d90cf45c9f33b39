/*
 * Runs the brake and reverse pedal. Each step turns a finger or the A key into a held state, eases
 * the button's size and passes that state to the truck's motors. The size also acts as state: it
 * decides when the brake sound may start and whether the pedal works at all.
 */
#include "vehicle/race_back_gas.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/audio/audio.h"
#include "runtime/physics/physics.h"
#include "vehicle/race_audio.h"
#include "vehicle/truck_race.h"

void race_back_gas::declare_fields(rt::Fields<race_back_gas>& f) {
    rt::FieldAccessor a;
    a.name = "brake_sound";
    a.get = [](const rt::Instance& s) { return rt::Value(double(static_cast<const race_back_gas&>(s).brake_sound.value)); };
    f.table.add(std::move(a));
}

void race_back_gas::on_create() {
    Super::on_create();
    mt_gui = true;
    mt_prec = 1;
    mt_every_check = true;
    sprite_index = sprite_named(game(), "spr_nitro_and_back_gas");
    image_index = 0;
    need_scale = 0.9;
    scale = scale_to = 0;
}

void race_back_gas::on_step() {
    rt::Game& G = game();
    truckRace_* truck = G.first<truckRace_>();
    // Repeated on each step of the end screen, so the truck's horizontal speed is kept at zero.
    if (end_screen()) {
        if (truck) {
            truck->set_wheel_motors(false);
            if (rt::PhysicsWorld* w = truck->world(); w && w->has_body(*truck)) w->set_velocity_x(*truck, 0);
            truck->motor_speed = 0;
            truck->acc = 0;
            truck->wheels_active = 0;
        }
        return;
    }
    mt_enable = scale_to > 0.05 && !paused();
    const bool held = (mt_devId_p != -1 && !paused()) || key_down('A');
    const double cf = coef();
    if (held) {
        // The sound starts only from the resting size. The easing below then shrinks the button,
        // from 0.9 to 0.87 in one step at cf 1, so holding on doesn't start it again.
        if (same(scale, 0.9) && truck && truck->wheels_touching_on_ground > 0.5) {
            race::stop_voice(G, brake_sound);
            brake_sound = race::play_effect(G, "snd_car_breaking");
            race::set_voice_gain(G, brake_sound, 1);
        }
        scale = ease(scale, scale_to - 0.1, 0.3 * cf);
        // A hidden button returns before it reaches the truck.
        if (scale <= 0.05) return;
    } else {
        scale = ease(scale, scale_to, 0.3 * cf);
        if (scale <= 0.05) return;
    }
    if (truck) {
        // Called with false as well, so letting go is passed on too.
        truck->pedal_motors(held);
        truck->acc = 1;
        truck->wheels_active = 1;
    }
}

void race_back_gas::on_touch_pressed() {
    if (end_screen() || !visible || scale <= 0.1) refuse();
}

void race_back_gas::on_touch_released_over() {
    // The voice is faded over half a second rather than cut.
    if (race::voice_playing(game(), brake_sound)) race::set_voice_gain(game(), brake_sound, 0, 0.5);
}

void race_back_gas::on_gui_draw() {
    if (scale <= 0.1 || end_screen()) return;
    draw_frame("spr_nitro_and_back_gas", 0, x, y, scale);
    if (mt_devId_p != -1) draw_frame("spr_nitro_and_back_gas", 1, x, y, scale);
}
