// The track's object classes and the makers of its level entries, registered so that levels,
// layouts and tools can name them.
#pragma once

namespace rt {
class Game;
}

void register_track(rt::Game& game);
