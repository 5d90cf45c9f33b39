// end_game_background: the results screen that closes every race. It shows the outcome (the
// stars landing one by one, or the failure panel), the icons of everything destroyed joining a
// strip with their coins, the prize with the star bonus badge and the wreck picture; it stores
// the level's progress, reports the race, lets the robot comment and makes the end buttons.
// Once an end button has been pressed it pays the prize into the wallet with coins flying to
// the race HUD's counter, saves, and changes the room.
#pragma once

#include "core/mt_obj.h"
#include "core/text_drawer.h"
#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/ref.h"
#include "screens/wreck_picture.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

class end_game_buttons;

class end_game_background : public mtObj {
    RT_OBJECT(end_game_background, mtObj)
public:
    // Creation parameters, set by the creator right after creation.
    double stars_draw = -1;
    double level_money = 0;
    std::string fail_reason;
    double destroyed_obstacles_normalized = 0;

    double scale = 1;
    double destroyed_obj_money = 0;
    double plus_money = 0;
    double draw_money_value = 1;
    std::string str_amount = "1";
    double scale_cost = 0.6;
    double x_pos_draw_money = 0, y_pos_draw_money = 0;
    double prew_money_value = 0;
    rt::Ref<text_drawer> text_id;
    std::array<double, 2> car_pos{0, 0};
    wreck_picture picture;
    struct digit {
        double x, y;
        int value;
        double scale;
    };
    std::vector<digit> list_draw_numbers;
    double list_destroyed_size = -1;
    double current_add = 0;
    double all_obstacles_showed = 0;
    double max_sprites_in_line = 35;
    std::array<double, 2> rectangle_destroyed_pos{0, 0};
    double rectangle_destroyed_width = 925, rectangle_destroyed_height = 85;
    std::vector<int> list_draw_destroyed_object, list_draw_destroyed_object_2;
    double scale_drawing_destroyed_objects = 1, scale_drawing_destroyed_objects_2 = 1;
    double x_start_drawing_destroyed_objects = 0, x_start_drawing_destroyed_objects_2 = 0;
    double show_stars = 0;
    double star_scale = 0, star_alpha = 0;
    std::array<double, 3> stars_shift_x{-115, -3, 113};
    double precent_pos_x = 0, precent_pos_y = 0, precent_scale = 0;
    double precent_start_move = 0, precent_move = 0, precent_moved = 0;
    double start_burst_coins = 0;
    rt::VoiceId coins_sound;
    double money_in_start = 0;
    double money_transfer_progress = 0;
    double wait_counter_next_room = 15;
    double goto_room_id = 0;
    int ps_coints_move = -1, ps_car_smoke = -1, pt_coins_move = -1, pe_coins_move_spawn = -1;
    // One exit per screen: the first button (or back key) that sends the player away wins.
    double exit_taken = 0;
    double prize_saved = 0;

    static void declare_fields(rt::Fields<end_game_background>& f);
    void on_create() override;
    void on_destroy() override;
    void on_room_end() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_draw() override {}  // drawn in the GUI only
    void on_gui_draw() override;
    void on_touch_pressed() override;

    bool won() const { return stars_draw > 0; }
    double total_prize() const { return level_money + plus_money + destroyed_obj_money; }
    // What the screen shows and pays: the total in whole coins, rounded up.
    double paid_prize() const { return std::ceil(total_prize()); }
    // Starts paying the prize: coins fly, the coin loop plays.
    void start_transfer();
    // Every remaining icon joins the strip at once, without sound.
    void show_all_icons();

    // Strip layout of n icons of the given widths and heights, for the tests too.
    struct strip_row {
        double scale = 1, left = 0;
        std::size_t first = 0, count = 0;
    };
    struct strip_layout {
        double box_x = 0, box_y = 0, box_height = 85, last_first_row = 35;
        strip_row rows[2];
    };
    static strip_layout layout_strip(double xstart, double ystart, const std::vector<double>& widths,
                                     const std::vector<double>& heights);

private:
    void lay_out_strip();
    void join(std::size_t index);
    void decide_outcome();
    void create_buttons();
    void robot_comment();
    void show_stars_func();
    void start_badge();
    void update_prize();
    void run_transfer();
    void leave();
    void draw_strip() const;
    void draw_prize(double cx, double cy) const;
    double digits_shift() const;
    double badge_x() const;
    double badge_y() const;
    int icon_sprite(std::size_t index) const;
    double label_slot_width() const;
};

// Where the room change of the comic gate leads while the comic room plays nothing: the race
// room of the level after the comic, in the garage.
int room_after_comic(rt::Game& game, double comics_n);
