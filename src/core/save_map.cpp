#include "core/save_map.h"

#include "core/analytics.h"
#include "core/debug_log.h"
#include "core/game_globals.h"
#include "localisation/language.h"
#include "runtime/data/files.h"
#include "runtime/device/device.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct key_default {
    const char* key;
    rt::Value def;
};

// The key table, in the order its defaults are applied. Nested maps and lists get their
// defaults from init_setting's rules; their entries here are placeholders.
const std::vector<key_default>& key_table() {
    static const std::vector<key_default> t = {
        {"effect_gain", 1},
        {"music_gain", 1},
        {"voice_gain", 1},
        {"effect_on", 1},
        {"music_on", 1},
        {"voice_on", 1},
        {"effect_gain_before_robot", -1},
        {"music_gain_before_robot", -1},
        {"vibration", 0},
        {"money", 0},
        {"lvl_road", 0},
        {"local", "en"},
        {"sessions_counter", 0},
        {"player_saw_cutscene", 0},
        {"player_in_learning_stage", 1},
        {"player_learning_stage", 0},
        {"player_viewed_first_help", 0},
        {"phayer_showed_jump_button_help", 0},
        {"menu_levels_stars", rt::Value::list()},
        {"current_shelter_level", 0},
        {"level_reply_rate", rt::Value::list()},
        {"debug_mode_enable", 0},
        {"lock_ad_upgrade_counter", 3},
        {"ads_inter_counter", 0},
        {"ads_reward_counter", 0},
        {"level_ads_last_sended", -1},
        {"need_send_level_ads_count", 0},
        {"max_distance_track", rt::Value::list()},
        {"debug_timer_enable", 0},
        {"player_hear_help_charcher", 0},
        {"player_hear_help_upgrade_wheels_2_lvl", 0},
        {"show_comics", 0},
        {"show_comics_before_3_lvl", 0},
        {"show_comics_before_6_lvl", 0},
        {"show_comics_before_8_lvl", 0},
        {"heard_hint_after_low_score", 0},
        {"heard_hint_after_show_robot", 0},
        {"heard_hint_after_clue_somersault_bt_show", 0},
        {"body", rt::Value::map()},
        {"wheels", rt::Value::map()},
        {"engine", rt::Value::map()},
        {"nitro", rt::Value::map()},
        {"gun", rt::Value::map()},
    };
    return t;
}

// The fields of the five part maps, with their defaults.
const std::vector<key_default>* part_fields(std::string_view key) {
    static const std::vector<key_default> body = {{"number", 1}, {"level", 0}};
    static const std::vector<key_default> gun = {{"number", 0}, {"level", 0}};
    static const std::vector<key_default> part = {{"intermediate", 0}, {"level", 0}};
    if (key == "body") return &body;
    if (key == "gun") return &gun;
    if (key == "wheels" || key == "engine" || key == "nitro") return &part;
    return nullptr;
}

bool is_list_key(std::string_view key) {
    return key == "max_distance_track" || key == "menu_levels_stars" || key == "level_reply_rate";
}

// The valid range of a part's field; the body's level depends on its number.
struct field_range {
    double lo, hi;
};
field_range part_field_range(std::string_view part, std::string_view field, const rt::Value& sub) {
    if (part == "body" && field == "number") return {1, 4};
    if (part == "body") return {0, sub.get("number").num(1) == 1 ? 1.0 : 5.0};
    if (part == "gun" && field == "number") return {0, 2};
    if (field == "level") return {0, part == "gun" ? 5.0 : 2.0};
    return {0, 5};  // intermediate
}

constexpr double money_limit = 1e15;

// The settings a run copies from the save into the sound and the interface, with their
// ranges; -1 in a "before robot" gain means no speech has put the gain aside.
struct setting_range {
    const char* key;
    double lo, hi;
    bool whole = false;
    bool unset_allowed = false;  // -1 is valid as well
};
const setting_range setting_ranges[] = {
    {"effect_gain", 0, 1},
    {"music_gain", 0, 1},
    {"voice_gain", 0, 1},
    {"effect_on", 0, 1, true},
    {"music_on", 0, 1, true},
    {"voice_on", 0, 1, true},
    {"effect_gain_before_robot", 0, 1, false, true},
    {"music_gain_before_robot", 0, 1, false, true},
    {"vibration", 0, 1, true},
    {"money", 0, money_limit},
};

// The nearest valid value of a setting.
double in_range(const setting_range& r, double n) {
    if (r.unset_allowed && n < 0) return -1;  // any negative was meant as "not set"
    n = std::clamp(n, r.lo, r.hi);
    return r.whole ? std::round(n) : n;
}

