// The developer tools: their object classes.
#pragma once

namespace rt {
class Game;
}

void register_devtools(rt::Game& game);
