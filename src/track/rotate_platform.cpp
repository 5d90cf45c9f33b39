/*
 * Turns a deck back and forth between two angles, with current_pos as its place in the swing from
 * 0 to 1. The maker writes the entry's fields after on_create has run, so timer 0 works out what
 * depends on them: the signed speed and the starting angle. Each step moves current_pos, maps it
 * through a curve to swing_angle and gives the body a matching angular velocity; the end step then
 * corrects the body to that same angle. Body rotations have the opposite sign to drawn angles,
 * hence the minus signs towards the physics world.
 */
#include "track/rotate_platform.h"

#include "track/entry_makers.h"
#include "track/track_generation.h"

#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/sound_manager.h"
#include "runtime/anim/curve.h"
#include "runtime/audio/audio.h"
#include "runtime/gfx/renderer.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double remove_behind = 4096;
constexpr double check_every = 15;
constexpr double hear_within = 3500, fade_over = 3600;

// Without the curve the position is used as it is, so the deck swings at an even speed.
double swing_curve(rt::Game& game, double pos) {
    if (const rt::AnimCurve* c = curves_of(game).find("ac_platform_swing")) return c->evaluate(0, pos);
    return pos;
}

}  // namespace

// fmod leaves a value between -360 and 360, so one correction is enough. From 350 to 10 the
// remainder is -340, which becomes 20; a half turn of 180 becomes -180.
double angle_difference(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d < -180) d += 360;
    if (d >= 180) d -= 360;
    return d;
}

void rotate_platform::declare_fields(rt::Fields<rotate_platform>& f) {
    f.add("left_angle", &rotate_platform::left_angle);
    f.add("right_angle", &rotate_platform::right_angle);
    f.add("data_speed_move", &rotate_platform::data_speed_move);
    f.add("delay_steps", &rotate_platform::delay_steps);
    f.add("speed_move", &rotate_platform::speed_move);
    f.add("current_pos", &rotate_platform::current_pos);
    f.add("delay_timer", &rotate_platform::delay_timer);
    f.add("start_gain", &rotate_platform::start_gain);
    f.add("erase", &rotate_platform::erase);
    f.add("sound_id", &rotate_platform::sound_id);
}

double rotate_platform::swing() const { return angle_difference(left_angle, right_angle); }

double rotate_platform::loop_gain() const {
    const rt::Audio* a = game().service<rt::Audio>();
    return a && snd_platform ? a->gain(snd_platform) : 0;
}

void rotate_platform::on_create() {
    rt::Game& G = game();
    sprite_index = sprite_named(G, "spr_rotate_platform_main");
    // The loop's gain is its own: the distance drives it, not the effects volume.
    snd_platform = sm(G).play("snd_platform", true, sound_effects, true, false, 0, 10, true);
    sound_id = snd_platform.value;
    // The gain the voice starts with is kept as the full level, then the loop is muted until
    // on_step sets it by distance.
    if (rt::Audio* a = G.service<rt::Audio>(); a && snd_platform) {
        start_gain = a->gain(snd_platform);
        a->set_gain(snd_platform, 0);
    }
    if (rt::PhysicsWorld* w = rt::physics_world(G)) {
        rt::FixtureDef d = rt::FixtureDef::polygon({{-689, -202}, {689, -194}, {741, -114}, {745, 76}, {-756, 79}, {-752, -142}});
        d.density = 0;
        // Turned by its angular speed, so the truck on the deck rides with it.
        d.kinematic = true;
        d.friction = 3.1;
        d.linear_damping = d.angular_damping = 0.1;
        d.group = 1;
        d.restitution = 0.1;
        w->bind_fixture(*this, d);
    }
    set_timer(0, 1);
    set_timer(1, check_every);
}

void rotate_platform::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        // The speed is a share of the swing per step: 5 over a swing of 40 degrees gives 0.0125,
        // so 80 steps from end to end. A negative swing gives a negative speed; the first step
        // then finds the deck already at 0, rests it and reverses the sign.
        const double d = swing();
        // Equal angles have no swing; the level check refuses them and the maker skips them.
        if (d != 0) speed_move = data_speed_move / d * 0.1;
        image_angle = left_angle;
        if (rt::PhysicsWorld* w = rt::physics_world(G); w && w->has_body(*this)) w->set_rotation(*this, -left_angle);
    } else if (n == 1) {
        if (x + remove_behind < globals_of(G).car_pos_x) {
            erase = 1;
            destroy();
            return;
        }
        set_timer(1, check_every);
    }
}

