/*
 * Holds the fragment sources of the screen shaders in a table and creates each one in the renderer
 * the first time it is asked for by name. On top of that it draws a sprite in grey and an animated
 * waiting mark; both do nothing without a renderer.
 */
#include "screens/screen_shaders.h"

#include "core/gfx_bridge.h"
#include "runtime/kernel/game.h"

#include <cmath>

namespace {

// Grey by luminance; dopBlack_coef above 0 darkens it.
constexpr std::string_view black_and_white_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float dopBlack_coef;
out vec4 frag_colour;
void main() {
    vec4 c = texture(u_texture, v_texcoord) * v_colour;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114)) / (1.0 + 0.25 * max(dopBlack_coef, 0.0));
    frag_colour = vec4(vec3(grey), c.a);
}
)";

// A veil over the view: black at alpha_draw everywhere but a soft circle about shift_uv
// (fractions of the view); radius is a fraction of the view's height. The texture
// coordinate carries the position in the view.
constexpr std::string_view emphasizing_circle_fs = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform vec2 iResolution;
uniform vec2 shift_uv;
uniform float radius;
uniform float alpha_draw;
out vec4 frag_colour;
void main() {
    float aspect = iResolution.x / max(iResolution.y, 1.0);
    vec2 d = (v_texcoord - shift_uv) * vec2(aspect, 1.0);
    float r = max(radius, 0.0);
    float dark = smoothstep(r, r * 1.18 + 0.005, length(d)) * clamp(alpha_draw, 0.0, 1.0);
    frag_colour = vec4(0.0, 0.0, 0.0, dark * v_colour.a);
}
)";

struct Source {
    std::string_view name, fragment;
};
// The name serves both as the key of this table and as the name the renderer finds the shader
// under.
constexpr Source sources[] = {
    {"shd_black_and_white", black_and_white_fs},
    {"shd_emphasizing_circle", emphasizing_circle_fs},
};

}  // namespace

std::string_view screen_shader_fragment(std::string_view name) {
    for (const Source& s : sources)
        if (s.name == name) return s.fragment;
    return {};
}

// Gives -1 for a name that is not in the table, so callers test for a negative result before
// setting the shader.
int screen_shader(rt::Renderer& r, std::string_view name) {
    const int found = r.shader_find(name);
    if (found >= 0) return found;
    const std::string_view fs = screen_shader_fragment(name);
    return fs.empty() ? -1 : r.shader_create(name, fs);
}

// Without the shader the sprite is still drawn, in its own colours. A dark of 0 gives plain grey;
// 4 divides the grey by 1 + 0.25 * 4, halving it.
void draw_black_and_white(rt::Game& game, const rt::SpriteDraw& d, double dark) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return;
    const int sh = screen_shader(*r, "shd_black_and_white");
    if (sh >= 0) {
        r->shader_set(sh);
        const float k = static_cast<float>(dark);
        r->shader_set_float(r->shader_uniform(sh, "dopBlack_coef"), std::span<const float>(&k, 1));
    }
    r->draw_sprite(d);
    // Later draws would otherwise go through the grey shader too.
    if (sh >= 0) r->shader_reset();
}

void draw_waiting_mark(rt::Game& game, double x, double y, bool network) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return;
    const double ms = game.clock().now_ms();
    // The dots jump 36 degrees every 90 ms, a full turn in 900 ms. The other sprite stays still
    // and pulses in alpha between 0.3 and 0.7, about every 1257 ms.
    if (network)
        r->draw_sprite({sprite_named(game, "spr_loading_dots"), 0, x, y, 0.5, 0.5, -36 * std::round(ms / 90)});
    else
        r->draw_sprite({sprite_named(game, "spr_network_not_exists"), 0, x, y, 0.65, 0.65, 0, 0xFFFFFF,
                        0.3 + 0.4 * std::fabs(std::sin(ms / 400))});
}
