// upgrade_window_button_buy_by_ads: the upgrade window's free step. Every rewarded video the
// player watches counts down the save key "lock_ad_upgrade_counter", across windows, races and
// runs; the video that brings it to 0 grants the open window's step free.
#pragma once

#include "core/parent_wiggle_button.h"
#include "runtime/kernel/ref.h"

class text_drawer;
class upgrade_window_bg;

class upgrade_window_button_buy_by_ads : public parent_wiggle_button {
    RT_OBJECT(upgrade_window_button_buy_by_ads, parent_wiggle_button)
public:
    double reward_loaded = 0;
    double internet_exists = 1;
    rt::Ref<text_drawer> text_id;
    rt::Ref<upgrade_window_bg> window;

    static void declare_fields(rt::Fields<upgrade_window_button_buy_by_ads>& f);
    void on_create() override;
    void on_step() override;
    void on_timer(int n) override;
    // 0: one video watched.
    void on_user_event(int n) override;
    void on_touch_pressed() override;
    void on_touch_released_over() override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_gui_draw() override;
    void on_gui_draw_end() override;

private:
    void check();
};
