/*
 * Prices a destroyed object from the upgrade configuration and selected level, and records kills
 * and destruction events in global lists that are created when first needed.
 */
#include "track/kill_rewards.h"

#include "core/balance_record.h"
#include "core/game_globals.h"
#include "runtime/kernel/game.h"

double obstacle_cost(rt::Game& game, double grade, std::string_view kind) {
    const game_globals& g = globals_of(game);
    const car_upgrade_config& cfg = g.struct_car_upgrade_config;
    const double level = g.level_selected;
    if (kind == "obstacle") return obstacle_price(cfg, level, grade);
    if (kind == "drone") return drone_price(cfg, level);
    if (kind == "robot") return robot_price(cfg, level);
    // The log key contains the kind, so each unknown kind is reported once instead of at every
    // kill.
    game.log().once("obstacle_cost:" + std::string(kind), rt::Log::Level::error,
                    "obstacle_cost: no price for kind \"" + std::string(kind) + "\"");
    return 0;
}

void add_kill_reward(rt::Game& game, std::string_view icon, double price) {
    game_globals& g = globals_of(game);
    // Each list is checked separately, so a global that does not hold a list yet is replaced
    // before the append.
    if (!g.list_destroyed_object.is_list()) g.list_destroyed_object = rt::Value::list();
    if (!g.list_destroyed_object_cost.is_list()) g.list_destroyed_object_cost = rt::Value::list();
    g.list_destroyed_object.list_ptr()->emplace_back(std::string(icon));
    g.list_destroyed_object_cost.list_ptr()->emplace_back(price);
}

void add_event_destroying_objects(rt::Game& game, int kind, double frames) {
    rt::Globals& vars = game.globals();
    rt::Value list = vars.get("list_events_for_show_robot");
    if (!list.is_list()) list = rt::Value::list();
    // A negative duration becomes the room speed, so -1 at 60 frames per second stores 60, while 0
    // is stored as it is.
    list.list_ptr()->emplace_back(rt::ValueList{kind, frames < 0 ? game.room_speed() : frames});
    // Writing the list back matters when it was just created above, as the global does not hold it
    // yet.
    vars.set("list_events_for_show_robot", std::move(list));
}
