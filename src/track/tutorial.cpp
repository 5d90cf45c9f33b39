// The tutorial stages and the robot's comments, run in the race-room controller's end step.
#include "track/tutorial.h"
#include "track/track_generation.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/mt_obj.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_gas.h"
#include "vehicle/race_jump_btn.h"
#include "vehicle/race_shield_btn.h"
#include "vehicle/race_shoot_btn.h"

#include <algorithm>
#include <vector>

namespace {

// Hands out a reference, so a change made through it lands in the shared progress map itself.
rt::Value& save_of(rt::Game& game) { return globals_of(game).gameProgress; }

// The last instance of the class the stage points at, or null.
template <class T>
rt::Instance* last_of(rt::Game& game) {
    rt::Instance* found = nullptr;
    game.each<T>([&](T& t) { found = &t; });
    return found;
}

// Pairs each stage with the one button it unlocks. Stage 0 and anything above 5 give null, as does
// a button that is not in the room, and tutorial_rule then skips the pause.
rt::Instance* stage_button(rt::Game& game, int stage) {
    switch (stage) {
        case 1: return last_of<race_gas>(game);
        case 2: return last_of<race_jump_btn>(game);
        case 3: return last_of<race_boost_btn>(game);
        case 4: return last_of<race_shoot_btn>(game);
        case 5: return last_of<race_shield_btn>(game);
        default: return nullptr;
    }
}

// What the stage's own button does when it ends the pause, for the stages whose button has no
// such rule: the world runs again and the pointers go.
void end_tutorial_pause(rt::Game& game) {
    // Takes back what tutorial_rule set up when the stage began: the stopped physics, the single
    // pressable button, the hand and the spotlight. Leaving out only_pressed_clear would keep the
    // other buttons dead after the race resumes.
    resume_physics(game, true);
    only_pressed_clear(game);
    remove_help(game);
    game.each<help_circle>([](help_circle& c) { c.state = help_circle::destroying; });
}

}  // namespace

// Only x is read by tutorial_rule, as the distance the car must pass. Entering stage n loads row
// n, so with these rows stage 1 lasts until x exceeds 9068. Row 5 is loaded but not acted on,
// because stages stop advancing at 5.
rt::Value tutorial_stage_rows() {
    const double rows[6][2] = {{549, 760}, {9068, 741}, {12610, 271}, {29989, 323}, {78185, 318}, {83587, 586}};
    rt::ValueList out;
    for (const auto& r : rows) out.emplace_back(rt::ValueList{r[0], r[1]});
    return rt::Value(std::move(out));
}

void init_button_with_help(rt::Game& game, rt::Instance& button) {
    // Clearing first keeps a button from an earlier call from staying pressable beside the new
    // one.
    only_pressed_clear(game);
    only_pressed_add(game, button);
    const double sx = button.xstart, sy = button.ystart;
    set_help_circle(game, {sx, sy - 3}, 0.4, 0.27);
    if (help_hand* h = set_help(game, rt::Value(rt::ValueList{sx + 20, sy - 20}), true, 30, true)) h->help_gui = 1;
}

// Shuffles both sets of lines and rewinds their positions. comment_rule then walks each list in
// order, so no line repeats until its whole list has been used.
void track_generation::init_comment_cycles() {
    rt::Random& rnd = game().random();
    auto cycle = [&](const auto& lines, rt::Value& list, double& pos, double& len) {
        std::vector<std::string> v(std::begin(lines), std::end(lines));
        rnd.shuffle(v);
        rt::ValueList out(v.begin(), v.end());
        list = rt::Value(std::move(out));
        pos = 0;
        len = static_cast<double>(v.size());
    };
    cycle(simple_voice_lines, simple_voice_action, simple_voice_action_pos, simple_voice_action_len);
    cycle(explosion_voice_lines, explosion_voice_action, explosion_voice_action_pos, explosion_voice_action_len);
}

void track_generation::on_end_step() {
    tutorial_rule();
    comment_rule();
}

