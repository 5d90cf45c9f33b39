// The reward offers: modal windows that interrupt a race about to be lost and offer a rewarded
// video for a second chance. The repair offer opens when the truck is wrecked, the extra-time
// offer when the clock runs out. Each counts down 5 seconds (held while a video plays); a grant
// repairs the truck or adds seconds and resumes the race through the continue prompt, a skip
// or the end of the countdown lets the race be lost.
#pragma once

#include "core/parent_wiggle_button.h"
#include "core/text_drawer.h"
#include "runtime/kernel/ref.h"
#include "screens/wreck_picture.h"

#include <functional>
#include <string>

class reward_video_button;
class reward_skip_link;

class reward_offer_bg : public rt::Instance {
    RT_OBJECT(reward_offer_bg, rt::Instance)
public:
    double timer = 150;
    double start_timer_value = 150;
    double speed_decrease_timer = 1;
    rt::Ref<reward_video_button> button;
    rt::Ref<reward_skip_link> skip_link;
    rt::Ref<text_drawer> text_id;

    static void declare_fields(rt::Fields<reward_offer_bg>& f);
    void on_create() override;
    void on_destroy() override;
    void on_room_end() override { destroy(); }
    void on_step() override;
    void on_draw() override {}  // drawn in the GUI only
    void on_gui_draw() override;

    // Removes the window with its button and link.
    void close();
    virtual void skip() {}
    virtual void countdown_over() {}

protected:
    void open(reward_video_button* b, reward_skip_link* link);
    virtual void draw_countdown() {}
};

class reward_health_get_bg : public reward_offer_bg {
    RT_OBJECT(reward_health_get_bg, reward_offer_bg)
public:
    wreck_picture picture;
    void on_create() override;
    void on_destroy() override;
    void skip() override;
    void countdown_over() override { skip(); }

protected:
    void draw_countdown() override;
};

class reward_time_get_bg : public reward_offer_bg {
    RT_OBJECT(reward_time_get_bg, reward_offer_bg)
public:
    void on_create() override;
    void skip() override;
    void countdown_over() override;

protected:
    void draw_countdown() override;
};

// The video button of an offer.
class reward_video_button : public parent_wiggle_button {
    RT_OBJECT(reward_video_button, parent_wiggle_button)
public:
    double reward_load = 0;
    rt::Ref<text_drawer> text_id;
    rt::Ref<reward_offer_bg> window;

    static void declare_fields(rt::Fields<reward_video_button>& f);
    void on_create() override;
    void on_destroy() override;
    void on_room_end() override { destroy(); }
    void on_timer(int n) override;
    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_user_event(int n) override;
    void on_gui_draw() override;

protected:
    void make_caption(const std::string& text, double width_cap);
    virtual void grant() {}
    // What the continue prompt runs once the player touches it.
    virtual std::function<void()> continue_handler() { return {}; }
};

class reward_health_get_button : public reward_video_button {
    RT_OBJECT(reward_health_get_button, reward_video_button)
public:
    double health_add = 0.6;
    void on_create() override;

protected:
    void grant() override;
    std::function<void()> continue_handler() override;
};

class reward_time_get_button : public reward_video_button {
    RT_OBJECT(reward_time_get_button, reward_video_button)
public:
    double sec_add = 10;
    void on_create() override;
    // The caption shows the seconds; the window sets them after creation.
    void set_seconds(double seconds);

protected:
    void grant() override;
    std::function<void()> continue_handler() override;
};

// The "SKIP" link under an offer.
class reward_skip_link : public parent_wiggle_button {
    RT_OBJECT(reward_skip_link, parent_wiggle_button)
public:
    rt::Ref<text_drawer> text_id;
    rt::Ref<reward_offer_bg> window;

    void on_destroy() override;
    void on_room_end() override { destroy(); }
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_gui_draw() override;
    void make_caption(double symbol_height);
};

class reward_health_skip : public reward_skip_link {
    RT_OBJECT(reward_health_skip, reward_skip_link)
};
class reward_time_skip : public reward_skip_link {
    RT_OBJECT(reward_time_skip, reward_skip_link)
};
