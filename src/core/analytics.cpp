/*
 * Turns game events into text parameters, hands them to the analytics service and echoes them to
 * the log on desktop. Everything reported goes through send_event, which converts the values once
 * and uses the same texts for both outputs. The controller feeds it from timer, room and
 * advertising callbacks. Its on_create must run before the first on_room_start, because it loads
 * the room record which that method checks and extends through the globals.
 */
#include "core/analytics.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/record_file.h"
#include "runtime/data/json.h"
#include "runtime/device/analytics.h"

#include <cmath>
#include <cstdio>

std::string event_param_text(const rt::Value& v) {
    if (!v.is_number()) return v.to_display();
    const double n = v.num();
    // The finite test is needed because infinity equals its own floor and would pass as a whole
    // number. So 2.0 gives "2", while 2.5 goes on to give "2.50".
    if (std::isfinite(n) && n == std::floor(n)) return rt::Value::number_text(n);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", n);
    return buf;
}

std::string event_path_json(const std::vector<std::string>& params) {
    if (params.empty()) return "";
    auto quoted = [](const std::string& s) { return rt::json_write(rt::Value(s)); };
    std::string out;
    // A single parameter has no partner to nest, so without this case the loop below would be
    // skipped and a bare string without braces would come out.
    if (params.size() == 1) return out.append("{").append(quoted(params[0])).append(":\"\"}");
    // Every parameter but the last opens an object, and the same number of braces closes them. For
    // a, b, c the loop writes {"a":{"b": and then "c" and }} follow.
    for (std::size_t i = 0; i + 1 < params.size(); ++i) out.append("{").append(quoted(params[i])).append(":");
    out += quoted(params.back());
    out.append(params.size() - 1, '}');
    return out;
}

std::string event_console_line(std::string_view name, const std::vector<std::string>& params) {
    const std::string n(name);
    switch (params.size()) {
        case 0: return "$$" + n;
        case 1: return "$$ " + n + ": " + params[0];
        case 2: return "$$ " + n + "->" + params[0] + ": " + params[1];
        case 3: return "$$ " + n + "->" + params[0] + "->" + params[1] + ":  " + params[2];
        // Four or more parameters: all but the last join the arrow chain, so a, b, c, d give
        // "->a->b->c: d" after the name.
        default: {
            std::string s = "$$ " + n;
            for (std::size_t i = 0; i + 1 < params.size(); ++i) s += "->" + params[i];
            return s + ": " + params.back();
        }
    }
}

void send_event(rt::Game& game, std::string_view name, const std::vector<rt::Value>& params) {
    // A rejected event leaves no trace at all, as this return also comes before the desktop echo.
    if (name.empty() || params.size() > 5) return;
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const rt::Value& p : params) texts.push_back(event_param_text(p));
    // The service is optional; without it the event is still echoed on desktop.
    if (rt::Analytics* a = game.service<rt::Analytics>()) {
        if (texts.empty()) a->send(name);
        else a->send(name, event_path_json(texts));
    }
    if (globals_of(game).desktop()) game.log().info(event_console_line(name, texts));
}

std::string room_get_name_ext(rt::Game& game, int room) {
    return room == 0 ? std::string("rm_race") : game.room_name(room);
}

// --- discovered rooms -----------------------------------------------------------------------

rt::Value discovered_struct_value(rt::Game& game) {
    const game_globals& g = globals_of(game);
    return rt::Value(rt::ValueMap{{"rooms", g.discovered_rooms}, {"file_name", g.discovered_file_name}});
}

double check_discover(rt::Game& game, std::string_view room_name) {
    // on_room_start takes 0 as "not visited yet"; discover_room writes 1.
    return globals_of(game).discovered_rooms.get(room_name).num(0);
}

void send_anal(rt::Game& game, std::string_view room_name) {
    send_event(game, "discovered", {std::string(room_name)});
}

void discover_room(rt::Game& game, std::string_view room_name) {
    game_globals& g = globals_of(game);
    // The mark must be set before the save, because the saved value is built from the globals. The
    // global has to hold a map already, which on_create sees to.
    g.discovered_rooms.as_map().set(room_name, 1);
    save_struct(game, discovered_struct_value(game), g.discovered_file_name);
    send_anal(game, room_name);
}

// --- metrica_controller ---------------------------------------------------------------------

