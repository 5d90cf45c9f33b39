/*
 * Fills the global state at creation and then does the chores that run beside the rooms: power
 * saving, network polling, remote settings and the clean-up at a room's end. Timers carry the
 * delayed work: 0 defines the particles, 3 prefetches textures, 4 reads the remote values and 5
 * polls the network. on_async either restarts timer 4 or starts the fallback countdown that
 * on_step advances. The order in on_create matters, since settings must be loaded before the save
 * is read and the upgrade configuration built before the level costs.
 */
#include "core/main_controller.h"

#include "core/analytics.h"
#include "core/balance_record.h"
#include "core/data_files.h"
#include "core/debug_log.h"
#include "core/developer_keys_hook.h"
#include "core/game_globals.h"
#include "core/gfx_bridge.h"
#include "core/mt_pool.h"
#include "core/particle_catalogue.h"
#include "core/room_textures.h"
#include "core/save_map.h"
#include "core/view.h"
#include "localisation/game_texts.h"
#include "runtime/audio/audio.h"
#include "runtime/data/files.h"
#include "runtime/device/device.h"
#include "runtime/device/haptics.h"
#include "runtime/device/remote_config.h"
#include "runtime/gfx/renderer.h"
#include "runtime/input/input.h"
#include "runtime/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace {

// These names must match the keys in the defaults passed to RemoteConfig::start.
// read_remote_values tests only for the first and stores any other in inter_timeout, so a third
// name needs its own branch there.
constexpr const char* remote_names[] = {"first_inter_timeout", "inter_timeout"};
// The same numbers as rm_start, rm_comics and rm_race_2 in game_setup.h; they have to change
// together.
constexpr int rm_start_number = 9;
constexpr int rm_comics_number = 4;
constexpr int rm_race_number = 0;
constexpr int key_0 = '0';

bool network_state(rt::Game& game) {
    const rt::Device* d = game.service<rt::Device>();
    // Without a device service the network counts as present.
    return d ? d->network_reachable() : true;
}

void allow_power_save(rt::Game& game, bool allowed) {
    if (rt::Device* d = game.service<rt::Device>()) d->set_power_save(allowed);
}

}  // namespace

void set_room_speed(rt::Game& game, double fps) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity is caught by the second test. A refused value leaves both the speed and the
    // coefficient as they were.
    if (!(fps > 0) || !std::isfinite(fps)) return;
    sd(game, rt::Value(rt::ValueList{"room speed", game.room_speed(), "->", fps}));
    game.set_room_speed(fps);
    // The coefficient is relative to 30 frames a second: 30 gives 1 and 60 gives 0.5.
    globals_of(game).coef_framerate = 30 / fps;
}

double android_display_frequency(double refresh_rate) {
    // A rate of 59.94 becomes 60, 120 is held to 60 and 24 is raised to 30.
    return std::clamp(std::round(refresh_rate), 30.0, 60.0);
}

void stop_physics(rt::Game& game, bool quiet) {
    if (game.room() != rm_race_number) return;
    game_globals& g = globals_of(game);
    rt::PhysicsWorld* world = rt::physics_world(game);
    // The flag changes only when the world really goes from running to paused. A second call, or
    // one without a world, leaves it alone and at most logs a line. resume_physics mirrors this.
    if (world && !world->paused()) {
        world->pause();
        g.now_paused = 1;
    } else if (!quiet) {
        sd(game, rt::Value(rt::ValueList{"Now physics paused!", g.now_paused}));
    }
}

void resume_physics(rt::Game& game, bool quiet) {
    if (game.room() != rm_race_number) return;
    game_globals& g = globals_of(game);
    rt::PhysicsWorld* world = rt::physics_world(game);
    if (world && world->paused()) {
        world->resume();
        g.now_paused = 0;
    } else if (!quiet) {
        sd(game, rt::Value(rt::ValueList{"Physics has already been resumed!", g.now_paused}));
    }
}

void main_controller::declare_fields(rt::Fields<main_controller>& f) {
    f.add("powersave_counter", &main_controller::powersave_counter);
    f.add("powersave_enable", &main_controller::powersave_enable);
    f.add("prefetch_restart_counter", &main_controller::prefetch_restart_counter);
    f.add("map_remote_variables_value", &main_controller::map_remote_variables_value);
    f.add("start_fetch_counter", &main_controller::start_fetch_counter);
    f.add("counter_fetch", &main_controller::counter_fetch);
    f.add("metrica_fetch_error_sended", &main_controller::metrica_fetch_error_sended);
    f.add("parts_created", &main_controller::parts_created);
}

