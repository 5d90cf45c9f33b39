// Advertising: `mediation` talks to the advertising-mediation service for the whole run. It
// keeps one interstitial loaded, paces when one is shown, counts adverts in the save map and
// in analytics, repairs the text atlas after a rewarded video and asks for the app rating.
// Screens that offer a rewarded video use `reward_loaded_check` and `show_reward` and grant
// the reward themselves on the service's "reward" / "congrat" reply.
#pragma once

#include "runtime/kernel/game.h"

#include <functional>
#include <string>

class mediation : public rt::Instance {
    RT_OBJECT(mediation, rt::Instance)
public:
    double time_inter = 1;  // the least interval since the last interstitial has passed
    double int_load = 0;    // an interstitial is loaded and ready

    static void declare_fields(rt::Fields<mediation>& f);

    void on_create() override;
    void on_timer(int n) override;
    void on_user_event(int n) override;
    void on_room_start() override;
    void on_room_end() override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_key_press(int key) override;
    void on_key_release(int key) override;

    // The desktop build makes a rewarded video ready while 9 is held.
    bool key9_held() const { return key9_held_; }

private:
    void offer_interstitial_check();
    void show_steps();
    void closing_steps();
    bool key9_held_ = false;
};

// What `mediation` shares with the rest of the game.
struct mediation_shared {
    // Race-room visits with a race and without a rewarded video since an interstitial was last
    // ready to be offered.
    double need_show_reward_counter = 0;
    // Repaints every text-atlas page, last page first (a video may take the render surfaces).
    std::function<void(rt::Game&)> restore_text_pages;
    // The race's continue prompt: calls `on_continue` once when the player touches it.
    std::function<void(rt::Game&, std::function<void()> on_continue)> create_press_to_continue;
};
mediation_shared& mediation_state(rt::Game& game);

// Whether a rewarded video is ready: the service's answer (on the desktop also a developer's
// 9 key held).
bool reward_loaded_check(rt::Game& game);
// A developer holds the desktop's 9 key: grant at once, without the advert.
bool reward_without_video(rt::Game& game);
// Shows a rewarded video; grants nothing.
void show_reward(rt::Game& game);
// The reply on which the screen that asked for a video grants its reward.
bool reward_congrat_reply(const rt::Value& reply);

// The platform's app key from the build's configuration ("ads_config.json" in the bundle).
std::string ads_app_key(rt::Game& game, bool ios);
