/*
 * Builds jagged bolts as strips of paired vertices and draws them through a sprite's texture. For
 * each end point draw_lightning_bolts has lightning_gun lay a trunk, which may start branches in
 * lightning_support, and these may branch again. All strips gather in one bolt, which
 * draw_lightning maps onto the texture page. The random numbers come from the game's generator, so
 * building bolts advances its sequence.
 */
#include "combat/lightning.h"

#include "core/gfx_bridge.h"
#include "core/utils.h"
#include "runtime/kernel/game.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_shaders.h"
#include "runtime/device/random.h"
#include "runtime/gfx/sprites.h"

namespace {

void pair_at(std::vector<rt::Vertex>& strip, double cx, double cy, double half, double normal) {
    const float dx = static_cast<float>(lengthdir_x(half, normal)), dy = static_cast<float>(lengthdir_y(half, normal));
    const float x = static_cast<float>(cx), y = static_cast<float>(cy);
    strip.push_back({x + dx, y + dy, 0, 0.5f, 0xFFFFFFFF});
    strip.push_back({x - dx, y - dy, 1, 0.5f, 0xFFFFFFFF});
}

}  // namespace

// Each point is measured from the start, at L * i / S along d, so errors do not add up from point
// to point. The random turn shrinks from S - 1 degrees toward zero, which brings the trunk back to
// the line near its end.
lightning_bolt lightning_gun(rt::Random& rng, double x1, double y1, double x2, double y2, double w0, double w1,
                             double S, double b) {
    lightning_bolt bolt;
    const double D = point_direction(x1, y1, x2, y2), L = std::hypot(x2 - x1, y2 - y1);
    double d = D, cx = x1, cy = y1;
    std::vector<rt::Vertex> trunk;
    for (int i = 1; i <= S; ++i) {
        // A blend of both widths, tripled: 16 and 12 with S = 10 give 46.8 at i = 1 and 42 at i =
        // 5. The closing pair uses the plain end width, so the tip narrows sharply.
        const double w = 3 * (w0 * (S - i) / S + w1 * i / S);
        pair_at(trunk, cx, cy, w, d + 90);
        // Directions are never wrapped, so averaging with D stays beside it.
        d = (d + D) / 2 + rng.real(-(S - i), S - i);
        cx = x1 + lengthdir_x(L * i / S, d);
        cy = y1 + lengthdir_y(L * i / S, d);
        // With b = 2 about one segment in five branches, but none in the last stretch, where i
        // reaches S - 2.
        if (rng.real(0, 10) > 10 - b && i < S - 2) lightning_support(rng, cx, cy, d + 90, 45, bolt, w0, S / 2);
    }
    pair_at(trunk, x2, y2, w1, d + 90);
    bolt.push_back(std::move(trunk));
    return bolt;
}

void lightning_support(rt::Random& rng, double x, double y, double d, double len, lightning_bolt& bolt, double W,
                       double s) {
    // Takes off 0 or 140 degrees, so a trunk heading of 0, passed in as 90, starts the branch at
    // 90 or -50.
    d -= 140 * static_cast<double>(rng.integer(0, 1));
    std::vector<rt::Vertex> strip;
    for (int i = 1; i <= s; ++i) {
        const double wf = 1 + W - W * i / s;
        pair_at(strip, x, y, wf, d + 90);
        d += rng.real(-60, 60);
        // Steps shorten from 2 * len / s toward 2 px: a length of 45 in 5 steps starts at 18 and
        // ends at 5.2.
        const double step = 2 * len / s + (i - 1) * (2 - 2 * len / s) / s;
        x += lengthdir_x(step, d);
        y += lengthdir_y(step, d);
        // Recursion ends because each sub-branch gets fewer steps and a width that must still
        // exceed 4.
        if (rng.real(0, 10) > 9 && wf > 4)
            lightning_support(rng, x, y, d + rng.real(50, 80), rng.real(len / (2 * i), len / i), bolt, wf, s - i);
    }
    bolt.push_back(std::move(strip));
}

void draw_lightning(rt::Renderer& r, const lightning_bolt& bolt, int sprite, double frame) {
    const rt::TextureRect tr = r.sprites().texture_rect(sprite, frame);
    const int texture = r.sprite_texture(sprite, frame);
    std::vector<rt::Vertex> mapped;
    for (const auto& strip : bolt) {
        if (strip.size() < 3) continue;
        // Mapping works on a copy, so the bolt keeps its 0 to 1 coordinates.
        mapped.assign(strip.begin(), strip.end());
        for (rt::Vertex& v : mapped) {
            v.u = static_cast<float>(tr.u0 + (tr.u1 - tr.u0) * v.u);
            v.v = static_cast<float>(tr.v0 + (tr.v1 - tr.v0) * v.v);
        }
        r.draw_vertices(rt::Primitive::triangle_strip, mapped, texture);
    }
}

void draw_lightning_bolts(rt::Game& G, double sx, double sy, const std::vector<std::array<double, 2>>& ends,
                          const std::array<double, 3>& rgb, const char* sound,
                          const std::function<void(double ex, double ey)>& each) {
    // With no end points the sound is skipped too.
    if (ends.empty()) return;
    rt::Renderer* r = renderer_of(G);
    const int shader = r ? race_shader(*r, "shd_lightning") : -1;
    if (r && shader >= 0) r->shader_set(shader);
    const int uni = r && shader >= 0 ? r->shader_uniform(shader, "uniColor") : -1;
    const int texture = sprite_named(G, "spr_lightning_bolt");
    for (const auto& end : ends) {
        if (r && uni >= 0) {
            const float c[4] = {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]),
                                static_cast<float>(G.random().real(0.5, 0.7))};
            r->shader_set_float(uni, c);
        }
        const lightning_bolt bolt = lightning_gun(G.random(), sx, sy, end[0], end[1], 16, 12, G.random().real(10, 20), 2);
        if (each) each(end[0], end[1]);
        if (r) draw_lightning(*r, bolt, texture, 0);
    }
    race::play_effect(G, sound);
    if (r && shader >= 0) r->shader_reset();
}
