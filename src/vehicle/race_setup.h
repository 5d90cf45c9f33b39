// The race controls' object classes (camera, HUD, shield, race buttons, pause menu), for
// creation by name.
#pragma once

namespace rt {
class Game;
}

void register_race(rt::Game& game);
