/*
 * Plays queued voice lines one at a time through a figure that slides in from the left, with
 * effects and music lowered while it is in view. Queuing a line sets show_up; on_step moves the
 * slide, ducks the sound when the slide completes and starts the first line. From then on
 * line_timer drives the chain: when it runs out, the end handler runs and the next line starts, or
 * an empty queue sends the robot out and the volumes come back.
 */
#include "screens/robot_speaker.h"

#include "core/game_globals.h"
#include "core/main_controller.h"
#include "core/save_map.h"
#include "core/sound_manager.h"
#include "localisation/language.h"
#include "runtime/anim/skeletons.h"
#include "runtime/audio/audio.h"
#include "runtime/input/keys.h"
#include "vehicle/race_pause_menu.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ducked_gain = 0.2;
constexpr const char* skeleton_name = "spr_radio_robot_speaker_anim";

bool pause_menu_open(rt::Game& G) { return G.count<race_pause_menu_play_btn>() > 0; }

double save_gain(rt::Game& G, const std::string& key) {
    // A gain that is missing from the save or is not a number counts as full volume.
    const rt::Value& v = globals_of(G).gameProgress.get(key);
    return v.is_number() ? v.num() : 1;
}

}  // namespace

double robot_slide_curve(double t) {
    // The clamp keeps the result within 0 to 1. The curve is flat at both ends: 0.25 gives 0.15625
    // and 0.5 gives 0.5.
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

std::string voice_language(rt::Game& game) {
    const std::string& local = globals_of(game).local;
    if (is_selectable_language(local)) return local;
    game.log().once("robot:voice_language:" + local, rt::Log::Level::warning,
                    "voice lines: the language \"" + local + "\" is not one of the game's; English is spoken");
    return "en";
}

std::string voice_line_path(rt::Game& game, std::string_view folder, std::string_view line) {
    return "voiceover/" + std::string(folder) + "/" + voice_language(game) + "/" + std::string(line);
}

void upgrade_wheel_voice(rt::Game& game) { set_show_robot(game, voice_line_path(game, "additional_voice", "upgrade_wheel")); }

void set_show_robot(rt::Game& game, const std::string& path, bool clear_queue, std::function<void()> start_handler,
                    std::function<void()> end_handler, bool cut_current) {
    robot_speaker* r = game.first<robot_speaker>();
    if (!r) return;
    r->queue({path, std::move(start_handler), std::move(end_handler)}, clear_queue, cut_current);
}

void robot_speaker::declare_fields(rt::Fields<robot_speaker>& f) {
    f.add("standard_view_position_x", &robot_speaker::standard_view_position_x);
    f.add("different_x_pos", &robot_speaker::different_x_pos);
    f.add("curve_pos", &robot_speaker::curve_pos);
    f.add("curve_speed", &robot_speaker::curve_speed);
    f.add("is_on_screen", &robot_speaker::is_on_screen);
    f.add("now_played_voice_file_name", &robot_speaker::now_played_voice_file_name);
    f.add("soundless", &robot_speaker::soundless);
    f.add("state", &robot_speaker::state);
}

void robot_speaker::on_create() {
    rt::Game& G = game();
    const game_globals& g = globals_of(G);
    behind_screen_position_x = -180;
    behind_screen_position_y = g.view_height / 2 + 90;
    x = behind_screen_position_x;
    y = behind_screen_position_y;
    curve_speed = 0.09 * g.coef_framerate;
    image_xscale = image_yscale = 0.75;
    // The gains are read once, before any lowering, and are the values restore writes back. Both
    // music types share one save key, so their records agree.
    array_data_sound_gain = {{
        {sound_effects, save_gain(G, "effect_gain"), "effect_gain", "effect_gain_before_robot"},
        {sound_music, save_gain(G, "music_gain"), "music_gain", "music_gain_before_robot"},
        {sound_background_music, save_gain(G, "music_gain"), "music_gain", "music_gain_before_robot"},
    }};
    if (auto* sk = G.service<rt::SkeletonSystem>()) {
        const int id = sk->load(skeleton_name, std::string("skeletons/") + skeleton_name + ".json");
        // Without a skeleton the lines still play; on_gui_draw_end just draws nothing.
        if (id >= 0) sk->bind(*this, id);
    }
    set_animation("stop");
}

void robot_speaker::on_destroy() { restore(); }

// Room end removes the robot without its destroy event: the queue goes unheard, the volumes
// come back.
void robot_speaker::on_room_end() {
    queue_play_phrases.clear();
    restore();
}

// clear_queue drops the waiting lines together with their handlers, which then never run; the line
// being spoken goes on unless cut_current is set. Setting show_up also turns back a robot that is
// sliding out.
void robot_speaker::queue(robot_phrase phrase, bool clear_queue, bool cut_current) {
    if (clear_queue) queue_play_phrases.clear();
    queue_play_phrases.push_back(std::move(phrase));
    state = show_up;
    if (cut_current) cut_line();
}

void robot_speaker::place() {
    // different_x_pos is negative, so subtracting it moves right: with the defaults x runs from
    // -180 through -60 at half way to 60.
    x = behind_screen_position_x - different_x_pos * robot_slide_curve(curve_pos);
    y = behind_screen_position_y;
}

void robot_speaker::on_step() {
    rt::Game& G = game();
    if (state == show_up) {
        if (curve_pos < 1) {
            place();
            curve_pos = std::min(1.0, curve_pos + curve_speed);
        }
        // The move above used curve_pos before its increase, so the end position needs one more
        // place. At a speed of 0.09 this is reached on the twelfth step.
        if (curve_pos >= 1) {
            place();
            state = idle;
            duck();
            is_on_screen = 1;
        }
    } else if (state == hide) {
        if (curve_pos > 0) {
            is_on_screen = 0;
            place();
            curve_pos = std::max(0.0, curve_pos - curve_speed);
        }
        if (curve_pos <= 0) {
            place();
            state = idle;
            restore();
        }
    }
    // is_on_screen turns 1 only after duck, so the first line starts in the same step but over
    // lowered sound.
    if (is_on_screen > 0.5 && now_played_voice_file_name.empty() && !timer_running(line_timer)) start_next_phrase();
    // The pause menu holds the line where it is.
    if (pause_menu_open(G) && timer_running(line_timer)) set_timer(line_timer, timer(line_timer) + 1);
}

void robot_speaker::start_next_phrase() {
    rt::Game& G = game();
    if (queue_play_phrases.empty()) {
        set_animation("stop");
        state = hide;
        return;
    }
    robot_phrase p = std::move(queue_play_phrases.front());
    queue_play_phrases.pop_front();
    end_handler = std::move(p.end_handler);
    now_played_voice_file_name = p.path;
    voice_id = sm(G).play(p.path, false, sound_voice, false);
    if (p.start_handler) p.start_handler();
    rt::Audio* a = G.service<rt::Audio>();
    if (voice_id && a && a->is_playing(voice_id)) {
        soundless = 0;
        const double seconds = a->length(a->sound_of(voice_id));
        // The timer counts steps: a 3 second voice at a room speed of 60 gets 180.
        set_timer(line_timer, std::max(1.0, seconds * G.room_speed()));
    } else {
        soundless = 1;
        const bool voice_on = globals_of(G).gameProgress.get("voice_on").num(1) > 0.5;
        // With voices switched off the line still holds the robot for two seconds; with voices on
        // but nothing playing it ends after one step.
        set_timer(line_timer, voice_on ? 1 : 2 * G.room_speed());
    }
    set_animation("talk");
}

void robot_speaker::on_timer(int n) {
    if (n == line_timer) end_phrase();
}

void robot_speaker::end_phrase() {
    rt::Game& G = game();
    // The handler is moved out and the member cleared before the call, so it runs once. It runs
    // before the queue is checked, so a line it adds to an empty queue is spoken without the robot
    // leaving.
    std::function<void()> done = std::move(end_handler);
    end_handler = {};
    if (done) done();
    now_played_voice_file_name.clear();
    if (rt::Audio* a = G.service<rt::Audio>(); a && voice_id && a->is_playing(voice_id)) a->stop(voice_id);
    voice_id = {};
    // The next line (or the slide-out) follows at once; a slide-in still under way waits.
    if (is_on_screen > 0.5) start_next_phrase();
}

void robot_speaker::set_animation(const std::string& name) {
    animation = name;
    if (auto* sk = game().service<rt::SkeletonSystem>(); sk && sk->skeleton_of(*this) >= 0 &&
                                                         sk->animation_get(*this) != name)
        sk->animation_set(*this, name);
}

void robot_speaker::duck() {
    rt::Game& G = game();
    rt::Value& save = globals_of(G).gameProgress;
    bool changed = false;
    for (const robot_duck_record& r : array_data_sound_gain) {
        // Types already at or below 0.2 are skipped, so ducking never makes them louder: effects
        // at 0.8 drop to 0.2 with 0.8 kept as backup, music at 0.15 stays. restore has to use the
        // same test to touch the same records.
        if (r.creation_gain <= ducked_gain) continue;
        sm(G).chnage_volume_with_type(r.type, ducked_gain);
        save[r.gain_key] = ducked_gain;
        save[r.backup_key] = r.creation_gain;
        changed = true;
    }
    if (changed) {
        ducked = true;
        save_setting(G);
    }
}

void robot_speaker::restore() {
    // Slide-out, destroy and room end can all call this; the flag makes later calls do nothing.
    if (!ducked) return;
    ducked = false;
    rt::Game& G = game();
    rt::Value& save = globals_of(G).gameProgress;
    for (const robot_duck_record& r : array_data_sound_gain) {
        if (r.creation_gain <= ducked_gain) continue;
        sm(G).chnage_volume_with_type(r.type, r.creation_gain);
        save[r.gain_key] = r.creation_gain;
        save[r.backup_key] = -1;
    }
    save_setting(G);
}

void robot_speaker::on_key_press(int key) {
    if (!globals_of(game()).desktop()) return;
    // With an empty queue the robot slides in and on_step sends it straight out again.
    if (key == rt::vk::add) state = show_up;
    if (key == rt::vk::subtract) state = hide;
}

void robot_speaker::on_gui_draw_end() {
    rt::Game& G = game();
    if (curve_pos <= 0 || pause_menu_open(G)) return;
    if (auto* sk = G.service<rt::SkeletonSystem>(); sk && sk->skeleton_of(*this) >= 0) sk->draw(*this);
}
