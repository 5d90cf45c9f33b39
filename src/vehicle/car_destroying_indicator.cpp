/*
 * Runs the race HUD from timers and the step. Timer 0 averages the health of the truck's regions
 * and looks for a wreck every 15 frames, timer 1 takes a second off the race clock, and timers 3
 * and 4 lay out the level number and start its flight. The step eases the scale, follows window
 * changes, controls the ticking sound and repaints the panel when its values differ. A wreck or a
 * spent clock leads to an offer or to show_destroy_car_screen, and car_destroy is 0 for a
 * time-out.
 */
#include "vehicle/car_destroying_indicator.h"

#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/main_controller.h"
#include "core/mediation.h"
#include "core/sound_manager.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "track/race_shelter.h"
#include "track/track_generation.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car.h"
#include "vehicle/car_damage.h"
#include "combat/gun_parent.h"
#include "vehicle/race_audio.h"
#include "vehicle/race_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The level number's flight curve: fast at first, settling gently.
double level_flight_curve(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Cubic ease-out: half of the time already covers 1 - 0.125 = 0.875 of the way.
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

}  // namespace

void car_destroying_indicator::declare_fields(rt::Fields<car_destroying_indicator>& f) {
    f.add("scale", &car_destroying_indicator::scale);
    f.add("to_scale", &car_destroying_indicator::to_scale);
    f.add("array_draw", &car_destroying_indicator::array_draw);
    f.add("previous_redraw_health_value", &car_destroying_indicator::previous_redraw_health_value);
    f.add("scale_timer", &car_destroying_indicator::scale_timer);
    f.add("show_hint", &car_destroying_indicator::show_hint);
    f.add("alpha_hint", &car_destroying_indicator::alpha_hint);
    f.add("speed_up_alpha", &car_destroying_indicator::speed_up_alpha);
    f.add("arrow_lerped_angle", &car_destroying_indicator::arrow_lerped_angle);
    f.add("main_surface_indicators", &car_destroying_indicator::main_surface_indicators);
    f.add("progress_line_width", &car_destroying_indicator::progress_line_width);
    f.add("previous_progress", &car_destroying_indicator::previous_progress);
    f.add("scale_level", &car_destroying_indicator::scale_level);
    f.add("robot_time_show", &car_destroying_indicator::robot_time_show);
    // list_health is a plain vector and the voice below is a handle, so both need getters that
    // turn them into script values.
    rt::FieldAccessor health;
    health.name = "list_health";
    health.get = [](const rt::Instance& self) {
        const auto& h = static_cast<const car_destroying_indicator&>(self).list_health;
        return rt::Value(rt::ValueList(h.begin(), h.end()));
    };
    f.table.add(std::move(health));
    rt::FieldAccessor tick;
    tick.name = "timer_tick_sound";
    tick.get = [](const rt::Instance& self) {
        return rt::Value(static_cast<double>(static_cast<const car_destroying_indicator&>(self).timer_tick_sound.value));
    };
    f.table.add(std::move(tick));
}

void car_destroying_indicator::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    g.health_precent = 1;
    speed_up_alpha = 0.015 * g.coef_framerate;
    const rt::Value& best = g.gameProgress.get("max_distance_track");
    // Levels count from 1 and the list from 0, so level 1 reads entry 0. Below level 1 there is no
    // entry to read and the progress is 0.
    previous_progress = g.level_selected >= 1 ? best.at(static_cast<std::size_t>(g.level_selected - 1)).num(0) : 0;
    clock_x = g.view_width / 2;
    clock_y = 80;
    level_x = g.view_width / 2;
    level_y = g.view_height / 2;
    scale_level = 3;
    placed_view_width = g.view_width;
    placed_view_height = g.view_height;
    if (rt::Renderer* r = renderer_of(G)) main_surface_indicators = r->surface_create(1024, 256);
    redraw_indicator();
    // The first clock tick comes a full second after creation. Timer 0 starts early because the
    // painting just above still had no region health to show.
    set_timer(0, 3);
    set_timer(1, G.room_speed());
    set_timer(3, 1);
}

void car_destroying_indicator::on_destroy() {
    if (rt::Renderer* r = renderer_of(game())) r->surface_free(main_surface_indicators);
    main_surface_indicators = -1;
    // on_step is what otherwise stops the ticking, and it no longer runs once the HUD is gone.
    race::stop_voice(game(), timer_tick_sound);
}

void car_destroying_indicator::on_room_end() { destroy(); }

void car_destroying_indicator::on_key_press(int key) {
    // Developer test aid: K wrecks the truck at once.
    if (key == 'K' && globals_of(game()).developer_keys_on()) set_damage_car(game(), 1);
}

