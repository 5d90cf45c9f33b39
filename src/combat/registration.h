// The weapons and enemies: their object classes and the makers of their level entries.
#pragma once

namespace rt {
class Game;
}

void register_combat(rt::Game& game);
