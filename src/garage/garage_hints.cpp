/*
 * Turns the coins and the panels' state into spoken and pointed hints. Planning only reads and
 * acting only follows the plan, so what a visit would show can be worked out without changing the
 * save map or starting the robot.
 */
#include "garage/garage_hints.h"

#include "garage/frame_upgrade.h"

#include "core/game_globals.h"
#include "core/save_map.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"

garage_hint_plan plan_purchase_hints(rt::Game& G) {
    garage_hint_plan plan;
    game_globals& g = globals_of(G);
    const rt::Value& save = g.gameProgress;
    const double money = save.get("money").num(0);
    // Compares with the coins directly, because a panel's can_be_upgrade is only as fresh as its
    // last step.
    auto affordable = [&](const frame_upgrade& p) {
        return p.is_available > 0.5 && p.prices_ok > 0.5 && p.price_detail <= money;
    };
    // frame_purchase clears this flag. While it is set the wheels hint is not considered, even if
    // no panel is affordable.
    if (g.voice_need_player_buy_upgrade > 0.5) {
        G.each<frame_upgrade>([&](frame_upgrade& p) {
            if (affordable(p)) plan.panels.push_back(&p);
        });
        if (!plan.panels.empty()) {
            plan.line_folder = "starts_voice";
            plan.line = "garage_1";
        }
    } else if (save.get("player_hear_help_upgrade_wheels_2_lvl").num(0) == 0) {
        G.each<frame_upgrade>([&](frame_upgrade& p) {
            if (p.type_update_detail == "wheels" && p._level_ == 5 && affordable(p)) plan.panels.push_back(&p);
        });
        if (!plan.panels.empty()) {
            plan.line_folder = "additional_voice";
            plan.line = "upgr_wh_2";
            plan.clear_queue = true;
            plan.wheels_hint = true;
        }
    }
    return plan;
}

void run_purchase_hints(rt::Game& G) {
    const garage_hint_plan plan = plan_purchase_hints(G);
    for (frame_upgrade* p : plan.panels) point_help_gui(G, p->x, p->y, 138);
    // Set only when the hint is really given, so a player short of coins can still get it on a
    // later visit.
    if (plan.wheels_hint) globals_of(G).gameProgress["player_hear_help_upgrade_wheels_2_lvl"] = 1;
    if (!plan.line.empty()) robot_say(G, plan.line_folder, plan.line, {}, plan.clear_queue);
    if (plan.wheels_hint) save_setting(G);
}

void robot_clear_queue(rt::Game& G) {
    if (robot_speaker* r = G.first<robot_speaker>()) {
        // The queue is emptied before the line is cut, so no queued phrase remains to follow it.
        r->queue_play_phrases.clear();
        r->cut_line();
    }
}

void robot_say(rt::Game& G, const std::string& folder, const std::string& line, std::function<void()> on_start,
               bool clear_queue) {
    set_show_robot(G, voice_line_path(G, folder, line), clear_queue, std::move(on_start));
}

void point_help_gui(rt::Game& G, double x, double y, double angle) {
    // The timeout is in steps: a room speed of 60 gives 30. No hand, no settings.
    if (help_hand* h = set_help(G, rt::Value(rt::ValueList{x, y})))
        h->help_in_GUI()->set_timeout(G.room_speed() / 2)->set_angle(angle);
}

void remove_help_pointers(rt::Game& G) {
    G.each<help_circle>([](help_circle& c) { c.state = help_circle::destroying; });
    remove_help(G);
}
