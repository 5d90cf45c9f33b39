// AdService: a local, simulated advertising-mediation service (`game.service<rt::AdService>()`).
//
// It behaves as the game expects a real one to: once started it loads adverts after a short
// wait, says whether a rewarded video is ready, shows a full-screen stand-in advert with a
// countdown and then a close button, and answers every call asynchronously with reply maps
//   {"id": AdService::reply_id, "type": "inter"|"reward",
//    "action": "load"|"show"|"close"|"congrat"|"click", "sta": 1|0}
// posted as AsyncKind::social. A service that was never started (the desktop build) accepts
// every call and never answers. The drawing of the stand-in is left to a hook the drawing
// layer fills; this class owns its state, timing and replies.
//
// Test mode (`scripted`): nothing answers by itself; every call is recorded and a test pushes
// the replies it wants.
#pragma once

#include "runtime/device/replies.h"
#include "runtime/kernel/system.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct AdScreen {
    enum class Kind { interstitial, rewarded };
    Kind kind = Kind::interstitial;
    double seconds_left = 0;  // countdown; the close button shows once it reaches 0
    bool close_visible() const { return seconds_left <= 0; }
    // The close button as fractions of the screen (left, top, right, bottom): top right.
    static constexpr double close_left = 0.90, close_top = 0.02, close_right = 0.98, close_bottom = 0.12;
};

struct AdDef {
    bool scripted = false;
    bool fill = true;                 // loads find an advert (while the network is reachable)
    double load_seconds = 0.5;
    double retry_seconds = 10;        // a rewarded video that failed to load is tried again
    double countdown_seconds = 5;
    // >= 0: the simulated viewer presses close this long after the countdown (headless runs,
    // where nobody is there to press it); < 0: wait for a press.
    double auto_close_seconds = -1;
};

class AdService : public System {
public:
    static constexpr const char* reply_id = "ads_mediation";

    AdService(Game& game, AdDef def);

    // --- the service's operations, as the game calls them -------------------------------
    void start(std::string_view app_key, double mode);
    bool started() const { return started_; }
    void load_interstitial();
    void show_interstitial(std::string_view placement);
    bool reward_ready() const;
    void show_reward(std::string_view placement);

    // --- the stand-in advert ------------------------------------------------------------
    const AdScreen* screen() const { return screen_ ? &*screen_ : nullptr; }
    std::function<void(Game&, const AdScreen&)> draw;
    // A press while an advert shows, in fractions of the screen. The advert takes every
    // press: the close button closes it (after the countdown), elsewhere is a click.
    bool press(double fx, double fy);
    void close();

    // --- test mode ----------------------------------------------------------------------
    void push_reply(std::string_view type, std::string_view action, double sta, int frames = 1);
    void set_reward_ready(bool ready) { scripted_ready_ = ready; }
    const std::vector<std::string>& calls() const { return calls_; }  // scripted mode only

    void frame_start(Game&) override;
    void end_gui_draw(Game&) override;

private:
    enum class Load { none, loading, ready, retry };
    void reply(std::string_view type, std::string_view action, double sta, int frames = 1);
    int frames_for(double seconds) const;
    bool available(const char* what);
    bool fills() const;

    Game& game_;
    AdDef def_;
    DelayedReplies replies_;
    std::vector<std::string> calls_;
    bool started_ = false;
    bool scripted_ready_ = false;
    Load inter_ = Load::none, reward_ = Load::none;
    int inter_wait_ = 0, reward_wait_ = 0;  // frames until the load finishes (or is retried)
    std::optional<AdScreen> screen_;
    bool congrat_sent_ = false, clicked_ = false;
};

}  // namespace rt
