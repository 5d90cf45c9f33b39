// Sprite sizes and origins the truck builds its bodies from, through the drawing layer.
#pragma once

#include <string_view>

namespace rt {
class Game;
class Renderer;
}

struct sprite_info {
    int index = -1;
    double width = 0, height = 0, xorigin = 0, yorigin = 0;
    bool exists = false;  // in the bundle (not a placeholder)
};

// What the renderer's sprites know of the name; not existing without a renderer.
sprite_info sprite_info_of(rt::Game& game, std::string_view name);
sprite_info sprite_info_of(rt::Game& game, int index);
namespace rt {
struct Sprite;
}
// The sprite's description (bounding box and all), or null.
const rt::Sprite* sprite_of(rt::Game& game, int index);
