// track_generation: the race room's controller. It resets the race state, sets up the truck,
// HUD, garage, buttons and camera, loads the level pattern file, places the citizens and the
// finish shelter, and creates the level's entries inside a generation window that grows ahead
// of the camera. track_room_start.cpp holds the room's start, track_window.cpp the window.
#pragma once

#include "runtime/kernel/game.h"
#include "runtime/kernel/ref.h"

#include <functional>
#include <map>
#include <string>

class bridge_part;

class track_generation : public rt::Instance {
    RT_OBJECT(track_generation, rt::Instance)
public:
    rt::Ref<> finish_insatnce;
    double zoom_in_garage = 1;
    double start_out_zoom = 0;
    double draw_pause_menu_spr = 0;
    double min_x_camera = -200;
    rt::Value pattern_map = rt::Value::map();
    rt::Value pattern_map_array_keys = rt::Value::list();
    double pattern_map_array_keys_length = 0;
    rt::Value list_num_generated_objects = rt::Value::list();
    double generate_until_x = 4000;
    double pos_draw_money_x = 32, pos_draw_money_y = 60, scale_draw_money = 0.7;
    double prew_value_money = 0;
    double next_stage_in_coord = 0;
    rt::Value lern_road_stages_positions = rt::Value::list();
    // The button a tutorial stage stopped the world for, until the player presses it.
    rt::Ref<> tutorial_target;
    double tutorial_stage_paused = 0;
    rt::Value car_part_indicator_arr = rt::Value::list();
    // The damage numbers' five colours and the curve (by number) whose channels 0 and 1 give
    // their size and alpha.
    rt::Value array_colors = rt::Value::list();
    double curve_show_precent = -1;
    double curve_show_precent_alpha = -1;
    // The robot's two comment cycles, each shuffled once, with where each one stands.
    rt::Value simple_voice_action = rt::Value::list();
    rt::Value explosion_voice_action = rt::Value::list();
    double simple_voice_action_pos = 0, simple_voice_action_len = 0;
    double explosion_voice_action_pos = 0, explosion_voice_action_len = 0;
    // Entries of kinds the game cannot make yet, by kind: counted, each kind logged once.
    rt::Value not_created = rt::Value::map();

    static void declare_fields(rt::Fields<track_generation>& f);

    void on_create() override;
    void on_step() override;
    // The tutorial and the robot's comments.
    void on_end_step() override;
    void on_timer(int n) override;
    // The overlays: the damage flash and the pause backdrop, the coin counter and the damage
    // numbers, the developer overlays.
    void on_draw_end() override;
    void on_gui_draw_begin() override;
    void on_gui_draw() override;
    void on_gui_draw_end() override;
    // 2: the backdrop.
    void on_user_event(int n) override;
    void on_room_end() override;

    // Creates the race buttons the learning stage allows that do not exist yet.
    void creating_btn(double create_on_start = 0);
    // Creates every entry inside the window not created yet.
    void generate_road();
    // Creates the object of one entry; null when the kind makes nothing (yet).
    rt::Instance* generate_game_object(const std::string& kind, const rt::Value& entry);

    // Lays one bridge of a template from the start point: beams edge to edge, supports from
    // the [row, support y] pairs. `enable_off_zone` is accepted and ignored.
    void create_bridge(double x, double y, int template_number, double depth, const rt::Value& supports,
                       double enable_off_zone = 1);
    struct laid_beam {
        double next_x, next_y;
        bridge_part* beam;
    };
    // One beam of type 0 (up-slope), 1 (level) or 2 (down-slope) with its fixture and top line.
    laid_beam generate_bridge_beam(double x, double y, int type, int row, double depth, double support_y = 0);

    // The tutorial's and the comments' rules, one frame's worth each.
    void tutorial_rule();
    void comment_rule();
    // The coin counter's glide after Start; true while it has further to go.
    bool glide_money_counter();

private:
    // The developer keys of the desktop build.
    void developer_keys();
    void draw_damage_numbers();
    void draw_debug_lines();
    void init_overlays();
    void init_comment_cycles();
    // False when the level cannot be raced (the room is left for the main menu).
    bool load_level();
    void place_citizens();
    void reset_race_state();
    void count_not_created(const std::string& kind);
};

// The creation code of the race room: the physics world, the room's size and view, and the
// controller.
void road_room_init(rt::Game& game);

// The generation window grows by this much whenever it is less than `window_lead` ahead of
// the camera's left edge.
inline constexpr double window_start = 4000;
inline constexpr double window_lead = 5000;
inline constexpr double window_growth = 6000;
