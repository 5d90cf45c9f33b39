// Small sound and companion helpers shared by the race controls.
#pragma once

#include "runtime/audio/audio_handles.h"

#include <string>
#include <string_view>

namespace rt {
class Game;
}

namespace race {

bool voice_playing(rt::Game& game, rt::VoiceId voice);
// Stops the voice when it plays and forgets it.
void stop_voice(rt::Game& game, rt::VoiceId& voice);
void set_voice_gain(rt::Game& game, rt::VoiceId voice, double gain, double seconds = 0);
// One effect through the sound manager.
rt::VoiceId play_effect(rt::Game& game, std::string_view sound, bool loop = false, double priority = 15);
void pause_all_sound(rt::Game& game);
void resume_all_sound(rt::Game& game);
// Queues a voice line of the robot companion from a voice folder.
void show_robot(rt::Game& game, std::string_view folder, std::string_view line);

}  // namespace race
