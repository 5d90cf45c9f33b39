#include "track/registration.h"

#include "track/back_wall.h"
#include "track/box_guns_part.h"
#include "track/climbPart.h"
#include "track/cliff.h"
#include "track/entry_makers.h"
#include "track/light_destroy_object.h"
#include "track/obstacle.h"
#include "track/paralax_decor.h"
#include "track/race_new_road.h"
#include "track/race_shelter.h"
#include "track/race_standins.h"
#include "track/race_trash.h"
#include "track/sprite_particles.h"
#include "track/track_generation.h"

#include "runtime/kernel/game.h"

void register_track(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<back_wall>();
    c.add<box_guns_part>();
    add_entry_class<cliff>(game, "cliff");
    c.add<climbPart>();
    c.add<light_destroy_object>();
    add_entry_class<obstacle>(game, "obstacles");
    c.add<paralax_decor>();
    c.add<sprite_particles>();
    add_entry_class<race_trash>(game, "trash");
    add_entry_class<race_new_road>(game, "roads");
    add_entry_class<race_shelter>(game, "finish");
    c.add<track_generation>();
    add_named_entry_makers(game);
    register_race_standins(game);
}
