// Analytics: the one entry point `send_event`, and `metrica_controller`, which reports the
// session heartbeat, the room funnel, the user flow and the first visit of every room.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/game.h"

#include <string>
#include <string_view>
#include <vector>

// A parameter as the service receives it: whole numbers without a decimal point, other
// numbers with two decimals, texts as they are.
std::string event_param_text(const rt::Value& v);
// Parameters p1..pn as one nested JSON path: {"p1":{"p2":"p3"}}; one parameter gives
// {"p1":""}. Empty for no parameter.
std::string event_path_json(const std::vector<std::string>& params);
// The desktop build's console echo of an event.
std::string event_console_line(std::string_view name, const std::vector<std::string>& params);

// Reports an event with up to five parameters; more than five reports nothing.
void send_event(rt::Game& game, std::string_view name, const std::vector<rt::Value>& params = {});

// The reported name of a room: "rm_race" for room 0, else the room's own name.
std::string room_get_name_ext(rt::Game& game, int room);

class metrica_controller : public rt::Instance {
    RT_OBJECT(metrica_controller, rt::Instance)
public:
    double time_in_room = 0;  // frames of the 30 fps design base
    double reward_count = 0;
    double inter_count = 0;

    static void declare_fields(rt::Fields<metrica_controller>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_room_start() override;
    void on_room_end() override;

    // Called by the advertising code.
    void before_reward();
    void after_reward();
    void before_inter();
    void after_inter();
    void no_fill(std::string_view kind);

private:
    void arm_heartbeat();
};

// The record of rooms ever visited on this device (the global `discovered_struct`).
double check_discover(rt::Game& game, std::string_view room_name);
void discover_room(rt::Game& game, std::string_view room_name);
void send_anal(rt::Game& game, std::string_view room_name);
rt::Value discovered_struct_value(rt::Game& game);
