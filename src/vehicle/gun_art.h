// A gun's art composed into pictures: the rows of the gun art tables drawn by layer onto a
// transparent canvas at the gun's drawing scale, each layer made a sprite. Sprites are not
// render surfaces, so the pictures outlive the drop-all-surfaces hook and a frame draws one
// sprite per layer instead of every row.
#pragma once

#include "garage/gun_tables.h"

#include <vector>

namespace rt {
class Game;
class Renderer;
}

// The canvas a gun is composed on, and where the gun's origin lies on it.
struct gun_canvas_def {
    int width = 260, height = 260;
    double origin_x = 130, origin_y = 230;
};
inline constexpr gun_canvas_def gun_canvas{260, 260, 130, 230};           // machine gun, rocket launcher
inline constexpr gun_canvas_def electro_gun_canvas{290, 290, 145, 260};
// The machine gun's barrel pivot, in gun art pixels from its origin.
inline constexpr double machine_gun_pivot_x = -28, machine_gun_pivot_y = -81;
// Every layer at once (the rocket launcher, the garage preview).
inline constexpr int gun_all_layers = 1000;

// Draws the rows of `layer` (or all rows) onto a cleared canvas, each at the canvas origin plus
// (row x, row y) times `scale`, scaled and unrotated, and makes a sprite of it with the given
// origin. -1 without a renderer or when no row is on that layer.
int create_gun_layer_sprite(rt::Game& game, const std::vector<gun_art_row>& rows, int layer, double scale,
                            const gun_canvas_def& canvas, double xorigin, double yorigin);

// The composed pictures of one gun kind at one level.
struct gun_picture {
    struct layer {
        int sprite = -1;
        int layer = 0;
        bool turns = false;  // turns with the barrel about the pivot
    };
    std::vector<layer> layers;  // in drawing order
    double pivot_x = 0, pivot_y = 0;  // barrel pivot from the gun's origin, in room pixels

    // Makes the layer sprites of `kind` (0..2) at `level`, freeing any made before. False when
    // nothing could be composed (no renderer, no rows).
    bool build(rt::Game& game, int kind, int level, double scale);
    // The layers at the gun's position: fixed layers turned by `body_angle`, turning layers at
    // the pivot (turned by `body_angle`) turned by `barrel_angle`.
    void draw(rt::Renderer& r, double x, double y, double body_angle, double barrel_angle, double alpha = 1) const;
    void free(rt::Game& game);
    bool built() const { return !layers.empty(); }
};
