// sp_sensor: an invisible box on the road that runs a named script the first time the truck's
// hull enters it. A level names any of the game's scripts that take no arguments; any other
// name is refused by the level check and, in the game, logged and does nothing.
#pragma once

#include "runtime/kernel/game.h"

#include <string>
#include <string_view>
#include <vector>

class track_generation;

class sp_sensor : public rt::Instance {
    RT_OBJECT(sp_sensor, rt::Instance)
public:
    double width = 0, height = 0;
    std::string func_name;
    double active = 1;

    static void declare_fields(rt::Fields<sp_sensor>& f);
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& entry);

    void on_create() override;
    void on_timer(int n) override;
    void on_draw() override {}
    void on_room_end() override;
    bool handles_collision_with(const rt::Instance& other) const override;
    void on_collision(rt::Instance& other, const rt::CollisionInfo& contact) override;
};

using sensor_script = void (*)(rt::Game&);
// The game's script without arguments of that name; null for any other name.
sensor_script find_sensor_script(std::string_view name);
// The names, for the level check's message.
std::vector<std::string> sensor_script_names();
