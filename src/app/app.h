// The program: builds a Game from the options, runs its frames, writes dumps.
#pragma once

#include "app/options.h"
#include "runtime/kernel/game.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

// Registers the game's classes, rooms and services on a fresh Game and returns the first room.
using GameSetup = std::function<int(rt::Game&, const Options&)>;

// The texture groups worth reading while the window opens: those the first room draws.
using ReadAhead = std::function<std::vector<std::string>(rt::Game&, const Options&)>;
// Runs the game until --frames or a quit; returns the process exit code.
int run(const Options& options, const GameSetup& setup, const ReadAhead& read_ahead = {});

// The dump: frame, room, room_name, instances, globals, save.
rt::Value make_dump(rt::Game& game);

// A picture made by running one room headless for a few frames (the asset sheets of tools/).
struct PictureRoomDef {
    std::string usage_name = {};     // the tool's name, for its usage line
    std::string bundle_dir = {};
    int width = 1280, height = 720;  // window and room size
    int frames = 2;                  // the picture is taken at the last frame
    int room_number = 0;
    std::string room_name = {};
    std::function<void(rt::Game&)> creation = {};  // the room's creation code
    std::function<void(rt::Game&)> setup = {};     // classes to register, before the room exists
};

// main() of such a tool: `TOOL OUT.png`; returns the exit code.
int run_picture_room(int argc, char** argv, const PictureRoomDef& def);

}  // namespace app
