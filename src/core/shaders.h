// The core's shaders (GLSL 330 fragment shaders over the renderer's default vertex shader),
// made in the renderer's shader registry on first use.
#pragma once

#include <string_view>

namespace rt {
class Renderer;
}

// The shader of that name, made on first use; -1 when it is not one of ours or does not
// compile (the renderer logs why).
int core_shader(rt::Renderer& r, std::string_view name);
// Makes every shader of the core now; the number that failed.
int make_core_shaders(rt::Renderer& r);
// The fragment source of a shader of ours, empty when the name is not one.
std::string_view core_shader_source(std::string_view name);
