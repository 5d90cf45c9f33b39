// The race controls' shaders (GLSL 330), made in the renderer's shader registry on first use:
// the shield's ripples, the HUD's gauge sector and its moving stripes, the lightning bolts.
#pragma once

#include <string_view>

namespace rt {
class Renderer;
}

// The shader of that name, made on first use; -1 when it is not one of ours or does not
// compile (the renderer logs why).
int race_shader(rt::Renderer& r, std::string_view name);
// Sets shd_circle_sector for one frame of a sprite: only the sector from `start` over `size`
// (degrees, counter-clockwise on screen; clockwise when asked) is drawn. False, with nothing
// set, when the shader is not there; else the caller resets the shader after drawing.
bool circle_sector_begin(rt::Renderer& r, int sprite, double frame, double start_degrees, double size_degrees,
                         bool clockwise);
// The fragment source, for tests: empty when the name is not one of ours.
std::string_view race_shader_fragment(std::string_view name);
