#include "track/track_setup.h"

#include "track/race_new_road.h"

#include "runtime/kernel/game.h"

void register_track(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<race_new_road>();
}
