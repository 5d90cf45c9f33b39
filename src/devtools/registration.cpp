#include "devtools/registration.h"

#include "runtime/kernel/game.h"

void register_devtools(rt::Game& game) {
    [[maybe_unused]] rt::ClassRegistry& c = game.classes();
}
