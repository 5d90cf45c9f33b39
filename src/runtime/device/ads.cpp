/*
 * Simulates an advert service as a state machine driven by frames. Calls change the load state of
 * the interstitial or the rewarded video and queue replies; frame_start() pumps those replies,
 * counts the load waits down and runs the countdown of the advert on screen. Both kinds share that
 * one screen, so a second advert is refused while one is up. start() has to come before the load
 * and show calls, which are otherwise ignored; in scripted mode they are only recorded and a test
 * pushes the replies.
 */
#include "runtime/device/ads.h"

#include "runtime/device/device.h"
#include "runtime/kernel/game.h"

#include <cctype>
#include <cmath>

namespace rt {

AdService::AdService(Game& game, AdDef def) : game_(game), def_(def) {}

// Rounds up and gives at least one frame: 0.5 seconds at 60 frames a second is 30 frames, and 0
// seconds still waits one.
int AdService::frames_for(double seconds) const {
    return std::max(1, static_cast<int>(std::ceil(seconds * game_.room_speed())));
}

// Without a Device service the network counts as reachable, and def_.fill alone decides.
bool AdService::fills() const {
    const Device* d = game_.service<Device>();
    return def_.fill && (!d || d->network_reachable());
}

void AdService::reply(std::string_view type, std::string_view action, double sta, int frames) {
    ValueMap m;
    m.set("id", reply_id);
    m.set("type", std::string(type));
    m.set("action", std::string(action));
    m.set("sta", sta);
    replies_.post(game_, AsyncKind::social, Value(std::move(m)), frames);
}

// Gate for the load and show calls: on false the caller returns at once, without a reply, as the
// call was either just recorded or came before start().
bool AdService::available(const char* what) {
    if (def_.scripted) {
        calls_.emplace_back(what);
        return false;
    }
    if (!started_) {
        game_.log().once(std::string("ads-idle:") + what, Log::Level::info,
                         std::string("ads: ") + what + " ignored: the service was not started");
        return false;
    }
    return true;
}

void AdService::start(std::string_view app_key, double mode) {
    if (def_.scripted) {
        calls_.emplace_back("start");
        return;
    }
    if (started_) return;
    bool key_ok = app_key.size() == 9;
    for (char c : app_key) key_ok = key_ok && std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c));
    // A malformed key only earns a warning; the service starts all the same.
    if (!key_ok) game_.log().warning("ads: the app key is not 9 lower-case hex digits");
    game_.log().info("ads: started (mode " + Value::number_text(mode) + ")");
    started_ = true;
    // Mediation services fetch a rewarded video on their own once started.
    reward_ = Load::loading;
    reward_wait_ = frames_for(def_.load_seconds);
}

// A call while a load is already running changes nothing, and the one reply at the end of that
// load serves both calls.
void AdService::load_interstitial() {
    if (!available("load_interstitial")) return;
    if (inter_ == Load::ready) {
        reply("inter", "load", 1);
    } else if (inter_ != Load::loading) {
        inter_ = Load::loading;
        inter_wait_ = frames_for(def_.load_seconds);
    }
}

void AdService::show_interstitial(std::string_view) {
    if (!available("show_interstitial")) return;
    // A refused show leaves the load state alone, so an interstitial turned away because another
    // advert was up is still ready afterwards.
    if (inter_ != Load::ready || screen_) {
        game_.log().info("ads: no interstitial to show");
        reply("inter", "show", 0);
        return;
    }
    // Showing uses the advert up. The next interstitial needs a new load_interstitial(), whereas
    // close() reloads the rewarded video by itself.
    inter_ = Load::none;
    screen_ = AdScreen{AdScreen::Kind::interstitial, def_.countdown_seconds};
    congrat_sent_ = clicked_ = false;
    game_.log().info("ads: interstitial on screen");
    reply("inter", "show", 1);
}

bool AdService::reward_ready() const {
    if (def_.scripted) return scripted_ready_;
    return started_ && reward_ == Load::ready && !screen_;
}

