#include "combat/registration.h"

#include "runtime/kernel/game.h"

void register_combat(rt::Game& game) {
    [[maybe_unused]] rt::ClassRegistry& c = game.classes();
}
