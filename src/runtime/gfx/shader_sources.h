// The shader sources every program shares: one vertex shader and the default fragment shader.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The texture tinted by the vertex colour.
inline constexpr std::string_view default_fragment_shader_source = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 frag_colour;
void main() {
    frag_colour = texture(u_texture, v_texcoord) * v_colour;
}
)";

// What the default shader gives for a draw without a texture (it samples a white pixel).
inline constexpr std::string_view colour_fragment_shader_source = R"(#version 330 core
in vec4 v_colour;
out vec4 frag_colour;
void main() {
    frag_colour = v_colour;
}
)";

// Position through u_projection, texture coordinate and colour passed on. With a world_unit
// above 0 it also hands the room position on as v_world, in units of world_unit room pixels,
// for fragment shaders that place their effect in the room.
std::string vertex_shader_source(int world_unit = 0);

}  // namespace rt
