// The race room's overlays, drawn by its controller: the damage flash and the pause backdrop
// in the GUI begin phase, the coin counter and the damage numbers in the GUI phase, the physics
// outlines and the debug lines for developers.
#include "track/race_overlays.h"
#include "track/track_generation.h"

#include "core/blur_area_draw.h"
#include "core/curves.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/money_draw.h"
#include "core/view.h"
#include "runtime/anim/curve.h"
#include "runtime/gfx/fonts.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/shader_sources.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/debug_draw.h"
#include "runtime/physics/physics.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Both shares are the part of the remaining gap closed per frame at a framerate coefficient of 1.
constexpr double flash_share = 0.6;
constexpr double money_share = 0.3;
constexpr double number_step = 0.016;  // per drawn frame, unscaled
constexpr double glyph_step = 48;

// The flash's picture is white with its strength in its alpha; the shader softens the inner
// edge so that the middle of the screen stays clear, and tints it.
const char* const vignette_fragment = R"(#version 330 core
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 frag_colour;
void main() {
    float a = texture(u_texture, v_texcoord).a;
    frag_colour = vec4(v_colour.rgb, a * a * (3.0 - 2.0 * a) * v_colour.a);
}
)";

// Looks the shader up by name first, so one already created is reused. On a negative result the
// caller draws the picture without a shader.
int vignette_shader_of(rt::Renderer& r) {
    const int found = r.shader_find(vignette_shader);
    return found >= 0 ? found : r.shader_create(vignette_shader, vignette_fragment);
}

rt::Value save_get(rt::Game& game, std::string_view key) { return globals_of(game).gameProgress.get(key); }

}  // namespace

// Returns an index into damage_number_colours, not a colour. The fraction is compared as a
// percentage and each limit belongs to the band above it: 0.025 is 2.5 % and gives 2, while 5 %
// and more gives 4.
int damage_number_colour(double amount) {
    const double d = amount * 100;
    return d < 1 ? 0 : d < 2 ? 1 : d < 3 ? 2 : d < 5 ? 3 : 4;
}

std::string damage_number_text(double amount) {
    return rt::Value::number_text(std::round(amount * 1000));
}

// The factor for heavy hits grows from 1 and stops at 1.8, reached at a fraction of 0.048. A loss
// of 0.03 at k = 1 gives (1 + 3 / 6) * 0.6 = 0.9.
double damage_number_scale(double amount, double k) {
    return k * std::clamp(1 + amount * 100 / 6, 1.0, 1.8) * 0.6;
}

void vignette_step(rt::Game& game) {
    game_globals& g = globals_of(game);
    // With a target of 1 and a coefficient of 1 the strength goes 0, 0.6, 0.84, 0.936, 0.9744. The
    // fourth step leaves a gap under 0.05, so the target drops to 0 and the same easing then fades
    // the flash out.
    g.alpha_vinyetka += (g.alpha_vinyetka_to - g.alpha_vinyetka) * flash_share * g.coef_framerate;
    if (g.alpha_vinyetka_to != 0 && std::fabs(g.alpha_vinyetka_to - g.alpha_vinyetka) < 0.05) g.alpha_vinyetka_to = 0;
}

void track_generation::init_overlays() {
    rt::Game& G = game();
    const rt::CurveLibrary& lib = curves_of(G);
    // Channel 0 of the curve gives the size and the rise, channel 1 the alpha.
    const int curve = lib.index_of("ac_show_precent");
    if (curve < 0) G.log().once("curve:ac_show_precent", rt::Log::Level::error, "race room: no curve ac_show_precent");
    curve_show_precent = curve_show_precent_alpha = curve;
    rt::ValueList colours;
    for (int c : damage_number_colours) colours.emplace_back(c);
    array_colors = rt::Value(std::move(colours));
}

void track_generation::on_gui_draw_begin() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // Stepped before the renderer is looked at, so the flash also runs its course when nothing can
    // be drawn.
    vignette_step(G);
    rt::Renderer* r = renderer_of(G);
    if (r && g.alpha_vinyetka > 0.05) {
        rt::SpriteStretchDraw d;
        d.sprite = r->sprites().lookup("spr_vinyetka");
        d.width = g.view_width;
        d.height = g.view_height;
        d.colour = 0x0000FF;  // red
        d.alpha = g.alpha_vinyetka * 0.5;
        const int sh = vignette_shader_of(*r);
        if (sh >= 0) r->shader_set(sh);
        r->draw_sprite_stretched(d);
        if (sh >= 0) r->shader_reset();
    }
    // The backdrop is drawn by whoever asks first in a frame; the others find it there.
    if (draw_pause_menu_spr > 0.5 && g.blur_drawed == 0) draw_dimmed_backdrop(G);
}

void track_generation::on_gui_draw() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (draw_pause_menu_spr < 0.5 && G.globals().num("show_end_screen") < 0.5) {
        const double money = save_get(G, "money").num(0);
        // At a coefficient of 1, a jump from 100 to 200 coins shows as 130, then 151, then 165.7.
        prew_value_money += (money - prew_value_money) * money_share * g.coef_framerate;
        // The ease never quite arrives, and the counter rounds up: a count down would stop one
        // coin short.
        if (std::fabs(money - prew_value_money) < 0.001) prew_value_money = money;
        draw_money(G, pos_draw_money_x, pos_draw_money_y, prew_value_money, scale_draw_money);
    }
    draw_damage_numbers();
}

