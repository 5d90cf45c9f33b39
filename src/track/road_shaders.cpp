#include "track/road_shaders.h"

#include "runtime/gfx/renderer.h"
#include "runtime/gfx/shader_sources.h"

namespace {

// shadow_data: [car x, car y, left, right, width, 1 / shadow scale], thousands of pixels.
// The shadow lies along the road line under the truck, as deep as the sprite is flat, and
// fades as the truck rises above the road. u_ground: the ground frame's top and bottom texture
// coordinate and its height, so that a fragment knows how deep below the road line it lies.
const char* const shadow_road_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
in vec2 v_world;
uniform sampler2D u_texture;
uniform sampler2D shadow_texrure;
uniform float need_check;
uniform float shadow_data[6];
uniform vec4 shadow_texrure_uvs;
uniform vec2 u_screenSides;
uniform vec3 u_ground;
out vec4 frag_colour;
void main() {
    vec4 ground = texture(u_texture, v_texcoord);
    vec3 rgb = ground.rgb * v_colour.rgb;
    if (need_check > 0.5 && v_world.x > shadow_data[2] && v_world.x < shadow_data[3] &&
        v_world.x > u_screenSides.x && v_world.x < u_screenSides.y) {
        float depth = (v_texcoord.y - u_ground.x) / max(u_ground.y - u_ground.x, 1e-6) * u_ground.z;
        float band = shadow_data[4] * 0.11 * shadow_data[5];
        float lift = max(v_world.y - depth - shadow_data[1], 0.0);
        if (depth < band && band > 0.0) {
            vec2 s = vec2((v_world.x - shadow_data[2]) / shadow_data[4], 0.5 + 0.5 * depth / band);
            float a = texture(shadow_texrure, shadow_texrure_uvs.xy + s * shadow_texrure_uvs.zw).a;
            rgb *= 1.0 - 0.6 * a * clamp(1.0 - lift / 0.3, 0.0, 1.0);
        }
    }
    frag_colour = vec4(rgb, ground.a * v_colour.a);
}
)";

}  // namespace

int road_shader(rt::Renderer& r, road_shader_kind kind) {
    switch (kind) {
        case road_shader_kind::strech_road: {
            const int found = r.shader_find("shd_strech_road");
            // The ground texture tinted by the slope shading the mesh carries in its colour.
            return found >= 0 ? found : r.shader_create("shd_strech_road", rt::default_fragment_shader_source);
        }
        case road_shader_kind::shadow_car_and_strach_road: {
            const int found = r.shader_find("shd_shadow_car_and_strach_road");
            // Room positions in thousands of pixels, the unit of the shadow's uniforms.
            return found >= 0 ? found
                              : r.shader_create("shd_shadow_car_and_strach_road", shadow_road_fragment,
                                                rt::vertex_shader_source(1000));
        }
    }
    return -1;
}
