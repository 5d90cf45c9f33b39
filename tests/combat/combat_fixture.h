// The race controls' test game with the guns: a fire button to hold, targets reduced to the
// fields the guns read, and the camera and truck globals the guns aim by.
#pragma once

#include "../vehicle/race_fixture.h"
#include "combat/gun_parent.h"
#include "core/balance_record.h"
#include "vehicle/race_shoot_btn.h"

namespace combat_test {

// Obstacles and bonus boxes as the guns see them (the track builds the real ones).
class obstacle : public rt::Instance {
    RT_OBJECT(obstacle, rt::Instance)
public:
    double current_box_health = 100, start_box_health = 100, is_static = 0, val_black_sprite = 1;
    double destroy_with_rocket = 0;
    static void declare_fields(rt::Fields<obstacle>& f) {
        f.add("current_box_health", &obstacle::current_box_health);
        f.add("start_box_health", &obstacle::start_box_health);
        f.add("is_static", &obstacle::is_static);
        f.add("val_black_sprite", &obstacle::val_black_sprite);
        f.add("destroy_with_rocket", &obstacle::destroy_with_rocket);
    }
};
class box_bonus : public rt::Instance {
    RT_OBJECT(box_bonus, rt::Instance)
public:
    double not_destroy = 0;
    static void declare_fields(rt::Fields<box_bonus>& f) { f.add("not_destroy", &box_bonus::not_destroy); }
};

class helicopter_boss : public rt::Instance {
    RT_OBJECT(helicopter_boss, rt::Instance)
public:
    double health_helicopter = 1;
    static void declare_fields(rt::Fields<helicopter_boss>& f) { f.add("health_helicopter", &helicopter_boss::health_helicopter); }
};

struct CombatGame : race_test::RaceGame {
    race_shoot_btn* button = nullptr;

    explicit CombatGame(double fps = 30, bool with_audio = false) : race_test::RaceGame(true, with_audio) {
        set_fps(fps);
        game.classes().add<obstacle>();
        game.classes().add<box_bonus>();
        game.classes().add<helicopter_boss>();
        game_globals& g = glob();
        g.struct_car_upgrade_config = make_car_upgrade_config();
        g.car_pos_x = 0;
        g.car_pos_y = 300;
        g.cam0_x = -200;
        g.cam0_right = 1400;
        button = game.create<race_shoot_btn>(1100, 600, -400);
    }
    void hold(bool on) {
        button->mt_over = on;
        button->mt_devId_p = on ? 1 : -1;
        button->lock_btn = 0;
    }
    // The gun of `kind` at `level`, mounted as the truck mounts it, without a truck.
    template <class G>
    G* mount(int kind, int level = 0, double x = 0, double y = 300) {
        G* gun = game.create<G>(x, y, -30);
        gun->global_gun_scale = 0.54;
        gun->set_parameters(-1, level, gun_parameter_map(game, kind, level));
        return gun;
    }
};

}  // namespace combat_test
