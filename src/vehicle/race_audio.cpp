/*
 * Wraps voice control, effects, robot lines and access to the race hooks for the race controls.
 * The direct voice calls fetch the audio service each time and do nothing without it, so callers
 * need no check of their own.
 */
#include "vehicle/race_audio.h"

#include "core/debug_log.h"
#include "core/sound_manager.h"
#include "screens/robot_speaker.h"
#include "runtime/audio/audio.h"
#include "runtime/kernel/game.h"

#include <memory>

namespace race {

bool voice_playing(rt::Game& game, rt::VoiceId voice) {
    rt::Audio* a = game.service<rt::Audio>();
    return a && voice && a->is_playing(voice);
}

void stop_voice(rt::Game& game, rt::VoiceId& voice) {
    if (rt::Audio* a = game.service<rt::Audio>(); a && voice) a->stop(voice);
    // The handle is cleared even when there is no audio service, so the caller never holds on to
    // an old voice.
    voice = rt::VoiceId{};
}

void set_voice_gain(rt::Game& game, rt::VoiceId voice, double gain, double seconds) {
    if (rt::Audio* a = game.service<rt::Audio>(); a && voice) a->set_gain(voice, gain, seconds);
}

rt::VoiceId play_effect(rt::Game& game, std::string_view sound, bool loop, double priority) {
    return sm(game).play(sound, true, sound_effects, loop, false, 0, priority);
}

void pause_all_sound(rt::Game& game) {
    if (rt::Audio* a = game.service<rt::Audio>()) a->pause_all();
}

void resume_all_sound(rt::Game& game) {
    if (rt::Audio* a = game.service<rt::Audio>()) a->resume_all();
}

void show_robot(rt::Game& game, std::string_view folder, std::string_view line) {
    const std::string path = voice_line_path(game, folder, line);
    sd(game, rt::Value(rt::ValueList{"robot line", path}));
    set_show_robot(game, path);
}

}  // namespace race

#include "vehicle/race_hooks.h"

race_hooks& race_hooks_of(rt::Game& game) {
    // The hooks are created on first use and owned by the game; later calls return that same
    // object.
    if (auto* h = game.service<race_hooks>()) return *h;
    return game.attach(std::make_unique<race_hooks>());
}