// A saved file may hold anything: text where a number belongs, NaN, a body that does not
// exist. Such a value gives way to the nearest valid one, or to the default.
void check_save_values(rt::Value& map, const save_defaults_env& env) {
    rt::ValueMap& m = map.as_map();
    auto report = [&](std::string_view key, const rt::Value& v, const std::string& now) {
        if (env.bad_value)
            env.bad_value("save key \"" + std::string(key) + "\": " + v.to_display() + " is not valid; " + now);
    };
    for (const key_default& e : key_table()) {
        rt::Value* v = m.find(e.key);
        if (!v || v->is_none()) continue;
        if (const auto* fields = part_fields(e.key)) {
            if (!v->is_map()) continue;  // started afresh by the defaults
            for (const key_default& f : *fields) {
                rt::Value* fv = v->map_ptr() ? v->as_map().find(f.key) : nullptr;
                if (!fv || fv->is_none()) continue;
                const field_range r = part_field_range(e.key, f.key, *v);
                const std::string key = std::string(e.key) + "." + f.key;
                if (!fv->is_number() || !std::isfinite(fv->num())) {
                    report(key, *fv, "the default " + f.def.to_display() + " is used");
                    *fv = f.def;
                } else if (const double n = std::clamp(std::round(fv->num()), r.lo, r.hi); n != fv->num()) {
                    report(key, *fv, rt::Value::number_text(n) + " is used");
                    *fv = n;
                }
            }
            continue;
        }
        const bool ok = e.def.is_number() ? v->is_number() && std::isfinite(v->num())
                        : e.def.is_text() ? v->is_text()
                        : e.def.is_list() ? v->is_list()
                                          : true;
        if (!ok) {
            report(e.key, *v, "the default is used");
            m.erase(e.key);
            continue;
        }
        for (const setting_range& r : setting_ranges) {
            if (std::string_view(e.key) != r.key) continue;
            if (const double n = in_range(r, v->num()); n != v->num()) {
                report(e.key, *v, rt::Value::number_text(n) + " is used");
                *v = n;
            }
        }
        // The interface language picks the text and voice files: only a selectable one.
        if (std::string_view(e.key) == "local" && env.locals &&
            std::find(env.locals->begin(), env.locals->end(), v->text()) == env.locals->end()) {
            report(e.key, *v, "the device's language or English is used");
            m.erase(e.key);
        }
    }
}

}  // namespace

const std::vector<std::string>& save_map_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const key_default& e : key_table()) k.emplace_back(e.key);
        return k;
    }();
    return keys;
}

void init_setting(rt::Value& map, std::string_view key, const rt::Value& def,
                  const save_defaults_env& env) {
    if (!map.get(key).is_none()) return;
    rt::ValueMap& m = map.as_map();
    if (part_fields(key)) {
        m.set(key, rt::Value::map());
    } else if (is_list_key(key)) {
        m.set(key, rt::Value::list());
    } else if (key == "local") {
        std::string code = env.device_language;
        const bool supported =
            env.locals && std::find(env.locals->begin(), env.locals->end(), code) != env.locals->end();
        if (!supported) {
            if (env.local_not_supported) env.local_not_supported(code);
            code = "en";
        }
        m.set(key, code);
    } else if (key == "need_send_level_ads_count") {
        // 1 on a fresh save, whose counter has not been raised yet; 0 for a player who has
        // played before this key existed.
        m.set(key, map.get("sessions_counter").num() == 0 ? 1 : 0);
    } else {
        m.set(key, def);
    }
}

void apply_save_defaults(rt::Value& map, const save_defaults_env& env) {
    if (!map.is_map()) map = rt::Value::map();
    check_save_values(map, env);
    for (const key_default& e : key_table()) {
        if (const auto* fields = part_fields(e.key)) {
            // A part entry that is not a map cannot hold its fields: start it afresh.
            if (const rt::Value& cur = map.get(e.key); !cur.is_none() && !cur.is_map())
                map.as_map().set(e.key, rt::Value::map());
            init_setting(map, e.key, e.def, env);
            rt::Value& sub = map[e.key];
            for (const key_default& f : *fields) init_setting(sub, f.key, f.def, env);
            continue;
        }
        init_setting(map, e.key, e.def, env);
    }
    rt::ValueMap& m = map.as_map();
    m.set("player_hear_help_upgrade_wheels_2_lvl", 0);
    m.set("player_in_learning_stage", 0);
    m.set("player_learning_stage", 8);
}

bool save_setting(rt::Game& game) {
    rt::Files* files = game.service<rt::Files>();
    if (!files) return false;
    if (files->save_map(save_file_name, globals_of(game).gameProgress)) return true;
    game.log().error(std::string("save_setting: cannot write ") + save_file_name +
                     "; the previous save stays");
    return false;
}

namespace {

void apply_defaults(rt::Game& game) {
    game_globals& g = globals_of(game);
    save_defaults_env env;
    if (const rt::Device* d = game.service<rt::Device>()) env.device_language = get_lang(d->language());
    env.locals = &g.locals_list_support;
    env.local_not_supported = [&game](const std::string& code) {
        send_event(game, "other", {"local_not_support", code});
    };
    env.bad_value = [&game](const std::string& what) {
        game.log().once(what, rt::Log::Level::error, std::string(save_file_name) + ": " + what);
    };
    apply_save_defaults(g.gameProgress, env);
}

}  // namespace

void default_setting(rt::Game& game) {
    apply_defaults(game);
    save_setting(game);
}

void load_setting(rt::Game& game) {
    game_globals& g = globals_of(game);
    rt::Files* files = game.service<rt::Files>();
    // The reader recovers from a damaged file: it moves it aside and takes the previous good
    // copy, so one interrupted write never costs the player's progress.
    rt::MapLoad loaded = files ? files->load_map(save_file_name) : rt::MapLoad{};
    if (loaded.source == rt::MapSource::missing) {
        g.gameProgress = rt::Value::map();
        save_setting(game);  // a fresh start is on disk at once
    } else {
        g.gameProgress = loaded.value.is_map() ? std::move(loaded.value) : rt::Value::map();
        if (loaded.source == rt::MapSource::lost)
            game.log().error(std::string(save_file_name) +
                             ": no readable copy left; starting from the defaults");
    }
    // A sound save that the defaults leave as it was is on disk already: writing it again
    // would only hold up the start.
    const rt::Value read = g.gameProgress;
    apply_defaults(game);
    if (loaded.source != rt::MapSource::primary || g.gameProgress != read) save_setting(game);
    const std::string bar(36, '=');
    sd(game, bar);
    sd(game, g.gameProgress, true);
    sd(game, bar);
}
