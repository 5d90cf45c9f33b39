// Gives a Game its window (or offscreen picture), drawing and input from the command line:
// --size, --headless, --screenshot, --input and --record.
#pragma once

#include "app/app.h"
#include "app/options.h"
#include "runtime/kernel/game.h"

namespace app {

// False (after one line on stderr) when a file given on the command line cannot be used.
// `read_ahead` names the texture groups to read while the window opens.
bool attach_graphics(rt::Game& game, const Options& options, const ReadAhead& read_ahead = {});

}  // namespace app
