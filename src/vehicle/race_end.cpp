/*
 * Takes the truck from the last stretch of a race to its end screen, by one of two paths. On a
 * win, race_finish_approach sets start_move_to_finish_garage once, race_finish_run then drives the
 * truck in on each step, sets finish_shelter, raises alpha_end_screen and calls finish, which
 * rates the race and stores the stars. On a loss, race_end_gui calls loss. The stages are kept in
 * fields of the truck and in show_end_screen, and these also stop a stage from running twice.
 */
#include "vehicle/race_end.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mt_pool.h"
#include "core/sound_manager.h"
#include "core/tween_manager.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/physics/physics.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_UI.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"
#include "vehicle/rider_run.h"
#include "vehicle/truck_race.h"
#include "vehicle/truck_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* leaving_enemies[] = {"drone", "drone_black", "electric_drone", "helicopter_boss",
                                           "helicopter_boss_with_lasers"};

void erase_all(rt::Game& G, const char* kind) {
    race::each_of(G, kind, [](rt::Instance& e) {
        e.set("erase", 1);
        e.destroy();
    });
}

rt::Instance* end_screen(rt::Game& G) {
    const game_globals& g = globals_of(G);
    rt::Instance* e = G.create_by_name("end_game_background", g.view_width / 2, g.view_height / 2, -15000);
    if (!e) G.log().once("race:no_end_screen", rt::Log::Level::error, "race end: no class end_game_background");
    return e;
}

void finish(truckRace_& t) {
    rt::Game& G = t.game();
    game_globals& g = globals_of(G);
    truck_state_of(G).show_end_screen = 1;
    const double share =
        race_destroyed_share(static_cast<double>(g.list_destroyed_object.size()), g.obstacles_counter);
    const std::size_t level = static_cast<std::size_t>(std::max(0.0, g.level_selected - 1));
    double prize = level < g.list_levels_cost.size() ? g.list_levels_cost[level] : 0;
    const bool rescue = G.globals().num("now_collect_charachers") > 0.5;
    const double placed = G.globals().num("charachers_nember"), rescued = G.globals().num("charachers_collected");
    if (rescue && placed > 0 && placed < 3)
        G.log().warning("level " + rt::Value::number_text(g.level_selected) + " places " +
                        rt::Value::number_text(placed) + " citizens to rescue; at least three are needed");
    const int stars = race_stars(share, rescue, placed, rescued);
    rt::Value& best = g.gameProgress["menu_levels_stars"];
    if (!best.is_list()) best = rt::Value::list();
    // A race entered without the map (a restart, a developer shortcut) may find the list short.
    while (best.size() <= level) best.as_list().emplace_back(-1);
    {
        // The prize is settled before the stars are written, or a first finish would find its own
        // result and pay nothing. -1 means no result yet. With 2 stored and 3 earned the prize is
        // 0 and the entry becomes 3; with 3 stored and 1 earned it stays 3.
        rt::Value& entry = best.as_list()[level];
        if (entry.num(-1) != -1) prize = 0;
        if (entry.num(-1) < stars) entry = stars;
    }
    if (rt::Instance* e = end_screen(G)) {
        e->set("level_money", prize);
        e->set("stars_draw", stars);
        if (rescue && stars == -1) e->set("fail_reason", "charachers_not_collected");
        e->set("destroyed_obstacles_normalized", share);
    }
    erase_all(G, "drone");
    erase_all(G, "electric_drone");
    race::each_of(G, "helicopter_boss_with_lasers", [](rt::Instance& e) { e.destroy(); });
    race::each_of(G, "helicopter_boss", [](rt::Instance& e) { e.destroy(); });
}

void loss(truckRace_& t) {
    rt::Game& G = t.game();
    game_globals& g = globals_of(G);
    release_all_devices(G);
    for (const char* kind : leaving_enemies)
        race::each_of(G, kind, [](rt::Instance& e) { e.set("now_destroying_state", 1); });
    t.alpha_end_screen = 0.01;
    truck_state_of(G).show_end_screen = 1;
    sm(G).play("snd_race_lost", true, sound_effects, false, false, 0, 2);
    race::stop_voice(G, t.engine_sound);
    race::stop_voice(G, t.broken_engine_sound);
    // A wreck sends a rider_run out from the seat and makes no end screen here; a time-out stops
    // the physics and shows the end screen at once.
    if (g.car_destroy > 0.5) {
        t.draw_rider = 0;
        t.release_parts();
        if (rt::Instance* hud = G.first<car_destroying_indicator>())
            create_tween(*hud, "scale_timer", 0, 0.4);
        G.create<rider_run>(t.x + t.pos_rider[0], t.y + t.pos_rider[1], t.depth - 50);
    } else {
        stop_physics(G);
        if (rt::Instance* e = end_screen(G)) e->set("fail_reason", "time");
        race::show_robot(G, "additional_voice", "time_end");
    }
}

}  // namespace

double race_destroyed_share(double destroyed, double obstacles) { return obstacles > 0 ? destroyed / obstacles : 1; }

