/*
 * Holds three helpers that keep no state of their own: they act on the game's globals, on the
 * world around a point, or on a trace list owned by the caller. A gun pushes traces into its list
 * and calls draw_bullet_traces once per drawn frame, which both shows and expires them.
 */
#include "combat/combat_effects.h"

#include "core/balance_record.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "track/blast_wave.h"
#include "track/sprite_particles.h"
#include "vehicle/camera_controller.h"
#include "vehicle/race_audio.h"

#include <string>

void air_explosion(rt::Game& game, double x, double y, double scale, double speed, double blast_radius) {
    spawn_sprite_particle(game, x, y, explosion_skeleton, effect_depth, {.scale = scale, .speed = speed});
    if (blast_radius > 0) create_blast_wave(game, x, y, blast_radius);
    screen_shake(game, 2);
    race::play_effect(game, "snd_air_explosion");
}

void pay_kill(rt::Game& game, std::string_view icon, std::string_view kind) {
    game_globals& g = globals_of(game);
    const car_upgrade_config& cfg = g.struct_car_upgrade_config;
    const double price = kind == "robot" ? robot_price(cfg, g.level_selected) : drone_price(cfg, g.level_selected);
    // The two lists are parallel: entry k of the costs belongs to icon k, so they must grow
    // together.
    g.list_destroyed_object.as_list().emplace_back(std::string(icon));
    g.list_destroyed_object_cost.as_list().emplace_back(price);
}

void draw_bullet_traces(rt::Game& game, std::vector<bullet_trace>& traces) {
    rt::Renderer* r = renderer_of(game);
    const int track = r ? sprite_named(game, "spr_machinegun_track") : -1;
    // Walks backward so that erasing entry k does not shift those still to be visited.
    for (std::size_t k = traces.size(); k-- > 0;) {
        bullet_trace& t = traces[k];
        // Thickness and opacity both follow p: life 5 gives p = 1 and alpha 0.6, life 1 gives 0.2
        // and 0.12. At life 0 the trace is erased, so a start of 5 shows for five frames.
        const double p = t.life / 5;
        if (r) {
            rt::SpriteDraw d;
            d.sprite = track;
            d.x = t.x;
            d.y = t.y;
            d.xscale = t.length / 40;
            d.yscale = 0.5 * p;
            d.angle = t.direction;
            d.alpha = 0.6 * p;
            r->draw_sprite(d);
        }
        if (p <= 0) traces.erase(traces.begin() + static_cast<std::ptrdiff_t>(k));
        else t.life -= 1;
    }
}
