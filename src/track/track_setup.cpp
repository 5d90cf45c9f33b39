/*
 * Adds the track's classes to the game's class registry, then runs register_race_standins and
 * installs the default entry makers, the per-kind functions through which the generation window
 * creates level entries.
 */
#include "track/track_setup.h"

#include "track/back_wall.h"
#include "track/cliff.h"
#include "track/paralax_decor.h"
#include "track/race_trash.h"
#include "track/race_new_road.h"
#include "track/race_shelter.h"
#include "track/race_standins.h"
#include "track/track_generation.h"

#include "runtime/kernel/game.h"

void register_track(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<back_wall>();
    c.add<cliff>();
    c.add<paralax_decor>();
    c.add<race_trash>();
    c.add<race_new_road>();
    c.add<race_shelter>();
    c.add<track_generation>();
    register_race_standins(game);
    install_default_entry_makers(game);
}
