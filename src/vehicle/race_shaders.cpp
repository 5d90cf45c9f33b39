#include "vehicle/race_shaders.h"

#include "runtime/gfx/renderer.h"
#include "runtime/gfx/shader_sources.h"
#include "runtime/gfx/sprites.h"

#include <cmath>
#include <string>

namespace {

// Rings that grow from each hit point with its age and fade as they grow. Points and
// positions are in thousands of room pixels; iResolution is the shield's drawn size in the
// same unit, so the rings scale with the shield.
constexpr std::string_view sheld_impulse_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
in vec2 v_world;
uniform sampler2D u_texture;
uniform vec2 iResolution;
uniform int arrayElements;
uniform float circlesArray[30];
out vec4 frag_colour;
void main() {
    vec4 layer = texture(u_texture, v_texcoord);
    vec2 p = v_world / 1000.0;
    float size = max(min(iResolution.x, iResolution.y), 0.001);
    float glow = 0.0;
    int n = clamp(arrayElements, 0, 10);
    for (int i = 0; i < n; ++i) {
        vec2 c = vec2(circlesArray[i * 3], circlesArray[i * 3 + 1]);
        float age = circlesArray[i * 3 + 2];
        if (age <= 0.0) continue;
        float radius = age / 8.0 * size * 0.6;
        float width = size * 0.035;
        float d = abs(distance(p, c) - radius);
        float ring = 1.0 - smoothstep(0.0, width, d);
        glow = max(glow, ring * (1.0 - age / 8.0));
    }
    frag_colour = vec4(layer.rgb, layer.a * glow) * v_colour;
}
)";

// Only the part of the picture inside a circular sector about the frame's centre: from
// u_fAngStart over u_fSectorSize (radians, counter-clockwise on screen), clockwise when
// u_bClockwise is set; u_ratio (width / height) keeps the sector round. u_uv is the frame's
// rectangle on its page.
constexpr std::string_view circle_sector_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_fAngStart;
uniform float u_fSectorSize;
uniform int u_bClockwise;
uniform float u_ratio;
uniform vec4 u_uv;
out vec4 frag_colour;
const float TAU = 6.28318530718;
void main() {
    vec4 c = texture(u_texture, v_texcoord) * v_colour;
    vec2 span = max(u_uv.zw - u_uv.xy, vec2(1e-6));
    vec2 p = (v_texcoord - u_uv.xy) / span - 0.5;
    p.x *= u_ratio;
    float a = atan(-p.y, p.x);
    float d = u_bClockwise != 0 ? mod(u_fAngStart - a, TAU) : mod(a - u_fAngStart, TAU);
    if (u_fSectorSize < TAU && d > u_fSectorSize) discard;
    frag_colour = c;
}
)";

// Diagonal stripes sliding across the picture, mixed over it by mixCoef; the picture's own
// alpha is kept, so the stripes show only where it is.
constexpr std::string_view diagonal_stripe_move_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float timer;
uniform float sizeLine;
uniform float mixCoef;
out vec4 frag_colour;
void main() {
    vec4 c = texture(u_texture, v_texcoord) * v_colour;
    float w = max(sizeLine, 1.0);
    float s = mod(gl_FragCoord.x + gl_FragCoord.y + timer / 30.0 * 2.0 * w, 2.0 * w);
    float stripe = step(w, s);
    frag_colour = vec4(mix(c.rgb, vec3(1.0), stripe * clamp(mixCoef, 0.0, 1.0)), c.a);
}
)";

// The bolt texture's glow in the bolt's own colour; the vertex colour carries nothing.
constexpr std::string_view lightning_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec4 uniColor;
out vec4 frag_colour;
void main() {
    vec4 t = texture(u_texture, v_texcoord);
    // The white core stays white; the glow around it takes the colour.
    vec3 c = mix(uniColor.rgb, vec3(1.0), t.r * t.a * t.a);
    frag_colour = vec4(c, t.a * uniColor.a) * v_colour;
}
)";

struct Source {
    std::string_view name, fragment;
    int world_unit;  // room pixels per unit of v_world; 0: the fragment does not read it
};
constexpr Source sources[] = {
    {"shd_sheld_impulse", sheld_impulse_fs, 1},  // the ripples are placed where the hits were
    {"shd_circle_sector", circle_sector_fs, 0},
    {"shd_diagonal_stripe_move", diagonal_stripe_move_fs, 0},
    {"shd_lightning", lightning_fs, 0},
};

const Source* find(std::string_view name) {
    for (const Source& s : sources)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

std::string_view race_shader_fragment(std::string_view name) {
    const Source* s = find(name);
    return s ? s->fragment : std::string_view{};
}

int race_shader(rt::Renderer& r, std::string_view name) {
    const Source* s = find(name);
    if (!s) return -1;
    const int found = r.shader_find(name);
    if (found >= 0) return found;
    return r.shader_create(name, s->fragment, s->world_unit > 0 ? rt::vertex_shader_source(s->world_unit) : std::string());
}

bool circle_sector_begin(rt::Renderer& r, int sprite, double frame, double start_degrees, double size_degrees,
                         bool clockwise) {
    const int sh = race_shader(r, "shd_circle_sector");
    if (sh < 0) return false;
    r.shader_set(sh);
    const float start = static_cast<float>(start_degrees * M_PI / 180), size = static_cast<float>(size_degrees * M_PI / 180);
    r.shader_set_float(r.shader_uniform(sh, "u_fAngStart"), std::span<const float>(&start, 1));
    r.shader_set_float(r.shader_uniform(sh, "u_fSectorSize"), std::span<const float>(&size, 1));
    const int cw = clockwise ? 1 : 0;
    r.shader_set_int(r.shader_uniform(sh, "u_bClockwise"), std::span<const int>(&cw, 1));
    float ratio = 1;
    if (const rt::Sprite* s = r.sprites().get(sprite); s && s->height > 0)
        ratio = static_cast<float>(s->width) / static_cast<float>(s->height);
    r.shader_set_float(r.shader_uniform(sh, "u_ratio"), std::span<const float>(&ratio, 1));
    const rt::TextureRect tr = r.sprites().texture_rect(sprite, frame);
    const float uv[4] = {float(tr.u0), float(tr.v0), float(tr.u1), float(tr.v1)};
    r.shader_set_float(r.shader_uniform(sh, "u_uv"), std::span<const float>(uv, 4));
    return true;
}
