// The truck's and the race controls' object classes (truck, wheels, parts, camera, HUD,
// shield, race buttons, pause menu), for creation by name.
#pragma once

namespace rt {
class Game;
}

void register_vehicle(rt::Game& game);
