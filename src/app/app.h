// The program: builds a Game from the options, runs its frames, writes dumps.
#pragma once

#include "app/options.h"
#include "runtime/kernel/game.h"

#include <functional>

namespace app {

// Registers the game's classes, rooms and services on a fresh Game and returns the first room.
using GameSetup = std::function<int(rt::Game&, const Options&)>;

// Runs the game until --frames or a quit; returns the process exit code.
int run(const Options& options, const GameSetup& setup);

// The dump: frame, room, room_name, instances, globals, save.
rt::Value make_dump(rt::Game& game);

}  // namespace app
