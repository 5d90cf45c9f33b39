/*
 * Adds the language button's class to the game's class registry.
 */
#include "localisation/registration.h"

#include "localisation/change_language.h"
#include "runtime/kernel/game.h"

void register_localisation(rt::Game& game) {
    rt::ClassRegistry& c = game.classes();
    c.add<change_language>();
}
