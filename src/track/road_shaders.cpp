#include "track/road_shaders.h"

#include "runtime/gfx/renderer.h"

namespace {

// The ground texture stretched over the road's columns, tinted by the slope shading that the
// mesh carries in its vertex colour.
const char* const strech_road_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 frag_colour;
void main() {
    vec4 ground = texture(u_texture, v_texcoord);
    frag_colour = vec4(ground.rgb * v_colour.rgb, ground.a * v_colour.a);
}
)";

}  // namespace

int road_shader(rt::Renderer& r, road_shader_kind kind) {
    switch (kind) {
        case road_shader_kind::strech_road: {
            const int found = r.shader_find("shd_strech_road");
            return found >= 0 ? found : r.shader_create("shd_strech_road", strech_road_fragment);
        }
    }
    return -1;
}
