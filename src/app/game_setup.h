// The game on a fresh Game: every folder's classes, the rooms and the first room of the run.
#pragma once

#include "app/options.h"
#include "core/rooms.h"

namespace rt {
class Game;
}

// Registers every class and room. Returns the first room (rm_start), or -1 when the command
// line names a room that does not exist.
int setup_game(rt::Game& game, const app::Options& options);
// Only the classes and rooms, for tests and tools that build their own Game.
void register_game(rt::Game& game);
