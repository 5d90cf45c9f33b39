/*
 * Paces interstitial adverts and follows rewarded videos through the service's replies. Timer 5
 * asks for an interstitial, the load reply in on_async sets int_load, and time_inter holds back
 * the next one until timer 10 fires. Race-room ends raise need_show_reward_counter; once it is
 * high enough, offer_interstitial_check hands over to user event 10, which leads to show_steps.
 * The reply for a closed or failed advert runs closing_steps, which starts the cycle again. The
 * counter and the screen callbacks sit in mediation_shared, so other code reaches them without the
 * instance.
 */
#include "core/mediation.h"

#include "core/analytics.h"
#include "core/bench_object.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "core/main_controller.h"
#include "core/save_map.h"
#include "runtime/audio/audio.h"
#include "runtime/data/files.h"
#include "runtime/data/json.h"
#include "runtime/device/ads.h"
#include "runtime/device/platform_calls.h"

#include <cmath>

namespace {

constexpr int key_9 = '9';

rt::AdService* ads(rt::Game& game) { return game.service<rt::AdService>(); }

// Runs f only while a metrica_controller exists, so adverts go on working without analytics.
template <class F>
void with_metrica(rt::Game& game, F&& f) {
    if (metrica_controller* m = game.first<metrica_controller>()) f(*m);
}

void pause_sound(rt::Game& game) {
    if (rt::Audio* a = game.service<rt::Audio>()) a->pause_all();
}

void resume_sound(rt::Game& game) {
    if (rt::Audio* a = game.service<rt::Audio>()) a->resume_all();
}

// Raises the counter in memory and calls save_setting at once, so a count does not wait for some
// later save.
void count_in_save(rt::Game& game, const char* key) {
    rt::Value& save = globals_of(game).gameProgress;
    save[key] = save.get(key).num() + 1;
    save_setting(game);
}

}  // namespace

// Created on first use, so callers need not wait for mediation to be created. The bound global
// name refers to the field inside this one attached object.
mediation_shared& mediation_state(rt::Game& game) {
    if (mediation_shared* s = game.service<mediation_shared>()) return *s;
    mediation_shared& s = game.attach(std::make_unique<mediation_shared>());
    game.globals().bind("need_show_reward_counter", &s.need_show_reward_counter);
    return s;
}

std::string ads_app_key(rt::Game& game, bool ios) {
    const rt::Files* files = game.service<rt::Files>();
    const char* name = "ads_config.json";
    if (!files || !files->bundle_exists(name)) {
        game.log().once("ads_config", rt::Log::Level::warning,
                        "mediation: ads_config.json is missing from the bundle; no app key");
        return {};
    }
    const rt::JsonResult j = rt::json_read(files->bundle_text(name));
    // A parse failure gives an empty value here, so bad JSON and an absent or non-text key share
    // the warning below and both return an empty string.
    const rt::Value key = j ? j.value->get(ios ? "ios" : "android") : rt::Value();
    if (!key.is_text()) {
        game.log().once("ads_config", rt::Log::Level::warning,
                        "mediation: ads_config.json has no text \"" + std::string(ios ? "ios" : "android") +
                            "\"" + (j ? "" : ": " + j.error));
        return {};
    }
    return key.text();
}

void mediation::declare_fields(rt::Fields<mediation>& f) {
    f.add("time_inter", &mediation::time_inter);
    f.add("int_load", &mediation::int_load);
}

void mediation::on_create() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    persistent = true;
    time_inter = 1;
    int_load = 0;
    // The desktop runs the local stand-in too, under the Android key, so that its video
    // buttons play and grant; it never shows interstitials (timer 5).
    if (rt::AdService* s = ads(G)) s->start(ads_app_key(G, g.ios()), 1);
    const double fps = G.room_speed();
    // Timers count steps, so seconds are multiplied by the room speed: at 60 fps the first load
    // request comes after 30 * 60 = 1800 steps.
    set_timer(5, 30 * fps);
    set_timer(10, g.first_inter_timeout * fps);
    mediation_state(G).need_show_reward_counter = 0;
}

void mediation::on_timer(int n) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    switch (n) {
        case 0:  // the app-rating prompt, not while the frame-rate benchmark runs
            if (G.count<bench_object>() > 0) {
                // Tries again every 15 steps until no bench_object is left.
                set_timer(0, 15);
                break;
            }
            if (g.android() || g.ios())
                if (rt::PlatformCalls* p = G.service<rt::PlatformCalls>()) p->rating_prompt();
            break;
        case 5:
            // The int_load test avoids asking again while a loaded advert still waits to be shown.
            if (int_load == 0 && !g.desktop())
                if (rt::AdService* s = ads(G)) s->load_interstitial();
            break;
        case 10: time_inter = 1; break;
        case 11: {
            show_steps();
            mediation_shared& shared = mediation_state(G);
            // The race waits frozen behind the continue prompt until the player touches it.
            if (G.room() == rm_race_2 && g.now_in_garage == 0 && shared.create_press_to_continue) {
                stop_physics(G);
                pause_sound(G);
                shared.create_press_to_continue(G, [&G] {
                    resume_physics(G);
                    resume_sound(G);
                });
            }
            break;
        }
        default: break;
    }
}

// Shows a loaded interstitial once the interval has passed. Outside iOS this happens at once; on
// iOS a race start waits 15 steps through timer 11. With nothing loaded, it asks for a load in two
// seconds instead.
void mediation::on_user_event(int n) {
    if (n != 10 || time_inter == 0) return;
    rt::Game& G = game();
    if (int_load == 1) {
        if (G.room() == rm_main_menu || !globals_of(G).ios()) show_steps();
        else if (G.room() == rm_race_2) set_timer(11, 15);
    } else {
        set_timer(5, 2 * G.room_speed());
    }
}

