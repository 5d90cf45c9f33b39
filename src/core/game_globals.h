// The game-wide globals: one record per Game, attached as a service and bound by name so that
// the dump, the developer tools and tweens reach every one of them.
#pragma once

#include "core/balance_record.h"
#include "runtime/data/value.h"

#include <string>
#include <vector>

namespace rt {
class Game;
}

// Which build the game runs as: the desktop build has the developer keys and the time-stamped
// log; the phone builds show the logo and take the phone start-up path.
enum class build_profile { desktop, android, ios };

struct game_globals {
    build_profile profile = build_profile::desktop;
    bool desktop() const { return profile == build_profile::desktop; }
    bool android() const { return profile == build_profile::android; }
    bool ios() const { return profile == build_profile::ios; }
    // --dev: the developer's own desktop run.
    bool developer = false;
    // Developer keys answer only on the desktop build, and only for a developer (--dev or the
    // hidden debug mode): a player's desktop game has none of them.
    bool developer_keys_on() const;
    // Display size in pixels (the window on the desktop build).
    double display_width = 1280, display_height = 720;
    // The world surface's size over the display's (--world-scale); 0: the driver's choice.
    double world_scale = 0;
    // Android display refresh rate as the OS reports it.
    double display_refresh_rate = 60;
    // Test and developer shortcuts from the command line: the room the start-up leads to
    // (-1: the game's own choice) and the level chosen at start (0: the game's own).
    int room_override = -1;
    double level_override = 0;

    // --- set by start ------------------------------------------------------------------
    double ad = 0;
    double remote_init = 0;
    double drone_destroy_sys = -1;  // particle system handle; -1 until particles exist
    double comics_n = 0;

    // --- view and camera (setup_view, race camera) --------------------------------------
    double view_width = 0, view_height = 0, view_delta_w = 0, view_delta_h = 0;
    double cam0_x = 0, cam0_y = 0, cam0_width = 0, cam0_height = 0, cam0_right = 0,
           cam0_bottom = 0;
    double cam0_speed_x = 0, cam0_speed_y = 0;

    // --- main controller ----------------------------------------------------------------
    double coef_framerate = 1;
    double display_frequency = 60;
    double network_exists = 1;
    double bench_showed = 0;
    double blur_drawed = 0;
    double god_mode = 0;
    double track_timer_value = 165;
    double time_debug = 0;
    double show_destroy_car_screen = 0;
    double car_destroy = 1;
    double now_paused = 0;
    double level_selected = 1;
    std::vector<std::string> locals_list_support;
    std::vector<std::string> support_draw_text;
    double is_low_perfomance_device = 0;
    double gray_color_blackout = 0x969696;
    double now_restart_race = 0;
    double show_rateUs = 1;
    double room_previous = 9;
    double debug = 0;
    rt::Value list_only_pressed = rt::Value::list();
    rt::Value load_res = rt::Value::list();  // a queue of run-time sprite handles
    double player_viewed_reward = 0;
    double generated_bridge_id = 0;
    std::string local = "en";
    double coef_destroying_object = 0.9;
    double coef_destroying_car = 5;
    double price_details_coef = 1;
    double level_upgrage_coef = 2.2;
    double intermediate_level_upgrage_coef = 1.35;
    rt::Value coef_destroying_cars = rt::Value::map();
    double coef_destroying_car_add = 1;
    double coef_reply_level_decrease_damage = 1;
    double size_coef = 1;
    double car_pos_x = 0, car_pos_y = 0;
    double car_phy_speed_x = 0, car_phy_speed_y = 0, car_phy_speed = 0;
    double car_boost_value = 0;
    double race_track_length = 1;
    double health_precent = 1;
    double numeric_health_value = 100;
    double boost_pressed_counter = 0;
    double alpha_vinyetka = 0, alpha_vinyetka_to = 0;
    double sheild_activate = 0;
    double now_in_garage = 1;
    double approximate_location_road_y = 0;
    double selected_btn = 0;
    rt::Value map_parts = rt::Value::map();
    std::vector<std::string> list_car_parts_name;
    double obstacles_counter = 0;
    rt::Value list_destroyed_object = rt::Value::list();
    rt::Value list_destroyed_object_cost = rt::Value::list();
    double first_inter_timeout = 59;
    double inter_timeout = 29;
    double first_entrance_voice_played = 0;
    double voice_need_player_buy_upgrade = 0;

    // --- balance (built once by the main controller) -------------------------------------
    rt::Value price_csv_array = rt::Value::list();
    car_upgrade_config struct_car_upgrade_config;
    std::vector<double> list_levels_cost;
    double levels_exists_n = 0;
    double wheels_coef_friction = 1;

    // --- the save map ------------------------------------------------------------------
    rt::Value gameProgress = rt::Value::map();

    // --- analytics ---------------------------------------------------------------------
    double visited_room_counter = 0;
    rt::Value discovered_rooms = rt::Value::map();  // discovered_struct.data.rooms
    std::string discovered_file_name = "discovered_rooms.map";

    // Binds every global above under its game name.
    void bind(rt::Game& game);
};

// The globals of this game; attached on first use.
game_globals& globals_of(rt::Game& game);
