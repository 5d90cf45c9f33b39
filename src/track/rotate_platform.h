// rotate_platform: a long see-saw deck on a pillar. It swings between its left and right
// angles along a curve, rests at each end, and carries the truck: its body is kinematic and is
// turned to the swing's angle every frame. Its motor loop is heard by distance, silent at rest.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/game.h"

class track_generation;

class rotate_platform : public rt::Instance {
    RT_OBJECT(rotate_platform, rt::Instance)
public:
    double left_angle = 0, right_angle = 0;
    double data_speed_move = 5;
    double delay_steps = 35;
    double speed_move = 0;
    double current_pos = 0;
    double delay_timer = 0;
    double start_gain = 0;
    double erase = 0;
    // The swing's angle this frame (drawn and given to the body).
    double swing_angle = 0;
    rt::VoiceId snd_platform;
    double sound_id = 0;  // the loop's voice, by number, for whoever stops it

    static void declare_fields(rt::Fields<rotate_platform>& f);
    // Null (and a log line) for an entry whose two angles are equal: it has no swing.
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_end_step() override;
    void on_draw() override;
    void on_destroy() override;
    void on_room_end() override;

    // The signed shortest turn from the left angle to the right one, -180 <= D < 180.
    double swing() const;
    // The loop's gain now (0 without a loop).
    double loop_gain() const;
};

// The signed shortest angle from a to b, in [-180, 180).
double angle_difference(double a, double b);
