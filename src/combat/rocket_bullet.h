// rocket_bullet: one guided rocket. It flies an arc to its target, follows it while it moves,
// takes the best free target when its own is gone, and explodes at the end of its arc.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/game.h"

class rocket_bullet : public rt::Instance {
    RT_OBJECT(rocket_bullet, rt::Instance)
public:
    double target_id = -1;
    double target_x = 0, target_y = 0;  // target_xy
    double start_x = 0, start_y = 0;    // the arc's start
    double cur_pos = 0, cur_speed = 0;
    double dist_point = 0, up_height = 0;
    double anim_cur_ch = 0;
    double crosshair_progress = 0;
    rt::VoiceId launch_voice;

    static void declare_fields(rt::Fields<rocket_bullet>& f);

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_draw_end() override;
    void on_destroy() override;

    void init_rocket_dir_and_speed_move(double px, double py);
    void init_target(rt::Instance& target);
    // The arc's lift (0 at both ends) at a progress 0..1.
    double arc_height(double progress) const;
};

// The effect of one rocket on a target of a kind (`gun_target_kinds` index), from the rocket's
// position; `direct` for the target itself (helicopters, bombs and robots take no area effect).
void rocket_effect(rt::Game& game, rt::Instance& target, int kind, double rx, double ry, bool direct);

// The lock-on crosshair over a target: it shrinks from `smallest_scale` + 4 to `smallest_scale` + 2
// and fades in as `progress` goes from 0 to 1.
void draw_rocket_crosshair(rt::Game& game, const rt::Instance& target, int frame, double smallest_scale,
                           int colour, double progress);
