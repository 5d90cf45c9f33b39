// The blast wave: every loose body near a point gets one push away from it, the same
// acceleration for every body at the same distance, falling linearly to nothing at the radius.
#pragma once

namespace rt {
class Game;
}

// Obstacles, debris pieces and bonus boxes; with `include_car` the truck too.
void create_blast_wave(rt::Game& game, double x, double y, double radius = 700, bool include_car = false);

// The force (newtons) on a body of `mass` kilograms at distance d; 0 from the radius on.
double blast_force(double mass, double d, double radius);
