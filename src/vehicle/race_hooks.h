// What the race controls call on objects of other parts of the game whose classes are not
// known here: each part that makes such an object puts its function in (the guns their
// `shoot`, the robots their `start_idle_wait_recovery`, the tar balls their `joint_delete`).
// An empty hook does nothing.
#pragma once

#include <functional>

namespace rt {
class Game;
class Instance;
}

struct race_hooks {
    std::function<void(rt::Instance& gun)> shoot;
    std::function<void(rt::Instance& robot, double seconds)> start_idle_wait_recovery;
    std::function<void(rt::Instance& ball)> joint_delete;
    // A repair refills every gun.
    std::function<void(rt::Instance& gun)> set_max_ammo;
};

// The game's hooks, made on first use.
race_hooks& race_hooks_of(rt::Game& game);
