// upgrade_window_bg: the modal card a panel opens for its part. It tells what the next step
// gives (description, tier, up to two stat bars with value and gain) and offers to buy it with
// coins, to have it free after rewarded videos, or to close. A buy or a free step plays the
// bars' fill and the numbers' count-over, then the window closes by itself.
#pragma once

#include "core/mt_obj.h"
#include "core/parent_wiggle_button.h"
#include "runtime/kernel/ref.h"

#include <array>
#include <string>
#include <vector>

class frame_upgrade;
class text_drawer;
struct car_upgrade_config;

// One stat row of the window: fill and gain as fractions of the bar; value and shown gain as
// numbers. No bar when fill is 0.
struct window_bar {
    std::string label;
    double fill = 0, gain = 0;
    double value = 0, shown_gain = 0;
    bool falling = false;  // the reload time: its gain is shown with a minus sign
};
struct window_contents {
    std::string description;
    double tier = 1;
    window_bar bar1, bar2;
    std::string feature1, feature2;  // text keys, "+" in front when the step adds it
    std::string centre;              // text key
};
// What the window shows for a part type and the save map's state.
window_contents upgrade_window_contents(const rt::Value& save, std::string_view part, const car_upgrade_config& cfg);

// The window's description caption at (x, y), line marks already turned into breaks or spaces,
// fitted into the room the window picture's lower box leaves above the buttons. The owner draws it.
text_drawer* upgrade_description_caption(rt::Game& game, const std::string& text, bool nitro, double x, double y,
                                         double depth);

class upgrade_window_bg : public mtObj {
    RT_OBJECT(upgrade_window_bg, mtObj)
public:
    rt::Ref<frame_upgrade> frame_upgrade_window_id;
    std::vector<rt::Ref<>> list_instances_destroy;
    double first_progress = 0, first_add_progress = 0;
    double second_progress = 0, second_add_progress = 0;
    double success_progress_add = 0;
    double closing = 0;
    std::string part;
    double price = 0;
    window_contents contents;
    // The value and gain captions of bar 1 and bar 2, and the whole numbers they show.
    std::array<rt::Ref<text_drawer>, 4> counters;
    std::array<double, 4> counter_shown{};

    static void declare_fields(rt::Fields<upgrade_window_bg>& f);
    void on_create() override;
    void on_step() override;
    void on_draw() override {}  // drawn in the GUI only
    void on_gui_draw() override;
    void on_destroy() override;
    void on_room_end() override;

    void init_window(const std::string& part_type, double step_price, frame_upgrade& panel);
    // The success animation over `seconds`; touch is off until the window closes.
    void start_success(double seconds);
    void close();

private:
    text_drawer* caption(double dx, double dy, const std::string& text, double height, double fit, int halign,
                         bool digits = false);
    void count_over();
};

class upgrade_window_button_buy : public parent_wiggle_button {
    RT_OBJECT(upgrade_window_button_buy, parent_wiggle_button)
public:
    double available = 0;
    rt::Ref<text_drawer> text_id;
    double shift_x_draw_coin = 0;
    rt::Ref<upgrade_window_bg> window;

    static void declare_fields(rt::Fields<upgrade_window_button_buy>& f);
    void on_create() override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;
};

class upgrade_window_button_close : public parent_wiggle_button {
    RT_OBJECT(upgrade_window_button_close, parent_wiggle_button)
public:
    rt::Ref<upgrade_window_bg> window;
    void on_create() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
};