void main_controller::on_create() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    mt_global = true;  // receives every global press of the touch pool (its user event 3)
    // The gun's shot is mixed loud on purpose; positional sound is always linear and clamped.
    if (rt::Audio* a = G.service<rt::Audio>()) a->set_gain(a->find("snd_gun_shoot"), 10);

    g.price_csv_array = load_price_table(G);
    if (rt::Haptics* h = G.service<rt::Haptics>()) h->start();

    // A neutral value for the moment; set_room_speed below replaces it with the one for the chosen
    // frequency.
    g.coef_framerate = 1;
    g.bench_showed = 0;
    g.blur_drawed = 0;
    g.god_mode = 0;
    g.network_exists = network_state(G);
    set_timer(5, G.room_speed());
    g.track_timer_value = 165;
    g.display_frequency = 60;
    g.time_debug = 0;
    allow_power_save(G, false);
    powersave_counter = 120 * G.room_speed();
    powersave_enable = 0;

    if (g.android()) {
        // Only Android follows the screen's refresh rate, within 30 to 60; elsewhere the frequency
        // stays at the 60 set above.
        g.display_frequency = android_display_frequency(g.display_refresh_rate);
        sd(G, rt::Value(rt::ValueList{"display framerate", g.display_refresh_rate}));
    }
    set_room_speed(G, g.display_frequency);

    g.show_destroy_car_screen = 0;
    g.car_destroy = 1;
    user_event(1);

    // Levels start at 1, so an override of 0 or less counts as none.
    g.level_selected = g.level_override > 0 ? g.level_override : 1;
    g.locals_list_support = {"en", "de", "ar", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"};
    // Shorter than the list above: ar and fa are supported languages but are absent here. A new
    // language has to be considered for both lists.
    g.support_draw_text = {"en", "de", "es", "fr", "it", "pl", "pt", "ru", "tr"};
    game_text_table(G);  // read and checked now, not at the first caption

    g.is_low_perfomance_device = 0;
    // The same 150 in all three channels, packed as 9868950.
    g.gray_color_blackout = 150 + 150 * 256 + 150 * 65536;
    g.now_restart_race = 0;
    g.show_rateUs = 1;
    g.room_previous = rm_start_number;
    g.debug = 0;
    g.list_only_pressed = rt::Value::list();
    g.load_res = rt::Value::list();
    g.player_viewed_reward = 0;
    g.generated_bridge_id = 0;

    // Must come before anything below that reads gameProgress: the session counter, the language
    // and the gains.
    load_setting(G);
    send_event(G, "new_session");
    rt::Value& save = g.gameProgress;
    // The first-session tests further down compare this counter with 1, so it is raised once here,
    // before any timer can run them.
    save["sessions_counter"] = save.get("sessions_counter").num() + 1;
    // A failed write is remembered so that it can be tried again once the gains have been dealt
    // with.
    const bool counted = save_setting(G);
    g.local = save.get("local").text_or("en");

    // Gains put aside for a robot speech that the last run never finished. Without one the
    // save written above stands: writing it again would only hold up the start.
    bool restored = false;
    // Here -1 means that nothing was put aside. With effect_gain at 0.2 and 0.8 put aside, the
    // gain returns to 0.8 and the mark goes back to -1, so the next start does not restore it
    // again.
    if (save.get("effect_gain_before_robot").num() != -1) {
        save["effect_gain"] = save.get("effect_gain_before_robot");
        save["effect_gain_before_robot"] = -1;
        restored = true;
    }
    if (save.get("music_gain_before_robot").num() != -1) {
        save["music_gain"] = save.get("music_gain_before_robot");
        save["music_gain_before_robot"] = -1;
        restored = true;
    }
    if (restored || !counted) save_setting(G);

    g.coef_destroying_object = 0.9;
    g.coef_destroying_car = 5;
    g.price_details_coef = 1;
    g.level_upgrage_coef = 2.2;
    g.intermediate_level_upgrage_coef = 1.35;
    g.coef_destroying_cars = coef_cars_destroy_load(G);
    g.coef_destroying_car_add = 1;
    g.coef_reply_level_decrease_damage = 1;

    g.cam0_speed_x = g.cam0_speed_y = 0;
    g.size_coef = 1;
    g.car_pos_x = g.car_pos_y = 0;
    g.car_phy_speed_x = g.car_phy_speed_y = g.car_phy_speed = 0;
    g.car_boost_value = 0;
    g.race_track_length = 1;
    g.health_precent = 1;
    g.numeric_health_value = 100;
    g.boost_pressed_counter = 0;
    g.alpha_vinyetka = g.alpha_vinyetka_to = 0;
    g.sheild_activate = 0;
    g.now_in_garage = 1;
    g.approximate_location_road_y = 0;
    g.view_width = g.cam0_width;
    g.view_height = g.cam0_height;
    g.view_delta_w = g.cam0_x;
    g.view_delta_h = g.cam0_y;
    g.selected_btn = 0;
    g.map_parts = rt::Value::map();
    g.list_car_parts_name = {"front", "center", "back"};

    set_timer(0, 1);  // the particle catalogue, one frame on
    // Builds the upgrade configuration that make_list_levels_cost reads further down.
    user_event(2);

    prefetch_restart_counter = 0;
    g.obstacles_counter = 0;
    g.list_destroyed_object = rt::Value::list();
    g.list_destroyed_object_cost = rt::Value::list();

    // These values hold until a remote value arrives and repeat the defaults in the string passed
    // to start; keep the two in step.
    g.first_inter_timeout = 59;
    g.inter_timeout = 29;
    if (rt::RemoteConfig* rc = G.service<rt::RemoteConfig>())
        rc->start("first_inter_timeout;59;inter_timeout;29", 0);
    // The values are read once on the next step, without waiting for a reply; a successful reply
    // sets this timer again. read_remote_values writes into the map created just below, so that
    // must exist before the timer fires.
    set_timer(4, 1);
    map_remote_variables_value = rt::Value::map();
    metrica_fetch_error_sended = 0;
    start_fetch_counter = 0;
    // Counted in steps: at 60 a second this is 6000, or 100 seconds.
    counter_fetch = 100 * G.room_speed();

    g.first_entrance_voice_played = 0;
    g.voice_need_player_buy_upgrade = 0;

    g.list_levels_cost = make_list_levels_cost(g.struct_car_upgrade_config);
    const rt::Files* files = G.service<rt::Files>();
    // Without a file service no level counts as existing. Otherwise the lambda answers whether a
    // given name is in the bundle.
    g.levels_exists_n = files ? count_level_files([files](const std::string& name) {
        return files->bundle_exists(name);
    })
                              : 0;
    // Compares the damage table with the number of levels just counted. The message serves as its
    // own key, so the same one is logged only once.
    for (const std::string& p :
         damage_table_missing_levels(g.coef_destroying_cars, static_cast<int>(g.levels_exists_n)))
        G.log().once(p, rt::Log::Level::warning, p);

    parts_created = 0;
    follow_room_textures(G);
}