// Ages and draws the entries of the list kept in the truck state, placed around the car's position
// on the GUI. In an entry, 0 is the progress along the curve, 1 the lost fraction, 2 and 3 the
// offset from the car, 4 a sideways offset that scales with the number, and 5 the hold time.
// Entries age without a renderer too.
void track_generation::draw_damage_numbers() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    auto& list = truck_state_of(G).car_destroy_precent_list;
    if (list.empty()) return;
    rt::Renderer* r = renderer_of(G);
    const rt::AnimCurve* curve = curves_of(G).get(static_cast<int>(curve_show_precent));
    const int glyphs = r ? r->sprites().lookup("spr_numbers_dammage") : -1;
    const auto gui = standard_coords_to_GUI(G, g.car_pos_x, g.car_pos_y);
    // Runs from the back because erase shifts only the entries after i, which have been handled
    // already.
    for (std::size_t i = list.size(); i-- > 0;) {
        damage_number& d = list[i];
        double& p = d[0];
        const double a = d[1];
        double& hold = d[5];
        if (p >= 1) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const std::string text = damage_number_text(a);
        // A loss that rounds to 0 thousandths is marked finished here and erased on the next
        // frame, without having been drawn.
        if (text == "0") {
            hold = p = 1;
            continue;
        }
        const double k = curve ? curve->evaluate(0, p) : 1;
        const double alpha = curve ? curve->evaluate(1, p) : 1;
        const int colour = damage_number_colours[damage_number_colour(a)];
        const double scale = damage_number_scale(a, k);
        const double x0 = gui[0] + d[2] + d[4] * scale, y0 = gui[1] + d[3] * k;
        if (r) {
            rt::SpriteDraw s;
            s.sprite = glyphs;
            s.xscale = s.yscale = scale;
            s.colour = colour;
            s.alpha = alpha;
            s.y = y0;
            // Frame 11 leads the number at x0. The digits follow from one glyph step on, and each
            // character's distance from '0' is its frame, so the text must hold digits only.
            s.frame = 11;
            s.x = x0;
            r->draw_sprite(s);
            for (std::size_t j = 1; j <= text.size(); ++j) {
                s.frame = text[j - 1] - '0';
                s.x = x0 + glyph_step * static_cast<double>(j) * scale;
                r->draw_sprite(s);
            }
        }
        hold = std::min(hold + number_step, 1.0);
        // Progress waits at 0.6 until hold reaches 1. Starting from 0, hold takes 63 frames of
        // 0.016, and the last stretch from 0.6 to 1 takes about 25.
        p = std::min(p + number_step, hold < 1 ? 0.6 : 1.0);
    }
}

// Moves the counter a fifth of the remaining way to (42, 35) at scale 0.5, whatever the framerate,
// and returns true while one of the three is still off by more than its tolerance. It has to be
// called again until it returns false, and it does not snap to the goal then.
bool track_generation::glide_money_counter() {
    pos_draw_money_x += (42 - pos_draw_money_x) * 0.2;
    pos_draw_money_y += (35 - pos_draw_money_y) * 0.2;
    scale_draw_money += (0.5 - scale_draw_money) * 0.2;
    return std::fabs(42 - pos_draw_money_x) > 0.2 || std::fabs(35 - pos_draw_money_y) > 0.2 ||
           std::fabs(0.5 - scale_draw_money) > 0.02;
}

void track_generation::on_draw_end() {
    rt::Game& G = game();
    if (globals_of(G).debug < 0.5) return;
    rt::Renderer* r = renderer_of(G);
    const rt::PhysicsWorld* w = rt::physics_world(G);
    if (!r || !w) return;
    G.each<rt::Instance>([&](rt::Instance& i) { rt::physics_debug_draw(*r, *w, i, 0xFFFFFF); });
}

void track_generation::on_gui_draw_end() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Renderer* r = renderer_of(G);
    if (!r) return;
    if (g.desktop() && save_get(G, "debug_timer_enable").truthy()) {
        rt::TextDraw t;
        t.font = r->fonts().find("font_3");
        t.text = "DEBUG TIMER ENABLE!";
        t.x = 10;
        t.y = g.view_height - 30;
        t.valign = rt::VAlign::middle;
        r->draw_text(t);
    }
    if (save_get(G, "debug_mode_enable").truthy()) draw_debug_lines();
}

// Uses the renderer unchecked; on_gui_draw_end tests it before calling.
void track_generation::draw_debug_lines() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    rt::Renderer* r = renderer_of(G);
    const double left = g.view_width / 2, right = left + 620;
    r->draw_rectangle(left, 0, right, g.view_height, 0x000000, 0.3, false);
    const auto& lines = truck_state_of(G).debug_list_draw;
    rt::TextDraw t;
    t.font = r->fonts().find("fnt_debug");
    t.x = left + 20;
    t.valign = rt::VAlign::middle;
    double row = 0;
    // Walks from the last line back, so the end of the list shows on top, and stops below the
    // view: a height of 720 gives 25 rows, 0 to 24.
    for (auto it = lines.rbegin(); it != lines.rend() && 30 * row <= g.view_height; ++it, ++row) {
        r->draw_rectangle(left, 30 * row, right, 30 * row + 30, 0x000000, 0.3, false);
        t.text = *it;
        t.y = 30 * row + 15;
        r->draw_text(t);
    }
}
