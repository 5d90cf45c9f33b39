#include "combat/combat_effects.h"

#include "core/balance_record.h"
#include "core/game_globals.h"
#include "vehicle/camera_controller.h"
#include "vehicle/race_audio.h"

#include <string>

void air_explosion(rt::Game& game, double x, double y, double scale, double speed, double blast_radius) {
    // TODO(track): the explosion animation and the blast wave once their services land.
    (void)x, (void)y, (void)scale, (void)speed, (void)blast_radius;
    screen_shake(game, 2);
    race::play_effect(game, "snd_air_explosion");
}

void pay_kill(rt::Game& game, std::string_view icon, std::string_view kind) {
    game_globals& g = globals_of(game);
    const car_upgrade_config& cfg = g.struct_car_upgrade_config;
    const double price = kind == "robot" ? robot_price(cfg, g.level_selected) : drone_price(cfg, g.level_selected);
    g.list_destroyed_object.as_list().emplace_back(std::string(icon));
    g.list_destroyed_object_cost.as_list().emplace_back(price);
}
