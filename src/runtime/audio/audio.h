// Audio: the game's sound over OpenAL Soft. Sound assets by name from the bundle's sounds/
// folder (OGG or WAV, name = file stem), sounds made from streamed OGG files, voices with gain
// (above 1 too), pitch, loop, priority, fades and track position, positional emitters with a
// linear clamped falloff, and one listener.
//
// Attach it to the Game; its frame hook advances fades, refills streams and frees voices that
// ended. Fades run on the game's clock, so headless runs fade the same way every time.
// Without an audio device everything works the same on the game clock, and nothing is heard.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/kernel/system.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Game;

struct AudioDef {
    // The bundle folder: streamed files are found under it, assets in its "sounds" folder.
    std::string bundle_dir;
    // Open an audio device. Without one (or when none opens) voices still start, run their
    // course on the game clock and end, unheard; headless runs do this so that a run gives the
    // same frames every time.
    bool open_device = true;
    // OpenAL device to open; empty for the system's default.
    std::string device;
    // Mix only when asked (mix()), on a device that plays to nowhere: tests then know exactly
    // how much sound has been played, however loaded the machine is. Ignored with `device`.
    bool mix_on_request = false;
    // Voices that may sound at once; when all are busy, priority decides (see play()).
    int max_voices = 48;
    // Assets longer than this many seconds are streamed from their file, not decoded whole
    // (music: the race's 19 s loop would hold 3.4 MiB decoded); effects stay decoded.
    double stream_longer_than = 10;
};

struct PlayDef {
    bool loop = false;
    // Higher is more important. With every voice busy a new sound takes the voice of the
    // lowest-priority sound whose priority is not above its own (the oldest among equals);
    // if there is none, the new sound is not played.
    double priority = 0;
    double gain = 1;
    double pitch = 1;
    EmitterId emitter;  // none: heard at the listener, without falloff
};

struct FalloffDef {
    double reference = 100;  // full gain up to this distance in room pixels
    double maximum = 100000;  // silent from this distance on
    double factor = 1;
};

class Audio : public System {
public:
    explicit Audio(Game& game, AudioDef def = {});
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // False without a device (none asked for, or none opened: logged once at start).
    bool has_device() const;
    // With mix_on_request: mixes the next `frames` sample frames (44100 a second) of every
    // voice; false when the device does not mix on request.
    bool mix(int frames);
    bool mixes_on_request() const;
    // Sample frames mixed on request so far.
    std::int64_t frames_mixed() const;
    static constexpr int mix_rate = 44100;

    // --- sounds ---------------------------------------------------------------------------
    // The asset of that name, or none (quietly: the caller may be testing for it).
    SoundId find(std::string_view name) const;
    // A sound made from an OGG file in the bundle ("voiceover/en/line.ogg"). None, reported
    // once per path, when the path leaves the bundle, the file is missing or cannot be read.
    SoundId create_stream(std::string_view path);
    // Stops its voices and forgets the stream; assets cannot be freed.
    void free_stream(SoundId sound);
    bool exists(SoundId sound) const;
    std::string name(SoundId sound) const;
    // Length in seconds (0 for none, or a file that cannot be read).
    double length(SoundId sound);
    // The sound's own gain, multiplied into each of its voices; reached over `seconds`.
    void set_gain(SoundId sound, double gain, double seconds = 0);
    double gain(SoundId sound) const;
    // Any voice of the sound playing (or paused).
    bool is_playing(SoundId sound);
    void stop(SoundId sound);

    // --- voices ---------------------------------------------------------------------------
    // None when the sound is none, cannot be loaded, or loses on priority.
    VoiceId play(SoundId sound, const PlayDef& def = {});
    // By asset name; a missing name is reported once.
    VoiceId play(std::string_view name, const PlayDef& def = {});
    // Playing or paused; false once it ended or was stopped.
    bool is_playing(VoiceId voice);
    bool is_paused(VoiceId voice) const;
    void stop(VoiceId voice);
    void set_gain(VoiceId voice, double gain, double seconds = 0);
    double gain(VoiceId voice) const;
    void set_pitch(VoiceId voice, double pitch);
    double pitch(VoiceId voice) const;
    // Track time in seconds.
    double position(VoiceId voice) const;
    void set_position(VoiceId voice, double seconds);
    SoundId sound_of(VoiceId voice) const;
    void pause(VoiceId voice);
    void resume(VoiceId voice);
    // Every voice except `keep`.
    void pause_all(VoiceId keep = {});
    void resume_all(VoiceId keep = {});
    void stop_all();
    int voices_playing() const;

    // --- emitters and listener ------------------------------------------------------------
    EmitterId create_emitter(double x, double y, double gain = 1);
    bool exists(EmitterId emitter) const;
    void move_emitter(EmitterId emitter, double x, double y);
    void set_emitter_gain(EmitterId emitter, double gain);
    double emitter_gain(EmitterId emitter) const;
    void set_falloff(EmitterId emitter, const FalloffDef& falloff);
    // Stops the sounds playing on it.
    void free_emitter(EmitterId emitter);
    void set_listener(double x, double y);
    double listener_x() const;
    double listener_y() const;

    // The gain a voice is heard at by the listener: its own, its sound's and its emitter's
    // gains times the emitter's distance falloff. 0 for a voice that is gone.
    double heard_gain(VoiceId voice) const;

    // One line per voice, for the developer's audio view.
    std::vector<std::string> debug_lines() const;

    void frame_start(Game& game) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The falloff the emitters follow: 1 within the reference distance, 0 from the maximum on,
// linear between (scaled by the factor).
double linear_falloff(double distance, const FalloffDef& falloff);

}  // namespace rt
