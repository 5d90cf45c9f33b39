// Stand-ins for the race room's objects whose own code is not in the game yet (rescue
// panel, citizens). Each is registered only when no class of that name is, so
// the real one takes its place as soon as it is registered; the race-room controller always
// creates them by name. Remove a stand-in here once its class has landed.
#pragma once

namespace rt {
class Game;
}

void register_race_standins(rt::Game& game);
