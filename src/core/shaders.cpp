#include "core/shaders.h"

#include "runtime/gfx/renderer.h"
#include "runtime/gfx/shader_sources.h"

namespace {

struct Source {
    std::string_view name;
    std::string_view fragment;
};

// Around the opaque pixels of the input, a line of u_thickness texels in u_line_color. The
// input itself comes through tinted by the vertex colour, so vertex alpha 0 leaves the ring
// alone. Roundness 1 makes round corners (a disc of samples), 0 square ones; a neighbour counts
// as opaque above u_tolerance.
constexpr std::string_view outline_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec4 u_line_color;
uniform vec2 u_pixel_size;
uniform float u_thickness;
uniform float u_roundness;
uniform float u_tolerance;
uniform vec4 u_uv;
out vec4 frag_colour;

float alpha_at(vec2 uv) {
    if (uv.x < u_uv.x || uv.y < u_uv.y || uv.x > u_uv.z || uv.y > u_uv.w) return 0.0;
    return texture(u_texture, uv).a;
}

void main() {
    vec4 own = texture(u_texture, v_texcoord);
    int r = int(clamp(ceil(u_thickness), 0.0, 32.0));
    float near = 0.0;
    for (int j = -r; j <= r; ++j) {
        for (int i = -r; i <= r; ++i) {
            vec2 o = vec2(float(i), float(j));
            float d = mix(max(abs(o.x), abs(o.y)), length(o), clamp(u_roundness, 0.0, 1.0));
            if (d > u_thickness + 0.5) continue;
            float a = alpha_at(v_texcoord + o * u_pixel_size);
            float edge = clamp(u_thickness + 0.5 - d, 0.0, 1.0);
            near = max(near, step(u_tolerance, a - 0.0001) * a * edge);
        }
    }
    float line_a = u_line_color.a * near * (1.0 - own.a);
    vec4 body = own * v_colour;
    float a = body.a + line_a * (1.0 - body.a);
    vec3 rgb = a > 0.0 ? (body.rgb * body.a + u_line_color.rgb * line_a * (1.0 - body.a)) / a : vec3(0.0);
    frag_colour = vec4(rgb, a);
}
)";

// A box blur of (2n + 1)^2 samples, n = blur_lvl, a step of pixel_size across (and the same
// number of texels down).
constexpr std::string_view blur_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float blur_lvl;
uniform float pixel_size;
out vec4 frag_colour;
void main() {
    vec2 size = vec2(textureSize(u_texture, 0));
    vec2 stepv = vec2(pixel_size, pixel_size * size.x / size.y);
    int n = int(clamp(blur_lvl, 0.0, 16.0));
    vec4 sum = vec4(0.0);
    float count = 0.0;
    for (int j = -n; j <= n; ++j)
        for (int i = -n; i <= n; ++i) {
            vec4 c = texture(u_texture, v_texcoord + vec2(float(i), float(j)) * stepv);
            sum += vec4(c.rgb * c.a, c.a);
            count += 1.0;
        }
    sum /= count;
    vec3 rgb = sum.a > 0.0 ? sum.rgb / sum.a : vec3(0.0);
    frag_colour = vec4(rgb, sum.a) * v_colour;
}
)";

// The silhouette of the input in the vertex colour and alpha.
constexpr std::string_view remove_alpha_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 frag_colour;
void main() {
    frag_colour = vec4(v_colour.rgb, v_colour.a * texture(u_texture, v_texcoord).a);
}
)";

// The input tinted by the vertex colour (the body of an outlined sprite; decals, which draw
// with alpha writes off, so the destination's alpha stays).
constexpr std::string_view tint_fs = rt::default_fragment_shader_source;

// A Gaussian blur: size_radius = (surface width, surface height, radius in texels).
constexpr std::string_view blur_gaussian_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec3 size_radius;
out vec4 frag_colour;
void main() {
    vec2 texel = 1.0 / max(size_radius.xy, vec2(1.0));
    float radius = clamp(size_radius.z, 0.0, 16.0);
    int n = int(ceil(radius));
    float sigma = max(radius * 0.5, 0.001);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int j = -n; j <= n; ++j)
        for (int i = -n; i <= n; ++i) {
            float w = exp(-float(i * i + j * j) / (2.0 * sigma * sigma));
            sum += texture(u_texture, v_texcoord + vec2(float(i), float(j)) * texel) * w;
            total += w;
        }
    frag_colour = sum / total * v_colour;
}
)";

constexpr Source sources[] = {
    {"__shd_outline", outline_fs},   {"shd_blur", blur_fs},
    {"shd_remove_alpha", remove_alpha_fs}, {"shd_colf", tint_fs},
    {"shd_alpha", tint_fs},          {"shd_blur_gaussian", blur_gaussian_fs},
};

}  // namespace

std::string_view core_shader_source(std::string_view name) {
    for (const Source& s : sources)
        if (s.name == name) return s.fragment;
    return {};
}

int core_shader(rt::Renderer& r, std::string_view name) {
    const int found = r.shader_find(name);
    if (found >= 0) return found;
    const std::string_view fs = core_shader_source(name);
    return fs.empty() ? -1 : r.shader_create(name, fs);
}

int make_core_shaders(rt::Renderer& r) {
    int failed = 0;
    for (const Source& s : sources)
        if (core_shader(r, s.name) < 0) ++failed;
    return failed;
}
