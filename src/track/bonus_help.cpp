// The first race's explanation of a bonus box: the race stops, the spotlight finds the box,
// and the robot tells what it gives and which button or gauge goes with it.
#include "track/box_bonus.h"

#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/mt_obj.h"
#include "core/mt_pool.h"
#include "core/save_map.h"
#include "core/tween_manager.h"
#include "core/view.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "screens/robot_speaker.h"
#include "vehicle/car_destroying_indicator.h"
#include "vehicle/race_back_gas.h"
#include "vehicle/race_boost_btn.h"
#include "vehicle/race_shoot_btn.h"

namespace {

std::string starts(rt::Game& game, const char* line) { return voice_line_path(game, "starts_voice", line); }

// The spotlight moves to a GUI point and stops following the box; the hand points there after
// a wait.
void point_at(rt::Game& game, double gx, double gy, double wait_seconds) {
    game.each<help_circle>([&](help_circle& c) {
        if (c.state == help_circle::destroying) return;
        c.circle_position = {gx, gy};
        c.object_for_pursuit_id.reset();
    });
    if (help_hand* h = set_help(game, rt::Value(rt::ValueList{gx, gy}), true))
        h->help_in_GUI()->set_timeout(wait_seconds * game.room_speed());
}

template <class T>
void point_at_button(rt::Game& game, double dx, double dy, double wait_seconds) {
    if (const T* b = game.first<T>()) point_at(game, b->x + dx, b->y + dy, wait_seconds);
}

void set_touches(rt::Game& game, bool on) {
    game.each<mtPool>([on](mtPool& p) { p.enable = on; });
}

// The race goes on: the world runs, touches come back, the spotlight fades and the machine
// gun may now take the box.
void release(rt::Game& game) {
    resume_physics(game);
    set_touches(game, true);
    game.each<help_circle>([](help_circle& c) { c.state = help_circle::destroying; });
    bonus_help_state& s = bonus_help_of(game);
    if (auto f = std::move(s.off_god_mode)) f();
    s.off_god_mode = nullptr;
}

void explain_ammunition(rt::Game& G) {
    set_show_robot(G, starts(G, "blue_token_help"), false, {}, [&G] {
        set_show_robot(
            G, starts(G, "intro_4_0"), true, [&G] { point_at_button<race_shoot_btn>(G, -10, -150, 0.5); },
            [&G] { release(G); }, true);
    });
}

void explain_nitro(rt::Game& G) {
    set_show_robot(G, starts(G, "pink_token_help"), false, {}, [&G] {
        set_show_robot(
            G, starts(G, "intro_5_0"), false, [&G] { point_at_button<race_boost_btn>(G, 10, -165, 0.5); },
            [&G] { release(G); });
    });
}

void explain_time(rt::Game& G) {
    set_show_robot(G, starts(G, "orange_token_help"), false, {}, [&G] {
        set_show_robot(
            G, voice_line_path(G, "additional_voice", "back_button_help"), false,
            [&G] { point_at_button<race_back_gas>(G, 0, -140, 0.3); },
            [&G] {
                set_show_robot(
                    G, starts(G, "intro_6_0"), false,
                    [&G] {
                        if (car_destroying_indicator* hud = G.first<car_destroying_indicator>()) {
                            hud->show_hint = 1;
                            if (help_hand* h = set_help(G, rt::Value(rt::ValueList{hud->x, hud->y}), true))
                                h->help_in_GUI()->set_timeout(0.5 * G.room_speed());
                        }
                    },
                    [&G] {
                        G.each<car_destroying_indicator>([](car_destroying_indicator& h) { h.speed_up_alpha = -h.speed_up_alpha; });
                    });
                game_globals& g = globals_of(G);
                rt::Value& save = g.gameProgress;
                if (save.get("wheels").get("level").num(0) == 0 && save.get("nitro").get("level").num(0) == 0 &&
                    save.get("engine").get("level").num(0) == 0)
                    g.voice_need_player_buy_upgrade = 1;
                save.as_map().set("player_viewed_first_help", 1);
                save_setting(G);
                release(G);
            });
    });
}

}  // namespace

void explain_bonus(rt::Game& G, box_bonus& box) {
    // Only the robot's lines end the stop: without a robot the race would stay stopped.
    if (G.count<robot_speaker>() == 0) {
        G.log().once("bonus_help:no_robot", rt::Log::Level::warning, "bonus box: no robot to explain it; the race goes on");
        return;
    }
    rt::Ref<box_bonus> ref(&box);
    bonus_help_of(G).off_god_mode = [ref] {
        if (box_bonus* b = ref.get()) b->not_destroy = 0;
    };
    switch (box.type()) {
        case box_bonus::ammunition: explain_ammunition(G); break;
        case box_bonus::nitro: explain_nitro(G); break;
        case box_bonus::extra_time: explain_time(G); break;
        default: break;
    }
    const auto at = standard_coords_to_GUI(G, box.x, box.y);
    set_help_circle(G, at, 0.5, 0.2, &box);
    // Fingers on buttons let go as if lifted, and none is taken until the robot has spoken.
    G.each<mtObj>([](mtObj& o) {
        if (o.mt_devId_p == -1) return;
        o.mt_devId_p = -1;
        o.mt_over = 0;
        o.on_touch_released();
    });
    stop_physics(G);
    set_touches(G, false);
}
