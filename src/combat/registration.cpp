/*
 * Makes the weapon and enemy classes known to the game and connects them to the race code. Classes
 * go into the registry, some together with a named level entry. The hooks let vehicle and obstacle
 * code act on a plain instance, and the lambdas here find the real type. It is meant to run once
 * per game, since another call would append the obstacle callbacks again.
 */
#include "combat/registration.h"

#include "combat/bomb.h"
#include "combat/big_black_ball.h"
#include "combat/box_guns_part.h"
#include "combat/drone.h"
#include "combat/drone_black.h"
#include "combat/electric_drone.h"
#include "combat/electro_gun.h"
#include "combat/enemy_robot.h"
#include "combat/free_gun.h"
#include "combat/fly_roket.h"
#include "combat/gun_parent.h"
#include "combat/helicopter_boss.h"
#include "combat/helicopter_boss_with_lasers.h"
#include "combat/laser.h"
#include "combat/machine_gun.h"
#include "combat/rocket_bullet.h"
#include "combat/rocket_gun.h"
#include "runtime/kernel/game.h"
#include "track/entry_makers.h"
#include "track/obstacle.h"
#include "vehicle/race_hooks.h"

void register_combat(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<gun_parent>();
    c.add<machine_gun>();
    c.add<box_guns_part>();
    add_entry_class<drone>(game, "drone");
    c.add<drone_black>();
    c.add<electric_drone>();
    c.add<big_black_ball>();
    // The cast gives null for an instance of another class, so the hook then does nothing.
    race_hooks_of(game).joint_delete = [](rt::Instance& ball) {
        if (auto* b = dynamic_cast<big_black_ball*>(&ball)) b->joint_delete();
    };
    // A hard crash into a static obstacle shakes most tar balls off.
    obstacle_hooks(game).hard_hit.push_back([&game](double) {
        // Each ball gets its own draw from 1 to 7 and comes off on 1 to 5, five chances in seven.
        // The lambda holds the game by reference, so the game must outlive the hook.
        game.each<big_black_ball>([&](big_black_ball& b) {
            if (game.random().integer(1, 7) <= 5) b.joint_delete();
        });
    });
    c.add<rocket_gun>();
    c.add<rocket_bullet>();
    c.add<electro_gun>();
    add_entry_class<enemy_robot>(game, "enemy_robot");
    c.add<robot_leg_part>();
    c.add<robot_leg>();
    c.add<free_gun>();
    race_hooks_of(game).start_idle_wait_recovery = [](rt::Instance& r, double s) {
        if (auto* robot = dynamic_cast<enemy_robot*>(&r)) robot->start_idle_wait_recovery(s);
    };
    obstacle_hooks(game).contact.push_back([&game](double impact) { robots_on_obstacle_contact(game, impact); });
    obstacle_hooks(game).hard_hit.push_back([&game](double vx) { robots_on_hard_hit(game, vx); });
    c.add<helicopter_boss>();
    c.add<bomb>();
    c.add<fly_roket>();
    c.add<helicopter_boss_with_lasers>();
    c.add<laser>();
    c.add<laser_tester>();
    race_hooks_of(game).shoot = [](rt::Instance& gun) {
        if (auto* g = dynamic_cast<gun_parent*>(&gun)) g->shoot();
    };
}