void metrica_controller::declare_fields(rt::Fields<metrica_controller>& f) {
    f.add("time_in_room", &metrica_controller::time_in_room);
    f.add("reward_count", &metrica_controller::reward_count);
    f.add("inter_count", &metrica_controller::inter_count);
}

// Ten seconds' worth of steps: 300 at a room speed of 30, 600 at 60. The speed is read at each
// arming, so a changed frame rate counts from the next beat.
void metrica_controller::arm_heartbeat() { set_timer(0, 10 * game().room_speed()); }

void metrica_controller::on_create() {
    game_globals& g = globals_of(game());
    time_in_room = 0;
    g.visited_room_counter = 0;
    arm_heartbeat();
    send_event(game(), "session_numb", {g.gameProgress.get("sessions_counter").num()});
    // The empty map goes in before the load, so that a failed load still leaves a map for
    // discover_room to write into.
    g.discovered_rooms = rt::Value::map();
    g.discovered_file_name = "discovered_rooms.map";
    if (auto rec = load_struct(game(), g.discovered_file_name)) {
        // A record that is not ours keeps the empty one: every room counts as new again.
        if (const rt::Value& rooms = rec->get("rooms"); rooms.is_map()) g.discovered_rooms = rooms;
        else sd(game(), "discovered_rooms.map: no \"rooms\" record, starting afresh");
    }
    reward_count = 0;
    inter_count = 0;
}

void metrica_controller::on_timer(int n) {
    if (n != 0) return;
    send_event(game(), "session");
    send_event(game(), "10_counter", {room_get_name_ext(game(), game().room())});
    // The heartbeat goes on only because each beat arms the next one.
    arm_heartbeat();
}

void metrica_controller::on_step() { time_in_room += globals_of(game()).coef_framerate; }

namespace {

double minutes_since_start(rt::Game& game) {
    // Started minutes count in full: 90 seconds is 1.5 and is reported as 2.
    return std::ceil(static_cast<double>(game.clock().now_us()) / 60e6);
}

}  // namespace

void metrica_controller::on_room_start() {
    game_globals& g = globals_of(game());
    const int room = game().room();
    send_event(game(), "funnel", {room_get_name_ext(game(), room), "enter", minutes_since_start(game())});
    // Counted on entry, so the user_flow event at the room's end carries this room's own number, 1
    // for the first.
    g.visited_room_counter += 1;
    // The record is keyed by the room's own name, not by the reported one, which differs for room
    // 0.
    const std::string own = game().room_name(room);
    if (check_discover(game(), own) == 0) discover_room(game(), own);
}

void metrica_controller::on_room_end() {
    game_globals& g = globals_of(game());
    const std::string reported = room_get_name_ext(game(), game().room());
    // 300 design frames at 30 fps are ten seconds, so the last value is the stay in ten-second
    // blocks, rounded up: 450 frames give 2. The reset must come after this.
    send_event(game(), "user_flow",
               {g.gameProgress.get("sessions_counter").num(), g.visited_room_counter, reported,
                std::ceil(time_in_room / 300)});
    time_in_room = 0;
    send_event(game(), "funnel", {reported, "end", minutes_since_start(game())});
}

void metrica_controller::before_reward() {
    // Only the "before" call counts, so the matching after_reward reports the same number. The
    // second event carries a fixed "tick" in place of the number, which makes it identical for
    // each advert. The inter pair works the same way.
    reward_count += 1;
    send_event(game(), "ads_counter", {"before_reward", reward_count});
    send_event(game(), "ads_counter", {"before_reward", "tick"});
}

void metrica_controller::after_reward() {
    send_event(game(), "ads_counter", {"after_reward", reward_count});
    send_event(game(), "ads_counter", {"after_reward", "tick"});
}

void metrica_controller::before_inter() {
    inter_count += 1;
    send_event(game(), "ads_counter", {"before_inter", inter_count});
    send_event(game(), "ads_counter", {"before_inter", "tick"});
}

void metrica_controller::after_inter() {
    send_event(game(), "ads_counter", {"after_inter", inter_count});
    send_event(game(), "ads_counter", {"after_inter", "tick"});
}

void metrica_controller::no_fill(std::string_view kind) {
    send_event(game(), "ads_counter", {"no_fill", std::string(kind)});
}