// The bounds are strict: a share of exactly 0.85 gives 2 stars. A rescue never gives 1. The table
// is indexed by placed - 3, so its rows must run from 3 up without gaps, and the test for fewer
// than 3 keeps the index from going negative. With 6 placed, 5 rescued give 2 stars and 3 give -1;
// 10 placed use the row for 8.
int race_stars(double share, bool rescue, double placed, double rescued) {
    if (!rescue) return share > 0.85 ? 3 : share > 0.65 ? 2 : 1;
    if (placed < 3) return -1;
    struct row {
        double placed, three, two;
    };
    static constexpr row table[] = {{3, 3, 2}, {4, 4, 3}, {5, 5, 4}, {6, 6, 4}, {7, 7, 5}, {8, 8, 6}};
    const row& r = table[static_cast<std::size_t>(std::min(placed, 8.0) - 3)];
    return rescued >= r.three ? 3 : rescued >= r.two ? 2 : -1;
}

void race_finish_approach(truckRace_& t) {
    rt::Game& G = t.game();
    const game_globals& g = globals_of(G);
    const rt::Instance* shelter = t.finish_insatnce_id.get();
    if (!shelter || t.start_move_to_finish_garage > 0.5 || t.started < 0.5) return;
    const double d = shelter->x - g.car_pos_x;
    if (d >= 400) return;
    if (rt::Instance* hud = G.first<car_destroying_indicator>()) {
        rt::VoiceId tick{static_cast<std::uint32_t>(hud->get("timer_tick_sound").num(0))};
        race::stop_voice(G, tick);
        hud->set("to_scale", 0);
    }
    if (rt::PhysicsWorld* w = t.world(); w && w->has_body(t)) {
        const double vx = w->velocity(t).x;
        // The further out, the larger the cut: at 380 px a speed of 60 loses 57. The cut stops at
        // 100, and it is 0 when the truck rolls backwards or is already past the shelter.
        w->set_velocity_x(t, vx - std::clamp(vx * d / 400, 0.0, 100.0));
    }
    t.start_move_to_finish_garage = 1;
    G.each<race_UI>([](rt::Instance& b) {
        if (b.get("to_race_btn").truthy() || b.class_name().find("pause") != std::string::npos) return;
        // The lock keeps race_gas from driving, and a scale_to of 0 makes the pedal and the nitro
        // button stop taking touches.
        b.set("lock_btn", 1);
        b.set("scale_to", 0);
    });
}

void race_finish_run(truckRace_& t) {
    if (t.start_move_to_finish_garage < 0.5) return;
    rt::Game& G = t.game();
    const game_globals& g = globals_of(G);
    rt::PhysicsWorld* w = t.world();
    const double cf = g.coef_framerate;
    // The lower bound keeps a slow truck from stalling short of the shelter: with cf 1, a
    // before_speed of 3 gives 10 and one of 40 gives 15.
    if (w && w->has_body(t)) w->set_velocity_x(t, std::clamp(t.before_speed, 10 * cf, 15 * cf));
    for (const char* kind : {"electric_drone", "drone", "drone_black", "helicopter_boss_with_lasers"}) erase_all(G, kind);
    race::each_of(G, "helicopter_boss", [](rt::Instance& e) { e.destroy(); });
    if (const rt::Instance* shelter = t.finish_insatnce_id.get()) {
        double left = t.x;
        if (rt::Renderer* r = renderer_of(G))
            if (const rt::Sprite* s = r->sprites().get(t.sprite_index); s && s->bbox_right >= s->bbox_left)
                left = t.x + (s->bbox_left - s->xorigin) * t.image_xscale;
        if (w && w->has_body(t)) {
            // y grows downwards, so this takes away falling speed only: 12 becomes 0, -5 stays.
            if (left > shelter->x) w->set_velocity_y(t, std::min(w->velocity(t).y, 0.0));
            // Must come after the speed set at the top, which would otherwise keep the truck
            // rolling.
            if (t.x > shelter->x + 500) w->set_velocity_x(t, 0);
        }
        if (t.x > shelter->x + 400 && t.finish_shelter < 0.5) t.finish_shelter = 1;
    }
    if (t.finish_shelter > 0.5) {
        // The overlay darkens by 0.02 a step, so finish comes after about twenty steps;
        // show_end_screen, which finish sets first, keeps it to one call.
        if (t.alpha_end_screen > 0.4) {
            if (truck_state_of(G).show_end_screen < 0.5) finish(t);
        } else {
            t.alpha_end_screen = std::min(t.alpha_end_screen + 0.02, 1.0);
        }
    }
}

void race_end_gui(truckRace_& t) {
    rt::Game& G = t.game();
    if (t.alpha_end_screen > 0 && !race::exists(G, "end_game_background"))
        if (rt::Renderer* r = renderer_of(G)) {
            const game_globals& g = globals_of(G);
            r->draw_rectangle(0, 0, g.view_width, g.view_height, 0x000000, t.alpha_end_screen, false);
        }
    // loss sets the alpha to 0.01, so it runs once; a finish fade that has begun also rules it
    // out.
    if (globals_of(G).show_destroy_car_screen > 0.5 && t.alpha_end_screen == 0) loss(t);
}
