// A room for the end-to-end tests of touch input: one generic button in the middle of the GUI
// that counts its releases in the global "touch_test_releases". Only `--room` reaches it.
#pragma once

namespace rt {
class Game;
}

inline constexpr int rm_touch_test = 99;
void add_touch_test_room(rt::Game& game);
