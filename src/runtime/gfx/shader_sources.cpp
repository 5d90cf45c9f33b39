/*
 * Assembles the GLSL text of the vertex shader, adding the v_world output and its assignment only
 * when world_unit is above 0.
 */
#include "runtime/gfx/shader_sources.h"

namespace rt {

std::string vertex_shader_source(int world_unit) {
    const bool world = world_unit > 0;
    std::string s = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texcoord;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_projection;
out vec2 v_texcoord;
out vec4 v_colour;
)";
    if (world) s += "out vec2 v_world;\n";
    s += R"(void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_colour = a_colour;
)";
    // Unit 1 needs no division; a unit of 64 gives "a_position / 64.0", where the appended ".0"
    // makes the divisor a float literal.
    if (world_unit == 1) s += "    v_world = a_position;\n";
    else if (world) s.append("    v_world = a_position / ").append(std::to_string(world_unit)).append(".0;\n");
    s += "}\n";
    return s;
}

}  // namespace rt
