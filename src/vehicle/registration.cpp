/*
 * Adds the vehicle classes to the game's class registry: the truck with its wheels and parts, the
 * rider, the camera, the HUD, the shield and the race buttons with their pause menu. It only
 * registers them and creates nothing.
 */
#include "vehicle/registration.h"

#include "runtime/kernel/game.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/car_parts.h"
#include "vehicle/new_wheel.h"
#include "vehicle/race_UI.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_gas.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_pause_btn.h"
#include "vehicle/race_pause_menu.h"
#include "vehicle/race_shield_btn.h"
#include "vehicle/race_shoot_btn.h"
#include "vehicle/rider_run.h"
#include "vehicle/sheild_car.h"
#include "vehicle/truck_race.h"

void register_vehicle(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<truckRace_>();
    c.add<new_wheel>();
    c.add<car_parts>();
    c.add<car_armor_part>();
    c.add<rider_run>();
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
    // Just the concrete menu buttons are added. Their common base, race_pause_menu_button, has a
    // pure virtual act(), so no instance of it can be made.
    c.add<race_pause_menu_play_btn>();
    c.add<race_pause_menu_again>();
    c.add<race_pause_menu_home_btn>();
    c.add<race_pause_menu_close_btn>();
}
