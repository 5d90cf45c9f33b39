// Gives a Game its files and device services from the command line: the bundle and save
// folders (--data, --save), the profile's platform, --lang and headless stand-ins.
#pragma once

#include "app/options.h"
#include "runtime/kernel/game.h"

namespace app {

// False (after one line on stderr) when a folder cannot be used.
bool attach_platform(rt::Game& game, const Options& options);

}  // namespace app
