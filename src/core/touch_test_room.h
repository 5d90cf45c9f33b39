// A room for the end-to-end tests of touch input: one generic button in the middle of the GUI
// that counts its releases in the global "touch_test_releases". Only `--room` reaches it.
#pragma once

namespace rt {
class Game;
}

// The creation code of rm_touch_test.
void touch_test_room_init(rt::Game& game);
