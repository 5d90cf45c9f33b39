// The garage and progression: their object classes.
#pragma once

namespace rt {
class Game;
}

void register_garage(rt::Game& game);
