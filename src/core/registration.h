// The core's object classes, registered so that rooms, layouts and tools can name them.
#pragma once

namespace rt {
class Game;
}

void register_core(rt::Game& game);
