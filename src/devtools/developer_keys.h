// The developer keys of the desktop build, read once per frame by main_controller.
#pragma once

namespace rt {
class Game;
}

// The GUI x of touch device 0 (the mouse) as a share of the GUI width.
double get_debug_mouse_0_to_1(rt::Game& game);
// Acts on this frame's keys; nothing on the phone builds nor in a player's desktop run.
void developer_keys(rt::Game& game);