void main_controller::on_user_event(int n) {
    game_globals& g = globals_of(game());
    switch (n) {
        case 1:  // the physics pause functions are plain functions; only the flag resets
            g.now_paused = 0;
            break;
        case 2:
            g.struct_car_upgrade_config = make_car_upgrade_config();
            g.wheels_coef_friction = 1;
            break;
        case 3:  // a global press: the player is here, keep the screen awake
            // The start and comics rooms leave both the counter and the power-saving state alone.
            if (in_quiet_room()) break;
            if (powersave_enable != 0) {
                sd(game(), "powersafe off");
                allow_power_save(game(), false);
                powersave_enable = 0;
            }
            // Each press outside the quiet rooms refills the counter, at 60 steps a second with
            // 7200 steps or two minutes, whether or not power saving was on.
            powersave_counter = 120 * game().room_speed();
            break;
        default: break;
    }
}

bool main_controller::in_quiet_room() const {
    return game().room() == rm_start_number || game().room() == rm_comics_number;
}

void main_controller::on_begin_step() {
    // Cleared at the start of every step, so the flag speaks only for the current one.
    globals_of(game()).blur_drawed = 0;
    double w = 0, h = 0;
    if (const rt::Input* in = game().service<rt::Input>(); in && in->resized(w, h)) refit_view(game(), w, h);
}

void main_controller::on_step() {
    if (!in_quiet_room()) {
        // At 60 steps a second, 7200 steps without a press bring the counter to 0, and the step
        // after that turns power saving on. The counter is then refilled and runs down once more,
        // but with powersave_enable at 1 nothing further happens until a press resets it.
        if (powersave_counter > 0) {
            powersave_counter -= 1;
        } else if (powersave_enable == 0) {
            sd(game(), "powersave on");
            allow_power_save(game(), true);
            powersave_enable = 1;
            powersave_counter = 120 * game().room_speed();
        }
    }
    remote_fallback_countdown();
    // The hook may be empty, in which case no developer keys are handled.
    if (const auto& keys = developer_keys_hook_of(game()).run) keys(game());
}

void main_controller::on_key_press(int key) {
    if (key == key_0) key0_held_ = true;
}

void main_controller::on_key_release(int key) {
    if (key == key_0) key0_held_ = false;
}

