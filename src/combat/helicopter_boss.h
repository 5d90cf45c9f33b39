// helicopter_boss: the boss of the helicopter levels. It sleeps until the camera comes near,
// then flies high above the road ahead of the truck, drops a bomb every few seconds and a
// rocket every two. Shot down it falls and breaks on the road or the truck, paying nothing; if
// it passes the finish shelter first, it destroys the shelter and the race is lost.
#pragma once

#include "core/sound_manager.h"
#include "runtime/kernel/game.h"

#include <string>

// The body's transform (position, drawn angle, scale) as it stood at the start of the frame.
struct helicopter_matrix {
    double x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
    // A point of the unturned, unscaled picture, in the room.
    void apply(double lx, double ly, double& rx, double& ry) const;
};

class helicopter_boss : public rt::Instance {
    RT_OBJECT(helicopter_boss, rt::Instance)
public:
    double position_x = 0, position_y = 0;
    double speed_x = 0;
    double health_helicopter = 1;
    double time_reload_bomb = 4, time_reload_roket = 2;
    double counter_spawn_bomb = 0, counter_spawn_rocket = 0;
    double start_moving = 0;
    double play_destroy_voice = 1;
    double now_destroying_state = 0;
    double erase = 1;
    bool has_matrix = false;
    helicopter_matrix matrix_pos;
    double bomb_amination_frame = 0, bomb_animation_speed = -1;
    double roket_animation_frame = 0, roket_animation_speed = -1;
    double finish_started = 0;  // the shelter sequence has run
    int smoke_system = -1;
    audio_object_emitter emitter;

    static void declare_fields(rt::Fields<helicopter_boss>& f);

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_draw() override;
    void on_gui_draw() override;
    void on_destroy() override;
    void on_room_end() override;
    void on_key_press(int key) override;

    // The body's drawn angle (its physics rotation negated).
    double drawn_angle() const;
    // Where the rocket hatch opens, in the room.
    void hatch_point(double& hx, double& hy) const;
    // Passing the shelter: the scene is cleared, the shelter-destruction plays and the results
    // follow with the reason "helicopter".
    void finish_sequence();

protected:
    // Wakes once the camera's right edge + 300 passes it; true while asleep or in the waking frame.
    bool sleeping();
    // Health clamped to 0..1; at 0 the fall runs and true comes back.
    bool falling();
    void fall();
    // Each frame its body touches the truck costs it 0.02 of its health.
    void touch_truck();
    void tilt_to_velocity();
    void draw_body_and_hatches();
    void draw_health_bar();
    // The sign, the arrow and the health bar at the screen's edge while it is out of sight.
    void draw_marker();

private:
    void count_and_drop();
};

// A voice line of the helicopters ("voiceover/additional_voice/LANG/LINE").
void helicopter_voice(rt::Game& game, const std::string& line);