void rotate_platform::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = rt::physics_world(G);
    // A paused deck must lose its angular velocity, or the body could go on turning. The position
    // and the rest timer stand still meanwhile.
    if (g.now_paused > 0.5) {
        if (w && w->has_body(*this)) w->set_angular_velocity(*this, 0);
        return;
    }
    rt::Audio* audio = G.service<rt::Audio>();
    if (delay_timer <= 0) {
        // The clamp lands the position exactly on 0 or 1, which the end test below relies on.
        current_pos = std::clamp(current_pos + speed_move, 0.0, 1.0);
        // Each end counts only when the speed points towards it. After the reversal the position
        // is still on the end, but the deck can leave it without resting again.
        if ((speed_move > 0 && current_pos >= 1) || (speed_move <= 0 && current_pos <= 0)) {
            delay_timer = delay_steps;
            speed_move = -speed_move;
        }
        const double d = std::fabs(g.car_pos_x - x);
        // The gain falls evenly with distance: half of start_gain at 1800, about 3 percent at
        // 3500. It stays above zero because fade_over is longer than hear_within.
        if (d < hear_within && audio && snd_platform) audio->set_gain(snd_platform, start_gain * (1 - d / fade_over));
    } else {
        delay_timer -= 1;
        if (audio && snd_platform) audio->set_gain(snd_platform, 0);
    }
    // The signed swing takes the short way round: from 350 to 10 the deck rises by 20 degrees
    // instead of going back by 340.
    swing_angle = left_angle + swing_curve(G, current_pos) * swing();
    if (w && w->has_body(*this)) {
        // The turn that brings the deck to this frame's angle by the frame's end.
        const double fps = G.room_speed() > 0 ? G.room_speed() : 30;
        // The turn still to make is scaled to a rate per second: 0.5 degrees at 30 frames per
        // second asks for 15.
        const double turn = angle_difference(-w->rotation(*this), swing_angle);
        w->set_angular_velocity(*this, -turn * fps);
    } else {
        image_angle = swing_angle;
    }
}

void rotate_platform::on_end_step() {
    // The world's updates do not always add up to a whole frame: the rest of the turn is set
    // outright, so the deck stands at its angle each frame.
    rt::PhysicsWorld* w = rt::physics_world(game());
    if (w && w->has_body(*this) && globals_of(game()).now_paused < 0.5 && w->rotation(*this) != -swing_angle)
        w->set_rotation(*this, -swing_angle);
}

void rotate_platform::on_draw() {
    rt::Game& G = game();
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    rt::SpriteDraw d;
    d.sprite = sprite_named(G, "spr_rotate_platform_pillar");
    d.x = x;
    d.y = y;
    r->draw_sprite(d);
    // The pillar is drawn again mirrored to give its other half. The scale goes back to 1 before
    // the deck and the gear wheel, which share the deck's angle.
    d.xscale = -1;
    r->draw_sprite(d);
    d.xscale = 1;
    d.sprite = sprite_index;
    d.angle = image_angle;
    r->draw_sprite(d);
    d.sprite = sprite_named(G, "spr_rotate_platform_gear_wheel");
    r->draw_sprite(d);
}

void rotate_platform::on_destroy() {
    if (rt::Audio* a = game().service<rt::Audio>(); a && snd_platform) a->stop(snd_platform);
}

void rotate_platform::on_room_end() {
    erase = 1;
    destroy();
}

rt::Instance* rotate_platform::make_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("rotate_platform", e);
    // Tested before anything is created, so a refused entry leaves no instance behind. Whole turns
    // drop out of the difference, so 0 and 360 count as equal too.
    if (angle_difference(entry_num(m, "left_angle"), entry_num(m, "right_angle")) == 0) {
        gen.game().log().error("race room: the rotating platform at x " + rt::Value::number_text(entry_num(m, "x")) +
                               " is skipped: its left and right angles are the same");
        return nullptr;
    }
    auto* p = gen.game().create<rotate_platform>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
    p->left_angle = entry_num(m, "left_angle");
    p->right_angle = entry_num(m, "right_angle");
    p->data_speed_move = entry_num(m, "data_speed_move");
    p->delay_steps = entry_num(m, "delay_steps");
    return p;
}