void AdService::show_reward(std::string_view) {
    if (!available("show_reward")) return;
    if (reward_ != Load::ready || screen_) {
        game_.log().info("ads: no rewarded video to show");
        reply("reward", "show", 0);
        return;
    }
    reward_ = Load::none;
    screen_ = AdScreen{AdScreen::Kind::rewarded, def_.countdown_seconds};
    // Both flags belong to a single showing; left over from the last one, they would hold back
    // this one's congrat and click replies.
    congrat_sent_ = clicked_ = false;
    game_.log().info("ads: rewarded video on screen");
    reply("reward", "show", 1);
}

bool AdService::press(double fx, double fy) {
    if (!screen_) return false;
    const bool on_close = fx >= AdScreen::close_left && fx <= AdScreen::close_right &&
                          fy >= AdScreen::close_top && fy <= AdScreen::close_bottom;
    if (on_close) {
        // A press on the button's area before the countdown ends is swallowed and does not count
        // as a click.
        if (screen_->close_visible()) close();
    } else if (!clicked_) {
        clicked_ = true;
        reply(screen_->kind == AdScreen::Kind::rewarded ? "reward" : "inter", "click", 1);
    }
    return true;
}

void AdService::close() {
    // The countdown is checked here as well, so a direct call cannot cut an advert short.
    if (!screen_ || !screen_->close_visible()) return;
    const bool rewarded = screen_->kind == AdScreen::Kind::rewarded;
    screen_.reset();
    game_.log().info(rewarded ? "ads: rewarded video closed" : "ads: interstitial closed");
    reply(rewarded ? "reward" : "inter", "close", 1);
    if (rewarded) {
        reward_ = Load::loading;
        reward_wait_ = frames_for(def_.load_seconds);
    }
}

void AdService::push_reply(std::string_view type, std::string_view action, double sta, int frames) {
    reply(type, action, sta, frames);
}

void AdService::frame_start(Game& game) {
    // Runs before the scripted check because push_reply() uses the same queue in test mode.
    replies_.pump(game);
    if (def_.scripted || !started_) return;

    // The wait drops by one per frame, so a load given 30 frames finishes in the 30th
    // frame_start() after it began.
    if (inter_ == Load::loading && --inter_wait_ <= 0) {
        const bool ok = fills();
        inter_ = ok ? Load::ready : Load::none;
        reply("inter", "load", ok ? 1 : 0);
    }
    if ((reward_ == Load::loading || reward_ == Load::retry) && --reward_wait_ <= 0) {
        // Retry is a pause before a new load, which then has its own wait: by default a failed
        // video gets its next load reply about 10.5 seconds later.
        if (reward_ == Load::retry) {
            reward_ = Load::loading;
            reward_wait_ = frames_for(def_.load_seconds);
        } else {
            const bool ok = fills();
            reward_ = ok ? Load::ready : Load::retry;
            if (!ok) reward_wait_ = frames_for(def_.retry_seconds);
            reply("reward", "load", ok ? 1 : 0);
        }
    }
    if (screen_) {
        const bool was_counting = !screen_->close_visible();
        screen_->seconds_left -= 1.0 / game.room_speed();
        // True only in the frame where the countdown crosses zero, so an advert earns its reward
        // once, and the congrat reply is queued ahead of the close reply.
        if (was_counting && screen_->close_visible() && screen_->kind == AdScreen::Kind::rewarded &&
            !congrat_sent_) {
            congrat_sent_ = true;  // watched to the end: the reward is earned
            reply("reward", "congrat", 1);
        }
        // seconds_left keeps falling below zero to time this: with auto_close_seconds at 2 the
        // advert closes at -2, and with 0 in the frame the countdown ends.
        if (def_.auto_close_seconds >= 0 && screen_->seconds_left <= -def_.auto_close_seconds) close();
    }
}

void AdService::end_gui_draw(Game& game) {
    if (!screen_) return;
    if (draw) draw(game, *screen_);
    else game.log().once("ads-nodraw", Log::Level::info, "ads: an advert is on screen (not drawn: no drawing hook)");
}

}  // namespace rt
