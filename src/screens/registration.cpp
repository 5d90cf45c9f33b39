/*
 * Adds the screens' object classes to the game's class registry and gives the mediation state a
 * function that opens the continue prompt. Through that function the mediation code can raise the
 * prompt without depending on the screen's header.
 */
#include "screens/registration.h"

#include "core/mediation.h"
#include "runtime/kernel/game.h"
#include "screens/back_to_menu_btn.h"
#include "screens/comics.h"
#include "screens/end_game_background.h"
#include "screens/end_game_buttons.h"
#include "screens/help_circle.h"
#include "screens/help_hand.h"
#include "screens/main_menu_controll.h"
#include "screens/main_menu_mini_car.h"
#include "screens/main_menu_shelter.h"
#include "screens/press_to_continue.h"
#include "screens/reward_offers.h"
#include "screens/robot_speaker.h"
#include "screens/settings_btn.h"
#include "screens/sound_settings.h"

void register_screens(rt::Game& game) {
    // Each class is added by its type alone, so there is no name string here to keep in step with
    // it.
    rt::ClassRegistry& c = game.classes();
    c.add<robot_speaker>();
    c.add<main_menu_controll>();
    c.add<main_menu_decor>();
    c.add<main_menu_shelter>();
    c.add<main_menu_mini_car>();
    c.add<back_to_menu_btn>();
    c.add<settings_btn>();
    c.add<change_settings_menu>();
    c.add<volume_channel_on_off>();
    c.add<volume_channel_slider>();
    c.add<btn_off_vibration>();
    c.add<comics_player>();
    c.add<comics_drag_band>();
    c.add<comics_skip_button>();
    c.add<help_hand>();
    c.add<help_circle>();
    c.add<end_game_background>();
    c.add<end_game_buttons>();
    c.add<press_to_continue>();
    c.add<reward_offer_bg>();
    c.add<reward_health_get_bg>();
    c.add<reward_time_get_bg>();
    c.add<reward_video_button>();
    c.add<reward_health_get_button>();
    c.add<reward_time_get_button>();
    c.add<reward_skip_link>();
    c.add<reward_health_skip>();
    c.add<reward_time_skip>();
    // The interstitial shown mid-race holds the race behind the continue prompt.
    mediation_state(game).create_press_to_continue = [](rt::Game& g, std::function<void()> fn) {
        // The function passed in ends up as the prompt's left_released_handler and runs when the
        // player's touch ends. An empty one is fine, because the prompt tests it before the call.
        create_press_to_continue(g, std::move(fn));
    };
}
