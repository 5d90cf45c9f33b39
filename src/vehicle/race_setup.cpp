/*
 * Adds the classes of the race controls to the game's class registry in one pass, so that they can
 * be created by name. It makes no instances itself.
 */
#include "vehicle/race_setup.h"

#include "runtime/kernel/game.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/end_game_background.h"
#include "vehicle/go_to_race_btn.h"
#include "vehicle/race_UI.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_gas.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_pause_btn.h"
#include "vehicle/race_pause_menu.h"
#include "vehicle/race_shield_btn.h"
#include "vehicle/race_shoot_btn.h"
#include "vehicle/sheild_car.h"

void register_race(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<camera_controller>();
    c.add<car_destroying_indicator>();
    c.add<race_UI>();
    c.add<race_back_gas>();
    c.add<race_boost_btn>();
    c.add<race_gas>();
    c.add<race_jump_btn>();
    c.add<race_shoot_btn>();
    c.add<race_shield_btn>();
    c.add<sheild_car>();
    c.add<race_pause_btn>();
    // This class and end_game_background are not in register_vehicle's list. The other classes
    // here stand in both, so a control added to or dropped from one list may need the same change
    // in the other.
    c.add<go_to_race_btn>();
    // Until the results screen registers its own class of that name.
    c.add<end_game_background>();
    c.add<race_pause_menu_play_btn>();
    c.add<race_pause_menu_again>();
    c.add<race_pause_menu_home_btn>();
    c.add<race_pause_menu_close_btn>();
}
