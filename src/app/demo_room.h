// A stand-in room that proves the loop until the game's own rooms are registered.
#pragma once

#include "app/app.h"

namespace app {
int setup_demo(rt::Game& game, const Options& options);
}
