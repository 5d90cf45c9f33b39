// The game on a fresh Game: every folder's classes, the rooms and the first room of the run.
#pragma once

#include "app/options.h"
#include "core/rooms.h"

#include <string>
#include <vector>

namespace rt {
class Game;
}

// Registers every class and room. Returns the first room (rm_start), or -1 when the command
// line names a room that does not exist.
int setup_game(rt::Game& game, const app::Options& options);
// The texture groups of the first room a desktop start goes to, judged from the save on disk
// before anything else has read it: none when the command line names a room.
std::vector<std::string> first_room_texture_groups(rt::Game& game, const app::Options& options);
// Only the classes and rooms, for tests and tools that build their own Game.
void register_game(rt::Game& game);
