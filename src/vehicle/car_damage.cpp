/*
 * Lowers and raises the truck's health fraction in game_globals, and queues each loss in
 * truck_state as a floating number, merging hits that follow closely.
 */
#include "vehicle/car_damage.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Width of one damage glyph; the drawer steps 48 pixels a glyph, which the sprite matches.
double glyph_width(rt::Game& game) {
    if (rt::Renderer* r = renderer_of(game)) {
        const int s = r->sprites().lookup("spr_numbers_dammage");
        if (const rt::Sprite* sp = r->sprites().get(s)) return sp->width;
    }
    return 48;
}

}  // namespace

void set_damage_car(rt::Game& game, double amount) {
    game_globals& g = globals_of(game);
    if (g.sheild_activate > 0.5 || g.god_mode > 0.5) return;
    if (!std::isfinite(amount)) amount = 0;
    // The loss is capped at the health that is left. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    amount = std::clamp(amount, 0.0, std::max(0.0, g.health_precent));
    g.health_precent -= amount;

    const long points = std::lround(amount * g.numeric_health_value);
    const int digits = static_cast<int>(std::to_string(std::labs(points)).size());
    // Half the width of the digits plus one more glyph, to the left: 100 points at 48 px a glyph
    // gives -48 * 4 / 2 = -96.
    const double shift = -glyph_width(game) * (digits + 1) / 2;

    auto& list = truck_state_of(game).car_destroy_precent_list;
    // While the newest number's last field is below 1, a further hit is added to it and that field
    // starts again from 0. The number keeps its place and its shift.
    if (!list.empty() && list.back()[5] < 1) {
        list.back()[5] = 0;
        list.back()[1] += amount;
        return;
    }
    rt::Random& rnd = game.random();
    list.push_back({0, amount, static_cast<double>(rnd.integer(-50, 50)),
                    static_cast<double>(rnd.integer(-130, -100)), shift, 0});
}

void added_health_car(rt::Game& game, double amount) {
    game_globals& g = globals_of(game);
    if (!std::isfinite(amount)) return;
    amount = std::clamp(amount, 0.0, 1.0);
    g.health_precent = std::clamp(g.health_precent + amount, 0.0, 1.0);
}
