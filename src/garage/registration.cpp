#include "garage/registration.h"

#include "runtime/kernel/game.h"

void register_garage(rt::Game& game) {
    [[maybe_unused]] rt::ClassRegistry& c = game.classes();
}
