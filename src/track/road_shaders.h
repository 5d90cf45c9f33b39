// The road's shaders, made on first use in the renderer's shader registry.
#pragma once

namespace rt {
class Renderer;
}

enum class road_shader_kind {
    strech_road,                 // the ground texture, shaded by the mesh's vertex colour
    shadow_car_and_strach_road,  // the same, with the truck's shadow cast on the road
};

// The shader's handle, or -1 when it cannot be made (then the default shader draws the road).
int road_shader(rt::Renderer& r, road_shader_kind kind);