rt::Instance* car_destroying_indicator::gun() const { return game().first<gun_parent>(); }

void car_destroying_indicator::follow_view() {
    // The window was resized: stand where the race room places the HUD in the new view.
    const game_globals& g = globals_of(game());
    // Remembering the size handled here makes on_step call this once per change instead of every
    // frame.
    placed_view_width = g.view_width;
    placed_view_height = g.view_height;
    x = xstart = g.view_width / 2;
    y = ystart = g.view_height - 64;
    clock_x = g.view_width / 2;
    // A landed level number moves to its corner and one that has not started stays in the centre.
    // During the flight nothing is set here, because on_step works out the position from the
    // current view anyway.
    if (level_flight_pos >= 1) {
        level_x = g.view_width / 2 - 265;
    } else if (level_flight < 0.5) {
        level_x = g.view_width / 2;
        level_y = g.view_height / 2;
    }
}

// Collects the values the panel depends on, for on_step to compare with those last painted.
// Anything new that the panel shows must be added here, or a change in it will not cause a
// repaint.
std::vector<double> car_destroying_indicator::panel_values() const {
    rt::Game& G = game();
    std::vector<double> v;
    v.reserve(9 + list_health.size());
    const rt::Instance* g = gun();
    // A missing gun gives -1, so picking up, swapping or losing a gun changes the list even when
    // the ammunition numbers are equal.
    v.push_back(g ? static_cast<double>(g->id()) : -1);
    for (const char* field : {"gun_type", "current_ammo", "max_ammo", "burst_shoot_n", "all_bullets", "level_gun"})
        v.push_back(race::num(g, field, -1));
    v.push_back(race::first_num<car_>(G, &car_::seconds_nitro_available, 3));
    v.push_back(G.room_speed());  // the electro-gun's gauge counts in frames
    v.insert(v.end(), list_health.begin(), list_health.end());
    return v;
}

void car_destroying_indicator::on_timer(int n) {
    rt::Game& G = game();
    if (n == 0) {
        // Must be read before region_health, which fills the list.
        const bool first_fill = list_health.empty();
        region_health();
        if (first_fill) redraw_indicator();  // the rows arrive after creation
        wreck_check();
        const double h = globals_of(G).health_precent;
        // Small losses add up against the last painted value: from 1, a health of 0.96 does not
        // repaint here but 0.94 does. Nothing is repainted here until a region with parts has been
        // seen.
        if (region_lists_seen > 0.5 && std::fabs(h - previous_redraw_health_value) > 0.05) {
            previous_redraw_health_value = h;
            redraw_indicator();
        }
        set_timer(0, 15);
    } else if (n == 1) {
        clock_tick();
        set_timer(1, G.room_speed());
    } else if (n == 3) {
        layout_level_number();
    } else if (n == 4) {
        level_flight = 1;
    }
}

void car_destroying_indicator::region_health() {
    rt::Game& G = game();
    const rt::ValueList* rows = array_draw.list_ptr();
    const std::size_t n = rows ? rows->size() : 0;
    if (list_health.empty()) list_health.assign(n, 1);
    // The number of rows can change later; added rows start at full health until they are measured
    // below.
    list_health.resize(n, 1);
    const rt::Value regions = G.globals().get("map_info_car_parts_indicator");
    for (std::size_t i = 0; i < n; ++i) {
        // The row's fourth entry is the region's number, and its text form is the key into the
        // region map.
        const rt::Value& panels = regions.get(rt::Value::number_text((*rows)[i].at(3).num(-1)));
        const rt::ValueList* list = panels.list_ptr();
        if (!list || list->empty()) {
            // A region without parts counts as 0. Before the truck is built this holds for all
            // rows, which is why region_lists_seen is kept separately.
            list_health[i] = 0;
            continue;
        }
        region_lists_seen = 1;
        double sum = 0;
        for (const rt::Value& id : *list) {
            const rt::Instance* p = race::by_id(G, id);
            // Only a part that still exists and is still joined to the truck adds its health.
            if (p && p->get("joint").num(-1) != -1) sum += p->get("health_detail").num(0);
        }
        // Divided by the full list, so lost parts pull the average down: three parts at 0.8 and
        // one torn off give 2.4 / 4 = 0.6.
        list_health[i] = std::clamp(sum / static_cast<double>(list->size()), 0.0, 1.0);
    }
}

