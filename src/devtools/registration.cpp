/*
 * Adds the developer tools' classes to the game's class registry and installs developer_keys as
 * the function that the core hook runs, so whoever calls the hook needs nothing from devtools.
 */
#include "devtools/registration.h"

#include "core/developer_keys_hook.h"
#include "devtools/debug_gesture_activator.h"
#include "devtools/btn_balance_debug.h"
#include "devtools/configurator_controller.h"
#include "devtools/developer_keys.h"
#include "devtools/lvl_selector_controller.h"
#include "devtools/map_bool_save_editor.h"
#include "devtools/text_draw_preference.h"
#include "runtime/kernel/game.h"

void register_devtools(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<debug_gesture_activator>();
    c.add<btn_balance_debug>();
    c.add<map_bool_save_editor>();
    c.add<lvl_selector_controller>();
    c.add<btn_lvl>();
    c.add<selector_play>();
    c.add<configurator_controller>();
    c.add<part_car_config>();
    c.add<part_car_armor_preview>();
    c.add<parts_point_set>();
    c.add<text_draw_preference>();
    c.add<test_reward_skip>();
    c.add<Object96>();
    // Installing the function does not switch the keys on: developer_keys checks at each call
    // whether they are allowed.
    developer_keys_hook_of(game).run = developer_keys;
}
