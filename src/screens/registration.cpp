#include "screens/registration.h"

#include "runtime/kernel/game.h"

void register_screens(rt::Game& game) {
    [[maybe_unused]] rt::ClassRegistry& c = game.classes();
}
