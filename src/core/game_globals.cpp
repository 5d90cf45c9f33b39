/*
 * Creates the record of globals on first use and makes its fields reachable by name through the
 * game's own table of globals. Plain fields are bound by address, so C++ code and access by name
 * share one storage. Fields of other C++ types go through getters that build a value at each read.
 * globals_of is the way in, and it binds the record once, just after attaching it.
 */
#include "core/game_globals.h"

#include "core/analytics.h"
#include "runtime/kernel/game.h"

#include <memory>

namespace {

// Copies the texts, so changing the returned list does not change the vector.
rt::Value text_list(const std::vector<std::string>& v) {
    rt::ValueList l;
    for (const std::string& s : v) l.emplace_back(s);
    return rt::Value(std::move(l));
}

// A value that is not a list gives an empty vector; elements that are not text are taken in their
// display form.
std::vector<std::string> texts_of(const rt::Value& v) {
    std::vector<std::string> out;
    if (const rt::ValueList* l = v.list_ptr())
        for (const rt::Value& e : *l) out.push_back(e.to_display());
    return out;
}

}  // namespace

bool game_globals::developer_keys_on() const {
    // The profile is tested first, so neither the developer flag nor the saved one has an effect
    // on a phone build. A saved flag that is not there counts as 0.
    return desktop() && (developer || gameProgress.get("debug_mode_enable").num(0) > 0.5);
}

// Stores pointers into this record, both the field addresses and the captured this, so the record
// must stay at the same address for as long as the bindings are used.
void game_globals::bind(rt::Game& game) {
    rt::Globals& G = game.globals();
// The name is taken from the field itself, so renaming a field also renames the global, odd
// spellings included. A field that is not listed below, such as room_override, cannot be reached
// by name.
#define BIND(name) G.bind(#name, &name)
    BIND(ad);
    BIND(remote_init);
    BIND(drone_destroy_sys);
    BIND(comics_n);
    BIND(view_width);
    BIND(view_height);
    BIND(view_delta_w);
    BIND(view_delta_h);
    BIND(cam0_x);
    BIND(cam0_y);
    BIND(cam0_width);
    BIND(cam0_height);
    BIND(cam0_right);
    BIND(cam0_bottom);
    BIND(cam0_speed_x);
    BIND(cam0_speed_y);
    BIND(coef_framerate);
    BIND(display_frequency);
    BIND(network_exists);
    BIND(bench_showed);
    BIND(blur_drawed);
    BIND(god_mode);
    BIND(track_timer_value);
    BIND(time_debug);
    BIND(show_destroy_car_screen);
    BIND(car_destroy);
    BIND(now_paused);
    BIND(level_selected);
    // Bound with a getter alone, as a vector of strings is not a value that can be bound by
    // address.
    G.bind_getter("locals_list_support", [this] { return text_list(locals_list_support); });
    G.bind_getter("support_draw_text", [this] { return text_list(support_draw_text); });
    BIND(is_low_perfomance_device);
    BIND(gray_color_blackout);
    BIND(now_restart_race);
    BIND(show_rateUs);
    BIND(room_previous);
    BIND(debug);
    BIND(list_only_pressed);
    BIND(load_res);
    BIND(player_viewed_reward);
    BIND(generated_bridge_id);
    BIND(local);
    BIND(coef_destroying_object);
    BIND(coef_destroying_car);
    BIND(price_details_coef);
    BIND(level_upgrage_coef);
    BIND(intermediate_level_upgrage_coef);
    BIND(coef_destroying_cars);
    BIND(coef_destroying_car_add);
    BIND(coef_reply_level_decrease_damage);
    BIND(size_coef);
    BIND(car_pos_x);
    BIND(car_pos_y);
    BIND(car_phy_speed_x);
    BIND(car_phy_speed_y);
    BIND(car_phy_speed);
    BIND(car_boost_value);
    BIND(race_track_length);
    BIND(health_precent);
    BIND(numeric_health_value);
    BIND(boost_pressed_counter);
    BIND(alpha_vinyetka);
    BIND(alpha_vinyetka_to);
    BIND(sheild_activate);
    BIND(now_in_garage);
    BIND(approximate_location_road_y);
    BIND(selected_btn);
    BIND(map_parts);
    // This list also has a setter, which replaces the whole vector; assigning something other than
    // a list empties it.
    G.bind_getter(
        "list_car_parts_name", [this] { return text_list(list_car_parts_name); },
        [this](const rt::Value& v) { list_car_parts_name = texts_of(v); });
    // A fixed text stands for the format, so reading it needs no graphics.
    G.bind_getter("vertex_format", [] { return rt::Value("position2d,colour,texcoord"); });
    BIND(obstacles_counter);
    BIND(list_destroyed_object);
    BIND(list_destroyed_object_cost);
    BIND(first_inter_timeout);
    BIND(inter_timeout);
    BIND(first_entrance_voice_played);
    BIND(voice_need_player_buy_upgrade);
    BIND(price_csv_array);
    G.bind_getter("struct_car_upgrade_config", [this] { return struct_car_upgrade_config.to_value(); });
    G.bind_getter("list_levels_cost",
                  [this] { return rt::Value(rt::ValueList(list_levels_cost.begin(), list_levels_cost.end())); });
    BIND(levels_exists_n);
    // The level tables are the record's own rows.
    G.bind_getter("engine_levels", [this] { return rows_to_value(struct_car_upgrade_config.engine_levels); });
    G.bind_getter("nitro_levels", [this] { return rows_to_value(struct_car_upgrade_config.nitro_levels); });
    G.bind_getter("wheels_levels", [this] { return rows_to_value(struct_car_upgrade_config.wheels_levels); });
    G.bind_getter("body_defence_levels",
                  [this] { return rows_to_value(struct_car_upgrade_config.body_defence_levels); });
    BIND(wheels_coef_friction);
    // Reading either name gives the text "function"; nothing can be called through it.
    G.bind_getter("stop_physics", [] { return rt::Value("function"); });
    G.bind_getter("resume_physics", [] { return rt::Value("function"); });
    BIND(gameProgress);
    BIND(visited_room_counter);
    // This value is worked out from the game and not from the record alone, so the getter keeps a
    // pointer to the game.
    rt::Game* g = &game;
    G.bind_getter("discovered_struct", [g] { return discovered_struct_value(*g); });
#undef BIND
}

game_globals& globals_of(rt::Game& game) {
    if (game_globals* g = game.service<game_globals>()) return *g;
    // The record is attached first and bound afterwards, because binding needs its lasting
    // address. Later calls return above, so the names are bound only once.
    game_globals& g = game.attach(std::make_unique<game_globals>());
    g.bind(game);
    return g;
}
