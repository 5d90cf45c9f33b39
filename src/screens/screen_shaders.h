// The screens' shaders (GLSL 330 fragment shaders over the default vertex shader), made on
// first use: the grey look of a video button without a video, and the spotlight.
#pragma once

#include "runtime/gfx/renderer.h"

#include <string_view>

namespace rt {
class Game;
}

// The shader of that name, made on first use; -1 when it is not one of ours or does not compile.
int screen_shader(rt::Renderer& r, std::string_view name);
std::string_view screen_shader_fragment(std::string_view name);

// A sprite drawn in grey, darkened by `dark` (2 for a button without a video).
void draw_black_and_white(rt::Game& game, const rt::SpriteDraw& d, double dark);
// Over a video button that waits: turning dots while the network is up, else the no-network mark.
void draw_waiting_mark(rt::Game& game, double x, double y, bool network);