// Needs two counted race visits. The counter returns to zero only when an advert is loaded and the
// interval has passed; otherwise it keeps its value, and the next room change tries again.
void mediation::offer_interstitial_check() {
    mediation_shared& s = mediation_state(game());
    if (s.need_show_reward_counter < 2) return;
    if (int_load == 1 && time_inter == 1) s.need_show_reward_counter = 0;
    user_event(10);
}

void mediation::on_room_end() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    g.room_previous = G.room();
    // A visit counts only if no rewarded video was requested during it, so the flag must be read
    // before it is cleared below. Two such visits bring the counter to 2, which passes the check.
    // iOS leaves the check to on_room_start, so its advert comes in the new room.
    if (G.room() == rm_race_2 && g.player_viewed_reward == 0 && g.ad == 1) {
        if (g.now_in_garage == 0) mediation_state(G).need_show_reward_counter += 1;
        if (!g.ios()) offer_interstitial_check();
    }
    g.player_viewed_reward = 0;
}

void mediation::on_room_start() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    if (G.room() == rm_main_menu) {
        const double sessions = g.gameProgress.get("sessions_counter").num();
        // Holds for session counts 0, 3, 6 and so on, and only on arrival from rm_start, which
        // on_room_end recorded; returning to the menu from a race does not prompt again.
        if (std::fmod(sessions, 3) == 0 && g.room_previous == rm_start) set_timer(0, 15);
    }
    if (g.ios()) offer_interstitial_check();
}

void mediation::show_steps() {
    rt::Game& G = game();
    with_metrica(G, [](metrica_controller& m) { m.before_inter(); });
    pause_sound(G);
    if (rt::AdService* s = ads(G)) s->show_interstitial("");
    // Counted at the request, before any reply, so a show that later fails is counted too.
    count_in_save(G, "ads_inter_counter");
}

void mediation::closing_steps() {
    rt::Game& G = game();
    resume_sound(G);
    // Both flags drop together: the shown advert is used up, and time_inter stays 0 until timer 10
    // fires after inter_timeout seconds. The next load is requested much sooner, after two
    // seconds.
    time_inter = 0;
    int_load = 0;
    set_timer(5, 2 * G.room_speed());
    set_timer(10, globals_of(G).inter_timeout * G.room_speed());
    with_metrica(G, [](metrica_controller& m) { m.after_inter(); });
}

void mediation::on_async(rt::AsyncKind, const rt::Value& reply) {
    // Other asynchronous replies arrive here as well, so anything without the advert service's id
    // is ignored.
    if (!reply.is_map() || reply.get("id").to_display() != rt::AdService::reply_id) return;
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    const std::string& type = reply.get("type").text();
    const std::string& action = reply.get("action").text();
    const bool sta = reply.get("sta").truthy();
    if (type == "reward") {
        if (action == "load") {
            sd(G, "reward load = " + reply.get("sta").to_display());
            if (!sta && g.network_exists == 1) with_metrica(G, [](metrica_controller& m) { m.no_fill("reward"); });
        } else if (action == "show") {
            sd(G, "reward show");
        } else if (action == "congrat") {
            // Only saves; the screen that asked for the video grants the reward on this same
            // reply.
            save_setting(G);
            sd(G, "reward congrat");
        } else if (action == "close") {
            count_in_save(G, "ads_reward_counter");
            sd(G, "reward close");
            // The callback may be unset, and calling an empty std::function throws.
            if (mediation_state(G).restore_text_pages) mediation_state(G).restore_text_pages(G);
            with_metrica(G, [](metrica_controller& m) { m.after_reward(); });
        }
    } else if (type == "inter") {
        if (action == "load") {
            int_load = sta ? 1 : 0;
            if (!sta) {
                // A failed load is retried after 15 seconds; no_fill is reported only when the
                // network is up, so being offline does not count as a lack of adverts.
                set_timer(5, 15 * G.room_speed());
                if (g.network_exists == 1) with_metrica(G, [](metrica_controller& m) { m.no_fill("inter"); });
            }
        } else if ((action == "close" && sta) || (action == "show" && !sta)) {
            closing_steps();
        }
    }
}

void mediation::on_key_press(int key) {
    if (key == key_9) key9_held_ = true;
}

void mediation::on_key_release(int key) {
    if (key == key_9) key9_held_ = false;
}

namespace {

bool video_ready(rt::Game& game) {
    const rt::AdService* s = ads(game);
    return s && s->reward_ready();
}

// Needs all of: the desktop build, a live mediation instance, the key held and developer keys
// switched on.
bool developer_key_nine(rt::Game& game) {
    const mediation* m = game.first<mediation>();
    return globals_of(game).desktop() && m && m->key9_held() && globals_of(game).developer_keys_on();
}

}  // namespace

bool reward_loaded_check(rt::Game& game) { return video_ready(game) || developer_key_nine(game); }

bool reward_without_video(rt::Game& game) { return developer_key_nine(game); }

void show_reward(rt::Game& game) {
    with_metrica(game, [](metrica_controller& m) { m.before_reward(); });
    if (rt::AdService* s = ads(game)) s->show_reward("");
    // Set at the request rather than at the reply; on_room_end reads it to leave this race visit
    // out of the interstitial count.
    globals_of(game).player_viewed_reward = 1;
}

bool reward_congrat_reply(const rt::Value& reply) {
    return reply.is_map() && reply.get("type").text() == "reward" &&
           reply.get("action").text() == "congrat";
}
