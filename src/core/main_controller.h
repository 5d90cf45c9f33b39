// main_controller: the first persistent object. It sets the game-wide globals, loads the save
// map, builds the balance record, keeps the screen awake while the player plays, polls the
// network, reads the remote values and resets per-room state at every room end.
#pragma once

#include "core/mt_obj.h"
#include "runtime/kernel/game.h"

#include <string_view>

class main_controller : public mtObj {
    RT_OBJECT(main_controller, mtObj)
public:
    double powersave_counter = 0;
    double powersave_enable = 0;
    double prefetch_restart_counter = 0;
    rt::Value map_remote_variables_value = rt::Value::map();
    double start_fetch_counter = 0;
    double counter_fetch = 0;
    double metrica_fetch_error_sended = 0;
    double parts_created = 0;

    static void declare_fields(rt::Fields<main_controller>& f);

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_timer(int n) override;
    void on_user_event(int n) override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_room_end() override;
    void on_draw_end() override;
    void on_key_press(int key) override;
    void on_key_release(int key) override;

private:
    void read_remote_values();
    void remote_fallback_countdown();
    bool in_quiet_room() const;
    bool key0_held_ = false;
};

// Logs the change, sets the frame rate and `coef_framerate` = 30 / fps.
void set_room_speed(rt::Game& game, double fps);
// The Android start rate: the display's refresh rate, rounded and clamped to 30..60.
double android_display_frequency(double refresh_rate);
// Pause and resume the race room's physics world; nothing outside `rm_race_2`.
void stop_physics(rt::Game& game, bool quiet = false);
void resume_physics(rt::Game& game, bool quiet = false);

// Race texture groups requested again after a race start, one a frame.
inline constexpr std::string_view race_texture_groups[] = {
    "ObstaklesParts", "Boost_parts", "ObstaklesBIG", "UI",  "garage_gates",
    "Particles",      "Weapons",     "StaticBridge", "Barn", "cars"};