void main_controller::on_timer(int n) {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    switch (n) {
        case 0:
            define_particle_catalogue(G);
            // Tells on_room_end that the catalogue exists; a room may end before this timer has
            // fired.
            parts_created = 1;
            break;
        case 3: {
            const int k = static_cast<int>(prefetch_restart_counter);
            std::vector<std::string_view> names(std::begin(race_texture_groups), std::end(race_texture_groups));
            texture_prefetch_groups(G, names, k);
            prefetch_restart_counter += 1;
            // One index per step spreads the loading over several frames. With three groups the
            // indices 0, 1 and 2 are passed, and the timer is not set again once the counter
            // reaches 3.
            if (prefetch_restart_counter < static_cast<double>(names.size())) set_timer(3, 1);
            break;
        }
        case 4: read_remote_values(); break;
        case 5: {
            bool online = network_state(G);
            // Developers test the offline paths by holding 0.
            if (g.developer_keys_on() && key0_held_) online = !online;
            g.network_exists = online ? 1 : 0;
            // The timer sets itself again, so the network is polled about once a second; if this
            // line is not reached the polling stops for good.
            set_timer(5, G.room_speed());
            break;
        }
        default: break;
    }
}

void main_controller::read_remote_values() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    const rt::RemoteConfig* rc = G.service<rt::RemoteConfig>();
    const bool first_session = g.gameProgress.get("sessions_counter").num() == 1;
    for (const char* name : remote_names) {
        const std::optional<double> got = rc ? rc->value(name) : std::nullopt;
        // A name without a value is skipped, so its timeout keeps what it had, at first 59 or 29.
        if (!got) continue;
        const double v = *got;
        const std::string text = rt::Value::number_text(v);
        if (g.ios()) send_event(G, "Received_remote", {name, text});
        // In the first session iOS sends both events, the other platforms only this one.
        if (first_session) send_event(G, "Received_remote", {"first_launch", name, text});
        sd(G, std::string(name) + " = " + text);
        // Kept for remote_fallback_countdown, which reports these values if the fetch fails.
        map_remote_variables_value.as_map().set(name, v);
        if (std::string_view(name) == "first_inter_timeout") g.first_inter_timeout = v;
        else g.inter_timeout = v;
    }
    save_setting(G);
}

void main_controller::on_async(rt::AsyncKind, const rt::Value& reply) {
    if (!reply.is_map()) {
        sd(game(), "main_controller: an asynchronous reply came without a reply map");
        return;
    }
    // Compared as text, so an id of another type is logged as a foreign reply instead of being
    // misread.
    const std::string id = reply.get("id").to_display();
    if (id != rt::RemoteConfig::reply_id) {
        sd(game(), "main_controller: reply " + id);
        return;
    }
    // Success reads the values on the next step and sets remote_init, which also halts a countdown
    // already running. Failure only starts the countdown; the timeouts stay as they are.
    if (reply.get("fetch").num() != 0) {
        set_timer(4, 1);
        globals_of(game()).remote_init = 1;
    } else {
        sd(game(), "remote_well_type error");
        start_fetch_counter = 1;
    }
}

void main_controller::remote_fallback_countdown() {
    game_globals& g = globals_of(game());
    // Runs only after a failed fetch and only while no later reply has succeeded. The counter
    // stops at 0, so the report below is made at most once.
    if (start_fetch_counter != 1 || g.remote_init != 0 || counter_fetch <= 0) return;
    counter_fetch -= 1;
    if (counter_fetch > 0 || metrica_fetch_error_sended != 0) return;
    const bool first_session = g.gameProgress.get("sessions_counter").num() == 1;
    // Reports the values that timer 4 has stored, marked as defaults: 59 is sent as default_59. An
    // empty map sends nothing, but the report still counts as made.
    for (const auto& [name, v] : *map_remote_variables_value.map_ptr()) {
        const std::string def = "default_" + rt::Value::number_text(v.num());
        send_event(game(), "Received_remote", {name, def});
        if (first_session) send_event(game(), "Received_remote_first_launch", {name, def});
    }
    metrica_fetch_error_sended = 1;
}

void main_controller::on_room_end() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    // Deletes the run-time sprites queued by load_res_add. An entry that is not a number becomes
    // -1. load_sprite may still hold these indices in its cache, which is why it tests for
    // existence before reusing one.
    if (rt::Renderer* r = renderer_of(G))
        if (const rt::ValueList* l = g.load_res.list_ptr())
            for (const rt::Value& s : *l) r->sprite_delete(static_cast<int>(s.num(-1)));
    // The queue is replaced even without a renderer, so no index is carried into the next room and
    // deleted there.
    g.load_res = rt::Value::list();
    g.car_pos_x = g.car_pos_y = 0;
    g.car_phy_speed_x = 0;
    g.car_boost_value = 0;
    g.now_paused = 0;
    particles_room_end(G, parts_created == 1);
    g.show_destroy_car_screen = 0;
    // The touch pool is switched back on, so a room that disabled it does not leave the next one
    // without touches.
    if (mtPool* pool = G.first<mtPool>()) pool->enable = true;
}

void main_controller::on_draw_end() { draw_drone_destroy_sys(game()); }
