// Lightning bolts: a jagged trunk from one point to another with random branches, each a
// triangle strip of textured vertices, built anew for every frame it is shown. The
// electro-gun and the electric drone share them.
#pragma once

#include "runtime/gfx/renderer.h"

#include <array>
#include <functional>
#include <vector>

namespace rt {
class Game;
class Random;
}

// One strip per trunk or branch, branches before the trunk that carries them. Texture
// coordinates run across the strip: u 0 on one edge, 1 on the other, v 0.5.
using lightning_bolt = std::vector<std::vector<rt::Vertex>>;

// A bolt from (x1, y1) to (x2, y2): start and end half widths, `steps` segments (may be
// fractional), a branch at a segment with chance `branch` in ten.
lightning_bolt lightning_gun(rt::Random& rng, double x1, double y1, double x2, double y2, double start_width,
                             double end_width, double steps, double branch);
// Appends one branch from (x, y) along `direction`, and its own sub-branches, to `bolt`.
void lightning_support(rt::Random& rng, double x, double y, double direction, double length, lightning_bolt& bolt,
                       double width, double steps);

// Draws the strips with the texture of a sprite frame (its page rectangle maps u and v).
void draw_lightning(rt::Renderer& r, const lightning_bolt& bolt, int sprite, double frame);

// The bolts of one frame from (sx, sy) to each end point, through the lightning shader in
// `rgb` with a flickering alpha, and the discharge sound once; `each` runs per bolt (the
// electro-gun's sparks). Nothing is drawn without a renderer, but the bolts are still built.
void draw_lightning_bolts(rt::Game& game, double sx, double sy, const std::vector<std::array<double, 2>>& ends,
                          const std::array<double, 3>& rgb, const char* sound,
                          const std::function<void(double ex, double ey)>& each = {});