void car_destroying_indicator::wreck_check() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const track_generation* tg = G.first<track_generation>();
    // A standing repair offer stops the check, so the same wreck is not handled again on the next
    // round.
    if (!tg || race::exists(G, "reward_health_get_bg") || tg->zoom_in_garage > 0.5) return;
    if (g.health_precent > 0 || g.show_destroy_car_screen > 0.5) return;

    // The black drone stays: it keeps throwing while the offer is up.
    for (const char* kind : {"drone", "electric_drone"})
        race::each_of(G, kind, [&](rt::Instance& d) {
            if (race::is_class(d, "drone_black")) return;
            if (std::hypot(d.x - g.car_pos_x, d.y - g.car_pos_y) < 5000) {
                // Set before the destroy, so the drone's own destroy code can already see it.
                d.set("erase", 1);
                d.destroy();
            }
        });
    const rt::Instance* shelter = tg->finish_insatnce.get();
    // Without a finish the distance is infinite, which counts as far away in the test below.
    const double finish = shelter ? std::fabs(shelter->x - g.car_pos_x) : std::numeric_limits<double>::infinity();
    double bonus = 9999999;
    race::each_of(G, "box_bonus", [&](rt::Instance& b) {
        // Boxes more than 1000 px behind the truck are passed over; one 900 px behind still
        // counts, at a distance of 900.
        if (b.x - g.car_pos_x > -1000) bonus = std::min(bonus, std::fabs(b.x - g.car_pos_x));
    });
    // With 3 seconds or less, the finish over 15000 px away and no bonus box within 4000 px, the
    // race ends without a repair offer. With 2 seconds left and a box 3000 px ahead, the offer is
    // still made. If the extra-time offer is already up, neither happens.
    if (g.track_timer_value <= 3 && finish > 15000 && bonus > 4000) {
        g.show_destroy_car_screen = 1;
    } else if (!race::exists(G, "reward_time_get_bg")) {
        // Without the offer the race could never go on: it is lost.
        if (!G.create_by_name("reward_health_get_bg", g.view_width / 2, g.view_height / 2, -12000)) {
            G.log().once("hud:no_repair_offer", rt::Log::Level::warning,
                         "race HUD: no repair offer (reward_health_get_bg) in the game; a wreck ends the race");
            g.show_destroy_car_screen = 1;
        }
    }
    stop_physics(G);
    race::pause_all_sound(G);
}

void car_destroying_indicator::clock_tick() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // The clock stands still on the end screen, in a pause, until the camera follows the truck,
    // and once the truck is driving into the finish garage.
    if (g.show_destroy_car_screen > 0.5 || g.now_paused > 0.5) return;
    if (race::first_num<camera_controller>(G, &camera_controller::move_by_target) < 0.5) return;
    if (race::first_num<car_>(G, &car_::start_move_to_finish_garage) > 0.5) return;

    if (g.track_timer_value <= 0) {
        bool offered = false;
        // Physics and sound are stopped before the offer is created, so both must be resumed if
        // the creation fails.
        if (reward_loaded_check(G) || g.desktop()) {
            stop_physics(G);
            race::pause_all_sound(G);
            offered = G.create_by_name("reward_time_get_bg", g.view_width / 2, g.view_height / 2, -12000) != nullptr;
            if (!offered) {
                G.log().once("hud:no_time_offer", rt::Log::Level::warning,
                             "race HUD: no extra-time offer (reward_time_get_bg) in the game; the clock-out ends the race");
                resume_physics(G, true);
                race::resume_all_sound(G);
            }
        }
        if (!offered) g.show_destroy_car_screen = 1;
        // Marks the loss as a time-out. on_step sets it back to 1 as soon as time has been
        // granted.
        g.car_destroy = 0;
        return;
    }
    g.track_timer_value -= 1;
    // Compared after the second was taken off, so this is the moment the clock shows 6. The flag
    // is set even when the voice line is not played, so a clock that is refilled and passes 6
    // again stays quiet.
    if (g.track_timer_value == 6 && robot_time_show == 0) {
        const rt::Instance* shelter = G.first<race_shelter>();
        if (g.local == "ru" && shelter && std::fabs(shelter->x - g.car_pos_x) > 1500)
            race::show_robot(G, "starts_voice", "time_end");
        robot_time_show = 1;
    }
    // The check for a playing voice keeps a second tick from being started on top of the first.
    if (g.track_timer_value <= 10 && !race::voice_playing(G, timer_tick_sound))
        timer_tick_sound = race::play_effect(G, "snd_timer_tick", true);
}

