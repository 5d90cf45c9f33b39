/*
 * Hands the garage's classes to the game's class registry: the car picture with its scenery, the
 * fitted gun, the race button, and the upgrade panels with their window and its three buttons; it
 * creates no instance of them itself.
 */
#include "garage/registration.h"

#include "garage/frame_upgrade.h"
#include "garage/garage_scenery.h"
#include "garage/go_to_race_btn.h"
#include "garage/main_draw_garage.h"
#include "garage/update_detail_preview.h"
#include "garage/upgrade_ads_button.h"
#include "garage/upgrade_window.h"
#include "runtime/kernel/game.h"

void register_garage(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<main_draw_garage>();
    c.add<upgrade_view_car>();
    c.add<garage_decor>();
    c.add<garage_door_part>();
    c.add<garage_revolute_insatnce>();
    c.add<update_detail_preview>();
    c.add<go_to_race_btn>();
    c.add<frame_upgrade>();
    c.add<upgrade_window_bg>();
    c.add<upgrade_window_button_buy>();
    c.add<upgrade_window_button_close>();
    c.add<upgrade_window_button_buy_by_ads>();
}
