// The wreck picture: a still drawing of the player's truck as it was when a window opened over
// the race (body, driver, the panels still on or knocked off by the wreck, the wheels). The
// windows keep the instances and draw them from their drawing fields, never their positions.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <vector>

struct wreck_picture {
    std::vector<rt::Ref<>> list_draw_destroyed_car;

    // The truck, its panels that are on (or came off at the wreck) and its wheels, deepest first.
    void snapshot(rt::Game& game);
    void clear() { list_draw_destroyed_car.clear(); }

    struct draw_def {
        double x = 0, y = 0, scale = 1;
        int smoke_system = -1;  // the results screen's smoke; -1: no smoke
    };
    // Tilted nose-down when the front wheel is gone.
    void draw(rt::Game& game, const draw_def& d) const;
};

// The tilt of a truck that lost its front wheel, in the drawing convention.
inline constexpr double wreck_tilt_degrees = -7;
