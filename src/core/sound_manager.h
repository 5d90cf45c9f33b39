// The sound manager: every sound of the game starts through `sm`, which gives it a sound
// type. The type picks the on/off switch and the volume of the save map and decides whether
// the sound stops at room end. The persistent `sound_manager` keeps the menu music playing
// from room to room and fades out sounds handed to it.
#pragma once

#include "runtime/audio/audio.h"
#include "runtime/kernel/game.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Sound types: the index of a type's list in `sm`.
enum sound_type : int {
    sound_effects = 0,
    sound_music = 1,
    sound_voice = 2,
    sound_background_music = 3,
    sound_lasting_effects = 4,
};
inline constexpr int sound_type_count = 5;

// Save keys of a type's switch and volume.
const char* sound_type_switch_key(int type);
const char* sound_type_gain_key(int type);

// One sound that `sm` started or was told about.
struct playing_sound {
    rt::VoiceId instance;
    rt::SoundId stream;  // none for a sound asset
    std::string name;    // the asset's name or the streamed path without ".ogg"
    bool fixed_gain = false;  // its owner drives its gain; volume changes leave it alone
};

// The record `sm`: one per game.
class sm_record {
public:
    explicit sm_record(rt::Game& game) : game_(game) {}

    std::array<std::vector<playing_sound>, sound_type_count> list_all_sounds;

    void _init();
    // `sound` is an asset name (is_asset) or a bundle path without ".ogg" (streamed).
    // None when the type is switched off, the asset is missing, no_stack finds it playing or
    // the file cannot be streamed. `reserved` has no effect.
    rt::VoiceId play(std::string_view sound, bool is_asset = true, int type = sound_effects,
                     bool loop = false, bool no_stack = false, double reserved = 0,
                     double priority = 15, bool fixed_gain = false);
    // The asset, or none when no_stack is set and it is playing already.
    rt::SoundId stack_check(std::string_view sound, bool no_stack);
    // For sounds started elsewhere (the emitter functions).
    void add_to_check_list(rt::VoiceId instance, std::string_view name, bool fixed_gain,
                           int type = sound_effects);
    void stop_sound_type(int type);
    // Effects, music and voice; background music and lasting effects play on.
    void stop_all();
    // Sets the gain on every recorded sound of the type but those of fixed gain; 0 while the
    // type is switched off. `time` is in milliseconds.
    void chnage_volume_with_type(int type, double gain, double time = 0);
    double sound_type_to_check_enable(int type) const;
    double get_gain_with_type(int type) const;

private:
    rt::Audio* audio() const { return game_.service<rt::Audio>(); }
    void drop_ended(int type);
    rt::Game& game_;
};

// The game's `sm`, made on first use.
sm_record& sm(rt::Game& game);

// State of `sound_manager` that other code reaches.
struct sound_manager_state {
    rt::VoiceId background_sound;  // the background music now playing
    std::vector<rt::VoiceId> list_fade_sound;
    double now_play_loop_sound = 1;
};
sound_manager_state& sound_state(rt::Game& game);

class sound_manager : public rt::Instance {
    RT_OBJECT(sound_manager, rt::Instance)
public:
    void on_create() override;
    void on_step() override;
    void on_room_start() override;
    void on_room_end() override;
};

// A positional sound of a moving object: the fields the emitter functions keep for it.
struct audio_object_emitter {
    rt::EmitterId audio_emmiter;
    rt::VoiceId sound_id;
    double ref_dist = 0, max_dist = 0;  // room pixels
    double audio_started = 0;
    double emitter_enabled = 0;  // the emitter's gain has been set to the effects volume
};

void audio_object_emitter_init(rt::Game& game, audio_object_emitter& e, double x, double y,
                               double ref_dist, double max_dist);
void audio_object_emitter_move(rt::Game& game, audio_object_emitter& e, double x, double y);
// Replaces whatever plays on the emitter.
void audio_object_emitter_play(rt::Game& game, audio_object_emitter& e, std::string_view sound,
                               bool loop = true);
void audio_object_emitter_stop(rt::Game& game, audio_object_emitter& e);
void audio_object_emitter_destroy(rt::Game& game, audio_object_emitter& e);