void track_generation::tutorial_rule() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (tutorial_stage_paused > 0.5) {
        // A stage whose button is gone, or whose button took its press without ending the
        // pause itself, lets the race go on: a stopped world with nothing to press would stay
        // stopped for good.
        rt::Instance* target = tutorial_target.get();
        const auto* touch = dynamic_cast<const mtObj*>(target);
        // A missing stage reads as 8, which counts as a finished tutorial both here and in the
        // advance check below.
        const double stage = save_of(G).get("player_learning_stage").num(8);
        if (g.now_paused < 0.5) {
            // The button ended the pause itself, so only the flag is left to drop.
            tutorial_stage_paused = 0;
        } else if (!target || (touch && touch->mt_devId_p != -1 && stage != 1)) {
            // Reached when the button is gone or, outside stage 1, when a finger is on it. In
            // stage 1 a touch on the gas button alone does not end the pause here.
            end_tutorial_pause(G);
            tutorial_stage_paused = 0;
        }
    }

    const double stage = save_of(G).get("player_learning_stage").num(8);
    // Advances one stage at a time, and only while the stage is below 5. The new stage is
    // therefore at most 5, which still fits the six rows.
    if (!(g.car_pos_x > next_stage_in_coord && stage < 5)) return;
    const double next = stage + 1;
    // Stored before the button is looked up, so the stage counts as reached even when there is
    // nothing to press and the race is not stopped.
    save_of(G).as_map().set("player_learning_stage", next);  // written with the next save
    creating_btn(0);
    const rt::Value& row = lern_road_stages_positions.at(static_cast<std::size_t>(std::max(0.0, next)));
    next_stage_in_coord = row.at(0).num(0);
    // Without the stage's button there is nothing to press: the race goes on unstopped.
    rt::Instance* target = stage_button(G, static_cast<int>(next));
    if (!target) {
        sd(G, rt::Value(rt::ValueList{"tutorial stage", next, "has no button to point at: the race goes on"}));
        return;
    }
    stop_physics(G);
    init_button_with_help(G, *target);
    tutorial_target = target;
    tutorial_stage_paused = 1;
}

// Watches for a burst of destruction: four or more live records in list_events_for_show_robot.
// Each record holds a kind and the steps it has left to live.
void track_generation::comment_rule() {
    rt::Game& G = game();
    game_globals& g = globals_of(G);
    if (g.level_selected < 2) return;
    rt::Globals& vars = G.globals();
    rt::Value list = vars.get("list_events_for_show_robot");
    rt::ValueList* records = list.list_ptr();
    if (!records) return;
    double counts[3] = {0, 0, 0};
    // Walks backwards so that erasing a record does not shift the ones still to be visited.
    for (std::size_t i = records->size(); i-- > 0;) {
        rt::Value& rec = (*records)[i];
        // Counted before the countdown, so a record that expires in this step still weighs in the
        // choice of line, though not in the size check below. Kinds outside 0 to 2 fall into the
        // nearest slot.
        counts[static_cast<int>(std::clamp(rec.at(0).num(0), 0.0, 2.0))] += 1;
        const double left = rec.at(1).num(0) - 1;
        if (left <= 0) records->erase(records->begin() + static_cast<std::ptrdiff_t>(i));
        else rec.as_list()[1] = left;
    }
    if (vars.num("robot_show_timeout") > 0) vars.set("robot_show_timeout", vars.num("robot_show_timeout") - 1);
    if (records->size() >= 4) {
        const robot_speaker* robot = G.first<robot_speaker>();
        const bool can_speak = vars.num("show_end_screen") < 0.5 || (robot && robot->is_on_screen > 0.5);
        if (can_speak && vars.num("robot_show_timeout") <= 0) {
            // Kind 0 must strictly outnumber both others: counts of 3, 1, 0 pick a simple line,
            // while a tie such as 2, 2, 0 picks an explosion line.
            const bool simple = counts[0] > counts[1] && counts[0] > counts[2];
            rt::Value& cycle = simple ? simple_voice_action : explosion_voice_action;
            double& pos = simple ? simple_voice_action_pos : explosion_voice_action_pos;
            const double len = simple ? simple_voice_action_len : explosion_voice_action_len;
            const std::string line = cycle.at(static_cast<std::size_t>(pos)).text();
            rt::Game* game_ptr = &G;
            // The callback starts the quiet time of 2 * room_speed, which this rule counts down by
            // one per step. It captures the game rather than this controller, so it does not
            // depend on the controller still existing.
            set_show_robot(G, voice_line_path(G, "starts_voice", line), false, {}, [game_ptr] {
                game_ptr->globals().set("robot_show_timeout", 2 * game_ptr->room_speed());
            });
            // Wraps to the start without a new shuffle: with nine lines, position 8 is followed by
            // 0.
            pos = pos + 1 >= len ? 0 : pos + 1;
        }
        // Emptied even when the robot could not speak, so a burst during the quiet time is dropped
        // rather than commented on late.
        records->clear();
    }
    vars.set("list_events_for_show_robot", std::move(list));
}
