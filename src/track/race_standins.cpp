#include "track/race_standins.h"

#include "core/game_globals.h"
#include "runtime/kernel/game.h"

namespace {
namespace standin {

#define TRACK_STANDIN(Name)             \
    class Name : public rt::Instance {  \
        RT_OBJECT(Name, rt::Instance)   \
    };
TRACK_STANDIN(car_destroying_indicator)
TRACK_STANDIN(main_draw_garage)
TRACK_STANDIN(race_shield_btn)
TRACK_STANDIN(race_shoot_btn)
TRACK_STANDIN(race_boost_btn)
TRACK_STANDIN(race_jump_btn)
TRACK_STANDIN(race_back_gas)
TRACK_STANDIN(go_to_race_btn)
TRACK_STANDIN(back_to_menu_btn)
TRACK_STANDIN(race_pause_btn)
TRACK_STANDIN(robot_speaker)
TRACK_STANDIN(charachers_collect)
TRACK_STANDIN(special_charcher)
#undef TRACK_STANDIN

// The truck stands still in the garage; it reports where it is, as the truck does.
class truckRace_ : public rt::Instance {
    RT_OBJECT(truckRace_, rt::Instance)
public:
    void on_step() override {
        game_globals& g = globals_of(game());
        g.car_pos_x = x;
        g.car_pos_y = y;
    }
};

// The camera keeps its wall, as the race camera does; the view stays where the room put it.
class camera_controller : public rt::Instance {
    RT_OBJECT(camera_controller, rt::Instance)
public:
    void on_create() override {
        rt::Instance* wall = game().create_by_name("back_wall", -1000, y, -100);
        set("back_wall_id", wall ? static_cast<double>(wall->id()) : -1.0);
    }
};

template <class T>
void add_unless_known(rt::Game& game) {
    if (!game.classes().find(T::static_class().name)) game.classes().add<T>();
}

}  // namespace standin
}  // namespace

void register_race_standins(rt::Game& game) {
    using namespace standin;
    add_unless_known<truckRace_>(game);
    add_unless_known<car_destroying_indicator>(game);
    add_unless_known<main_draw_garage>(game);
    add_unless_known<race_shield_btn>(game);
    add_unless_known<race_shoot_btn>(game);
    add_unless_known<race_boost_btn>(game);
    add_unless_known<race_jump_btn>(game);
    add_unless_known<race_back_gas>(game);
    add_unless_known<go_to_race_btn>(game);
    add_unless_known<back_to_menu_btn>(game);
    add_unless_known<race_pause_btn>(game);
    add_unless_known<camera_controller>(game);
    add_unless_known<robot_speaker>(game);
    add_unless_known<charachers_collect>(game);
    add_unless_known<special_charcher>(game);
}
