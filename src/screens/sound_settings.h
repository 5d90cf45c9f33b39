// The sound page of the settings: per row (effects, music, voice) an on/off icon and a 12-pip
// volume slider, and the vibration toggle. Every control writes its save keys and the sound
// manager's gains at once; the slider saves the map when its finger lifts.
#pragma once

#include "core/mt_obj.h"
#include "core/parent_wiggle_button.h"
#include "runtime/kernel/ref.h"

#include <vector>

class volume_channel_slider;

// The save keys and sound types of a row (0 effects, 1 music, 2 voice).
struct sound_row {
    const char* gain_key;
    const char* switch_key;
    std::vector<int> types;
};
const sound_row& sound_row_of(int row);
// The row's enabled state from the save map: gain above 0 and switch on.
bool sound_row_enabled(rt::Game& game, int row);
// Writes the row's two keys and sets its sound types (music: starts or stops the menu loop).
void set_game_volume(rt::Game& game, int row, double gain, bool enabled);

class volume_channel_on_off : public parent_wiggle_button {
    RT_OBJECT(volume_channel_on_off, parent_wiggle_button)
public:
    double type = 0;
    double sound_channel_enabled = 1;
    rt::Ref<volume_channel_slider> slider_id;

    static void declare_fields(rt::Fields<volume_channel_on_off>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }
};

class volume_channel_slider : public mtObj {
    RT_OBJECT(volume_channel_slider, mtObj)
public:
    double type = 0;
    double channel_volume_value = 0;
    double sound_channel_enabled = 1;
    std::vector<int> arr_change_volume_types;
    rt::Ref<volume_channel_on_off> button_off_id;
    double scale = 1;
    double left_pressed = 0;
    double prev_n = 0;

    static void declare_fields(rt::Fields<volume_channel_slider>& f);

    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released() override;
    void on_draw() override {}  // drawn in the GUI only
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }

    void refresh();
    // The value a finger at GUI x gives.
    double value_at(double finger_x) const;
};

class btn_off_vibration : public parent_wiggle_button {
    RT_OBJECT(btn_off_vibration, parent_wiggle_button)
public:
    void on_create() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;
    void on_room_end() override { destroy(); }
};

// The sound page at the view centre: the current layout and the older one.
void create_music_controll_ios(rt::Game& game, double depth = -150);
void create_music_controll(rt::Game& game, double depth = -150);
