// The race controls' shaders (GLSL 330), made in the renderer's shader registry on first use:
// the shield's ripples, the HUD's gauge sector and its moving stripes.
#pragma once

#include <string_view>

namespace rt {
class Renderer;
}

// The shader of that name, made on first use; -1 when it is not one of ours or does not
// compile (the renderer logs why).
int race_shader(rt::Renderer& r, std::string_view name);
// The fragment source, for tests: empty when the name is not one of ours.
std::string_view race_shader_fragment(std::string_view name);
