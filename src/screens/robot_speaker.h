// robot_speaker: the radio robot who talks the player through a race. Lines are queued with
// set_show_robot; the robot slides in from the left, speaks them one after another and slides
// out once the queue is empty. While it is on screen the effects and the music are lowered,
// and the volumes it lowered are kept in backup keys of the save map so that a game closed
// mid-sentence starts again with the player's own volumes.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/game.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

// One queued line: the voice file without ".ogg" and the handlers run as it starts and ends.
struct robot_phrase {
    std::string path;
    std::function<void()> start_handler;
    std::function<void()> end_handler;
};

// One type of sound the robot lowers while it speaks.
struct robot_duck_record {
    int type = 0;
    double creation_gain = 1;
    std::string gain_key;
    std::string backup_key;
};

class robot_speaker : public rt::Instance {
    RT_OBJECT(robot_speaker, rt::Instance)
public:
    enum robot_state { idle, show_up, hide };

    std::deque<robot_phrase> queue_play_phrases;
    double standard_view_position_x = 60;
    double behind_screen_position_x = -180, behind_screen_position_y = 0;
    double different_x_pos = -240;
    double curve_pos = 0;
    double curve_speed = 0.09;
    double is_on_screen = 0;
    std::string now_played_voice_file_name;
    rt::VoiceId voice_id;
    double soundless = 0;
    std::function<void()> end_handler;
    int state = idle;
    std::array<robot_duck_record, 3> array_data_sound_gain;
    std::string animation = "stop";
    bool ducked = false;

    static constexpr int line_timer = 0;

    static void declare_fields(rt::Fields<robot_speaker>& f);
    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_gui_draw_end() override;
    void on_room_end() override;
    void on_key_press(int key) override;

    void queue(robot_phrase phrase, bool clear_queue, bool cut_current);
    // Ends the phrase being spoken on the next frame.
    void cut_line() { set_timer(line_timer, 1); }

private:
    void start_next_phrase();
    void end_phrase();
    void set_animation(const std::string& name);
    void duck();
    void restore();
    void place();
};

// Queues a line on the race room's robot; without a robot nothing happens and the handlers
// never run.
void set_show_robot(rt::Game& game, const std::string& path, bool clear_queue = false,
                    std::function<void()> start_handler = {}, std::function<void()> end_handler = {},
                    bool cut_current = false);
// "voiceover/<folder>/<language>/<line>": the language is the current one when it is a code
// the game knows, else English, so nothing read from a save can steer the path elsewhere.
std::string voice_line_path(rt::Game& game, std::string_view folder, std::string_view line);
// The language code voice lines are read in.
std::string voice_language(rt::Game& game);
// The sensor script: the wheel upgrade line.
void upgrade_wheel_voice(rt::Game& game);
// The slide's ease, 0 at 0 and 1 at 1.
double robot_slide_curve(double t);
