// The effects the guns and enemies share with the rest of the world: an explosion in the air
// with its push, a kill paid into the race's kill lists, and the traces of bullets.
#pragma once

#include <string_view>
#include <vector>

namespace rt {
class Game;
}

// The explosion animation at the point, a blast wave of `blast_radius` (none at 0), a strong
// camera shake and the air explosion sound.
void air_explosion(rt::Game& game, double x, double y, double scale, double speed, double blast_radius);
// One kill: its icon and its price for `kind` ("drone", "robot") on the level being raced.
void pay_kill(rt::Game& game, std::string_view icon, std::string_view kind);

// A bullet's trace from the muzzle to the hit, fading out over `life` frames.
struct bullet_trace {
    double life, x, y, length, direction;
};
// Draws the traces (nothing without a renderer) and ages them by a frame; a faded one goes.
void draw_bullet_traces(rt::Game& game, std::vector<bullet_trace>& traces);
