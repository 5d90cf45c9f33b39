#include "vehicle/race_setup.h"

#include "runtime/kernel/game.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_destroying_indicator.h"

void register_race(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<camera_controller>();
    c.add<car_destroying_indicator>();
}