void car_destroying_indicator::on_step() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // Covers a quarter of the remaining way each step: from 0 to 1 it goes 0.25, 0.4375 and so on.
    // The truck's race start sets to_scale to 1.
    scale += (to_scale - scale) * 0.25;
    if (g.view_width != placed_view_width || g.view_height != placed_view_height) follow_view();
    // Covers time being granted while the tick is playing; clock_tick only starts the sound.
    if (g.track_timer_value > 10) race::stop_voice(G, timer_tick_sound);
    // The tick grows louder as time runs out: the factor is 0.5 at 10 seconds and 1 at 0.
    if (race::voice_playing(G, timer_tick_sound))
        race::set_voice_gain(G, timer_tick_sound,
                             g.gameProgress.get("effect_gain").num(1) * (1 - 0.05 * g.track_timer_value) * scale_timer);
    // The truck is built at the Start press, long after the first painting in the garage, and
    // guns, nitro and damage change under way: follow what the panel shows.
    if (panel_values() != painted_values) redraw_indicator();
    // Time granted after the clock ran out: a later loss is a wreck again, not a time-out.
    if (g.car_destroy == 0 && g.track_timer_value > 0 && g.show_destroy_car_screen < 0.5) g.car_destroy = 1;
    if (level_flight > 0.5 && level_flight_pos < 1) {
        const double c = level_flight_curve(level_flight_pos);
        // In a view 1280 wide, x goes from 640 to 375 while the scale falls from 3 to 0.5. At a
        // coefficient of 1 the flight takes 13 steps.
        level_x = g.view_width / 2 + (g.view_width / 2 - 265 - g.view_width / 2) * c;
        level_y = g.view_height / 2 + (45 - g.view_height / 2) * c;
        scale_level = 3 - 2.5 * c;
        level_flight_pos = std::min(level_flight_pos + 0.08 * g.coef_framerate, 1.0);
        // The position was worked out before this last advance, so it is still slightly short; the
        // exact end values are set here, as the block does not run again.
        if (level_flight_pos >= 1) {
            level_x = g.view_width / 2 - 265;
            level_y = 45;
            scale_level = 0.5;
        }
    }
}

void car_destroying_indicator::layout_level_number() {
    rt::Game& G = game();
    list_draw_numbers.clear();
    const std::string digits = rt::Value::number_text(std::max(0.0, std::floor(globals_of(G).level_selected)));
    // Fallback glyph size, used when there is no renderer or no usable sprite.
    double w = 64, h = 80;
    if (rt::Renderer* r = renderer_of(G))
        if (const rt::Sprite* s = r->sprites().get(sprite_named(G, "spr_main_menu_numbers")); s && s->width > 0) {
            w = s->width;
            h = s->height;
        }
    const double n = static_cast<double>(digits.size());
    // Fits the whole number into 80 by 70 px. With 64 by 80 glyphs, "12" gets min(80 / 128, 70 /
    // 80) = 0.625.
    const double s = std::min(80 / (w * n), 70 / h);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Centres the row on 0 and moves it 5 px right: the two digits of "12" are 40 px wide each
        // and land at -15 and 25.
        const double x = -(w * s * n) / 2 + w * s * static_cast<double>(i) + w * s / 2 + 5;
        list_draw_numbers.push_back({x, 0, static_cast<double>(digits[i] - '0'), s});
    }
}

std::string car_destroying_indicator::clock_text(double seconds) {
    // Part seconds are dropped and negative times become 0, so 59.9 gives 00:59 and 125 gives
    // 02:05.
    const long t = std::max(0L, std::lround(std::floor(seconds)));
    auto two = [](std::string& out, long v) {
        if (v < 10) out += '0';
        out += std::to_string(v);
    };
    std::string out;
    two(out, t / 60);
    out += ':';
    two(out, t % 60);
    return out;
}

int car_destroying_indicator::health_colour(double health) {
    // Works on the damage, not the health. Red, green and blue run from 43, 239, 53 at full health
    // through 246, 255, 0 at half to 255, 0, 0 at none. Both branches give the same colour at 0.5,
    // so there is no jump.
    const double v = 1 - std::clamp(health, 0.0, 1.0);
    double r, gr, b;
    if (v <= 0.5) {
        const double t = v / 0.5;
        r = 43 + (246 - 43) * t;
        gr = 239 + (255 - 239) * t;
        b = 53 + (0 - 53) * t;
    } else {
        const double t = (v - 0.5) / 0.5;
        r = 246 + (255 - 246) * t;
        gr = 255 + (0 - 255) * t;
        b = 0;
    }
    // Red goes into the lowest byte and blue into the third, so a health of 0 gives 255.
    return static_cast<int>(std::lround(r)) | (static_cast<int>(std::lround(gr)) << 8) |
           (static_cast<int>(std::lround(b)) << 16);
}
