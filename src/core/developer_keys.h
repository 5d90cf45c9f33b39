// The developer keys of the desktop build, read once per frame by main_controller.
#pragma once

#include <functional>

namespace rt {
class Game;
}

// The help pointers live with the screens, which put them in here: H makes a hand at the
// mouse, I a spotlight there (GUI coordinates).
struct developer_key_hooks {
    std::function<void(rt::Game&, double gui_x, double gui_y)> help_hand;
    std::function<void(rt::Game&, double gui_x, double gui_y)> help_circle;
};
developer_key_hooks& developer_hooks(rt::Game& game);

// The GUI x of touch device 0 (the mouse) as a share of the GUI width.
double get_debug_mouse_0_to_1(rt::Game& game);
// Acts on this frame's keys; nothing on the phone builds nor in a player's desktop run.
void developer_keys(rt::Game& game);
