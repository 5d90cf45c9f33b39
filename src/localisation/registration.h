// The localisation's object classes (the language page's buttons), for creation by name.
#pragma once

namespace rt {
class Game;
}

void register_localisation(rt::Game& game);
