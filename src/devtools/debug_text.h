// Captions of the developer tools, in the debug font.
#pragma once

#include <string_view>

namespace rt {
class Game;
}

// Centred on the point.
void draw_debug_text(rt::Game& game, double x, double y, std::string_view text, double scale, int colour,
                     double alpha = 1);
