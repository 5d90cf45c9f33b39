/*
 * Plays sounds on a fixed set of voices, each tied to an OpenAL source, or timed by the game clock
 * when no device could be opened. The public methods look up a voice, sound or emitter by id, make
 * this game's context current and act on one shared state. Playing claims a free voice or steals a
 * less important one, and the step at the start of each frame feeds streams, renews fading gains
 * and frees voices that have ended. A source's gain is the product of voice, sound and emitter
 * gains; OpenAL adds the distance, and the same falloff is computed here for queries.
 */
#include "runtime/audio/audio.h"

#include "runtime/audio/ramp.h"
#include "runtime/audio/sound_bank.h"
#include "runtime/audio/stream_feed.h"
#include "runtime/kernel/game.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace rt {

namespace {

// Callers often pair this with a lower limit of 0, which infinity would pass.
double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A slot that is reused from sound to sound. The source stays with the slot while the id changes
// with each play, so an id kept from an earlier sound stops matching.
struct Voice {
    std::uint32_t id = 0;  // 0: the slot is free
    ALuint source = 0;
    SoundId sound;
    EmitterId emitter;
    double priority = 0;
    std::uint64_t order = 0;  // start order, to steal the oldest among equals
    bool loop = false;
    bool paused = false;
    // Fades of a paused voice are measured against this moment, and resuming shifts them by the
    // time since.
    std::uint64_t paused_at = 0;
    Ramp gain;
    double pitch = 1;
    std::unique_ptr<StreamFeed> feed;  // streamed voices only
    // Without a device a voice runs on the game clock: track time `track_at` at `anchor_us`.
    double track_at = 0;
    std::uint64_t anchor_us = 0;
    // In seconds; it sets the end, or the loop point, of a voice that runs on the clock.
    double length = 0;
};

// OpenAL keeps its own copy of these values per source, so the setters below also push a change to
// the voices on the emitter.
struct Emitter {
    double x = 0, y = 0, gain = 1;
    FalloffDef falloff;
};

// Makes a falloff usable for the division in linear_falloff and for OpenAL: a reference of 100
// with a maximum of 50 becomes 100 and 100.001.
FalloffDef sane(FalloffDef f) {
    f.reference = std::max(0.0, finite_or(f.reference, 0));
    f.maximum = finite_or(f.maximum, f.reference);
    // Equal distances would divide by zero inside the mixer; a hair apart means the same.
    f.maximum = std::max(f.maximum, f.reference + 1e-3);
    f.factor = std::max(0.0, finite_or(f.factor, 1));
    return f;
}

}  // namespace

// The formula of the clamped linear distance model that open selects. With reference 100, maximum
// 300 and factor 1, a distance of 200 gives 1 - 100 / 200 = 0.5; with factor 2 it is already 0.
double linear_falloff(double distance, const FalloffDef& falloff) {
    const FalloffDef f = sane(falloff);
    const double d = std::clamp(distance, f.reference, f.maximum);
    return std::clamp(1.0 - f.factor * (d - f.reference) / (f.maximum - f.reference), 0.0, 1.0);
}

// The state behind the public methods. After open, a null context means there is no device, and
// then the voices have source 0 and run on the clock.
struct Audio::Impl {
    Game& game;
    AudioDef def;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // The highest gain a source may take: 1, or more where OpenAL reports a higher limit.
    float gain_limit = 1;
    bool can_spatialize = false;
    bool has_radius = false;
    bool lost_logged = false;
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;  // set when mixing on request
    std::int64_t frames_mixed = 0;
    std::vector<ALshort> mix_scratch;
    std::unique_ptr<SoundBank> bank;
    std::vector<Voice> voices;  // one per OpenAL source (source 0 without a device)
    std::unordered_map<std::uint32_t, Emitter> emitters;
    // Voice ids start at 1 because 0 marks a free slot.
    std::uint32_t next_voice = 1, next_emitter = 1;
    std::uint64_t next_order = 0;
    double lx = 0, ly = 0;

    Impl(Game& g, AudioDef d) : game(g), def(std::move(d)) {}

    // Game clock time in microseconds; ramps and clock voices both count in it.
    std::uint64_t now() const { return game.clock().now_us(); }
    Log& log() { return game.log(); }

    // Tests and tools may run several games; each keeps its own context.
    void bind() const {
        // Does nothing without a context, so callers need not test for a device first.
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    void open();
    void close();

    Voice* find(VoiceId id) {
        // Free slots carry id 0, so an unset id is turned away before it could match one.
        if (!id) return nullptr;
        for (Voice& v : voices)
            if (v.id == id.value) return &v;
        return nullptr;
    }
    const Voice* find(VoiceId id) const { return const_cast<Impl*>(this)->find(id); }
    const Emitter* emitter(EmitterId id) const {
        auto it = emitters.find(id.value);
        return it == emitters.end() ? nullptr : &it->second;
    }

    // Track time of a voice that runs on the clock (past the end of a one-shot that is over).
    double clock_position(const Voice& v) const {
        if (v.paused) return v.track_at;
        // Pitch scales the elapsed time: from 1 s on the track, 2 s later at pitch 1.5, the
        // position is 1 + 2 * 1.5 = 4 s.
        double p = v.track_at + static_cast<double>(now() - v.anchor_us) / 1e6 * v.pitch;
        // The length test keeps fmod from dividing by zero, which would give NaN.
        if (v.loop && v.length > 0) p = std::fmod(p, v.length);
        return p;
    }
    // Folds the time played so far into the stored position. It has to run before the pitch
    // changes, since clock_position applies one pitch to the whole stretch since the anchor.
    void reanchor(Voice& v) {
        v.track_at = clock_position(v);
        v.anchor_us = now();
    }

    // Ends the sound and frees the slot, but keeps the source for the next sound. Releasing a free
    // slot does nothing.
    void release(Voice& v) {
        if (!v.id) return;
        if (v.feed) {
            v.feed->release();
            v.feed.reset();
        } else if (v.source) {
            // OpenAL refuses to change the buffer of a source that is playing or paused, so the
            // stop comes first.
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
        }
        // From here on the old VoiceId finds nothing.
        v.id = 0;
        v.sound = {};
        v.emitter = {};
        v.paused = false;
    }

    // Whether the voice still sounds; frees it once it has ended.
    bool alive(Voice& v) {
        if (!v.id) return false;
        // A paused voice keeps its slot however long the pause lasts.
        if (v.paused) return true;
        if (!v.source) {
            if (v.loop || clock_position(v) < v.length) return true;
        } else if (v.feed) {
            // Asking a stream whether it still runs also feeds it.
            if (v.feed->pump(false)) return true;
        } else {
            // If the query does not fill in a state, the voice counts as ended.
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state != AL_STOPPED) return true;
        }
        release(v);
        return false;
    }

    // Voice 0.5, sound 0.8 and emitter 0.5 give 0.2. Distance is left out because OpenAL applies
    // it to the source by itself.
    double heard_gain(const Voice& v) const {
        double g = v.gain.value(now());
        if (const SoundEntry* e = bank->get(v.sound)) g *= e->gain.value(now());
        if (const Emitter* em = emitter(v.emitter)) g *= em->gain;
        return std::clamp(finite_or(g, 0), 0.0, static_cast<double>(gain_limit));
    }
    // Sends the gain of this moment only; a fade is heard because frame_start calls this again
    // each frame.
    void apply_gain(const Voice& v) const {
        if (!v.source) return;
        alSourcef(v.source, AL_GAIN, static_cast<ALfloat>(heard_gain(v)));
    }

    // Puts a source at its emitter in the room, or on the listener if it has none. Sources are
    // reused, so each branch must undo what the other may have set.
    void apply_place(const Voice& v) const {
        if (!v.source) return;
        if (const Emitter* em = emitter(v.emitter)) {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(v.source, AL_POSITION, static_cast<ALfloat>(em->x), static_cast<ALfloat>(em->y), 0);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, static_cast<ALfloat>(em->falloff.reference));
            alSourcef(v.source, AL_MAX_DISTANCE, static_cast<ALfloat>(em->falloff.maximum));
            alSourcef(v.source, AL_ROLLOFF_FACTOR, static_cast<ALfloat>(em->falloff.factor));
            // Stereo sounds on an emitter fall off with distance too.
            if (can_spatialize) alSourcei(v.source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
            // A point source swaps ears as it passes the listener; one as wide as the
            // full-gain zone moves across smoothly.
            if (has_radius) alSourcef(v.source, AL_SOURCE_RADIUS, static_cast<ALfloat>(em->falloff.reference));
        } else {
            // Position 0 relative to the listener with no rolloff keeps the sound centred and at
            // full level wherever the listener goes.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0, 0, 0);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
            if (can_spatialize) alSourcei(v.source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
            if (has_radius) alSourcef(v.source, AL_SOURCE_RADIUS, 0);
        }
    }

    // Finds a slot for a new sound: a free one if possible, otherwise a stolen one, or null if the
    // voices all have a higher priority.
    Voice* take_voice(double priority) {
        Voice* free_slot = nullptr;
        // alive is tested first, so the sweep frees the ended voices behind the first free slot as
        // well.
        for (Voice& v : voices)
            if (!alive(v) && !free_slot) free_slot = &v;
        if (free_slot) return free_slot;
        Voice* victim = nullptr;
        for (Voice& v : voices) {
            // Equal priority may be stolen. With voices at 5, 3 and 3, a new sound of priority 3
            // takes the older 3, while one of priority 2 is dropped.
            if (v.priority > priority) continue;
            if (!victim || v.priority < victim->priority ||
                (v.priority == victim->priority && v.order < victim->order))
                victim = &v;
        }
        if (!victim) {
            log().once("audio:full", Log::Level::warning,
                       "audio: all " + std::to_string(voices.size()) +
                           " voices are busy with more important sounds; a sound was dropped");
            return nullptr;
        }
        release(*victim);
        return victim;
    }

    VoiceId play(SoundId id, const PlayDef& pd) {
        SoundEntry* e = bank->get(id);
        if (!e) return {};
        bind();
        // Prepared before a voice is claimed, so a sound that cannot be made ready does not cut
        // off another.
        if (!bank->prepare(*e, context != nullptr)) return {};
        Voice* v = take_voice(finite_or(pd.priority, 0));
        if (!v) return {};
        if (!v->source) {
            // Nothing to hear; the voice still lasts as long as the sound.
        } else if (e->streamed) {
            // Rewinding brings the source back to its initial state, in which its buffer may be
            // changed.
            alSourceRewind(v->source);
            alSourcei(v->source, AL_BUFFER, 0);
            // Looping is handed to the feed instead: a looping OpenAL source repeats its queued
            // buffers and never reports them as processed, so a stream could not refill them.
            alSourcei(v->source, AL_LOOPING, AL_FALSE);
            auto feed = std::make_unique<StreamFeed>();
            std::string error;
            if (!feed->start(e->file, v->source, pd.loop, error)) {
                log().once("audio:bad:" + e->file, Log::Level::error,
                           "audio: cannot play " + e->name + ": " + error);
                // The slot has no id yet, so it simply stays free.
                return {};
            }
            v->feed = std::move(feed);
        } else {
            alSourceRewind(v->source);
            alSourcei(v->source, AL_BUFFER, static_cast<ALint>(e->buffer));
            alSourcei(v->source, AL_LOOPING, pd.loop ? AL_TRUE : AL_FALSE);
        }
        // The slot counts as taken from this line on, after the last step that can fail.
        v->id = next_voice++;
        v->sound = id;
        // An emitter that does not exist is dropped, and the sound plays without a place.
        v->emitter = emitter(pd.emitter) ? pd.emitter : EmitterId();
        v->priority = finite_or(pd.priority, 0);
        v->order = next_order++;
        v->loop = pd.loop;
        v->paused = false;
        v->gain = Ramp{};
        v->gain.set(std::max(0.0, finite_or(pd.gain, 1)), 0, now());
        v->pitch = std::max(0.0, finite_or(pd.pitch, 1));
        v->track_at = 0;
        v->anchor_us = now();
        // Without a device a one-shot of length 0 is over at the next check.
        v->length = std::max(0.0, e->seconds);
        // Pitch, place and gain are set before the start; otherwise the first moments would use
        // what the slot's last sound left behind.
        if (v->source) {
            alSourcef(v->source, AL_PITCH, static_cast<ALfloat>(v->pitch));
            apply_place(*v);
            apply_gain(*v);
            alSourcePlay(v->source);
        }
        return VoiceId(v->id);
    }

    template <class F>
    void each_voice_of(SoundId id, F&& f) {
        // The slots do not move or vanish, so the callback may release the voice it is given.
        for (Voice& v : voices)
            if (v.id && v.sound == id) f(v);
    }

    void pause(Voice& v) {
        if (v.paused) return;
        if (v.source) alSourcePause(v.source);
        // Has to be read before the paused flag is set, because from then on clock_position just
        // returns track_at.
        v.track_at = clock_position(v);
        v.paused = true;
        v.paused_at = now();
    }
    void resume(Voice& v) {
        if (!v.paused) return;
        v.paused = false;
        // Moves the fade later by the length of the pause, so a fade with one second to go still
        // has one second to go.
        v.gain.delay(now() - v.paused_at);
        // Without a new anchor the time spent paused would count as played.
        v.anchor_us = now();
        if (v.source) alSourcePlay(v.source);
    }
    // At least one voice is made whatever the setting, and the sources stay 0.
    void make_clock_voices() {
        voices.clear();
        voices.resize(static_cast<std::size_t>(std::max(1, def.max_voices)));
    }
};

// Ends in one of two states: a current context with one source per voice, or no context and clock
// voices. A failure is logged and the game goes on.
void Audio::Impl::open() {
    if (!def.open_device) {
        make_clock_voices();
        return;
    }
    // A device asked for by name takes precedence over mixing on request.
    const bool on_request = def.mix_on_request && def.device.empty();
    if (on_request && alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        auto open_loopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device = open_loopback && render_samples ? open_loopback(nullptr) : nullptr;
        // mixes_on_request tests this pointer, so it may stay set only while the loopback device
        // is the one in use.
        if (!device) render_samples = nullptr;
    } else {
        // Also the way taken when mixing on request was wanted but the loopback extension is
        // absent.
        device = alcOpenDevice(def.device.empty() ? nullptr : def.device.c_str());
    }
    if (!device) {
        log().once("audio:device", Log::Level::warning,
                   "audio: no audio device could be opened" +
                       (def.device.empty() ? std::string() : " ('" + def.device + "')") +
                       "; the game goes on without sound");
        make_clock_voices();
        return;
    }
    // The limiter turns gains above 1 into a louder sound instead of clipping noise.
    std::vector<ALCint> attrs;
    // A loopback device has no output format of its own, so the context has to be told the
    // channels, sample type and rate.
    if (render_samples)
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                   ALC_FREQUENCY, Audio::mix_rate});
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
        attrs.push_back(ALC_OUTPUT_LIMITER_SOFT);
        attrs.push_back(ALC_TRUE);
    }
    // OpenAL reads the attribute list up to this zero.
    attrs.push_back(0);
    context = alcCreateContext(device, attrs.data());
    if (!context) {
        // close looks only at the context, so a device without one has to be closed here.
        alcCloseDevice(device);
        device = nullptr;
        log().once("audio:device", Log::Level::warning,
                   "audio: the audio device refused a context; the game goes on without sound");
        make_clock_voices();
        return;
    }
    alcMakeContextCurrent(context);
    // linear_falloff repeats this model, and the two have to change together.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) gain_limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
    gain_limit = std::max(1.0f, gain_limit);
    can_spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    has_radius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
    // Room coordinates: x to the right, y downward, everything in the z = 0 plane. With "up"
    // along -y the listener must face +z, or left and right swap.
    const ALfloat orientation[6] = {0, 0, 1, 0, -1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    alListener3f(AL_POSITION, 0, 0, 0);
    const int wanted = std::max(1, def.max_voices);
    voices.reserve(static_cast<std::size_t>(wanted));
    // Clears any earlier error, so that the check in the loop speaks only of the source just made.
    alGetError();
    for (int i = 0; i < wanted; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // A device may offer fewer sources than wanted; those already made are kept.
        if (alGetError() != AL_NO_ERROR) break;
        // A source's maximum gain is 1 by default, which would cut off louder gains even where the
        // limit allows them.
        alSourcef(s, AL_MAX_GAIN, gain_limit);
        voices.emplace_back().source = s;
    }
    if (static_cast<int>(voices.size()) < wanted)
        log().warning("audio: only " + std::to_string(voices.size()) + " of " +
                      std::to_string(wanted) + " voices could be made");
}

// Takes things down in order of dependence: voices and their sources, then the bank, then the
// context, then the device.
void Audio::Impl::close() {
    if (!context) {
        voices.clear();
        bank.reset();
        return;
    }
    bind();
    for (Voice& v : voices) {
        // Detaches the buffer too, because OpenAL does not delete a buffer that a source still
        // holds.
        release(v);
        alDeleteSources(1, &v.source);
    }
    voices.clear();
    bank.reset();  // its buffers need the context
    // Another game's context may be the current one, and then it is left alone.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

Audio::Audio(Game& game, AudioDef def) : impl_(std::make_unique<Impl>(game, std::move(def))) {
    // The bank is made after the device is opened, and close removes them in the opposite order.
    impl_->open();
    impl_->bank = std::make_unique<SoundBank>(game.log(), impl_->def.bundle_dir,
                                              impl_->def.stream_longer_than);
}

Audio::~Audio() { impl_->close(); }

bool Audio::has_device() const { return impl_->context != nullptr; }

bool Audio::mixes_on_request() const { return impl_->context && impl_->render_samples; }

// Renders the given number of stereo frames on a loopback device, whose sources move forward only
// as it is rendered. The samples stay in the scratch buffer; what the caller gets is the progress,
// counted in frames_mixed.
bool Audio::mix(int frames) {
    if (!mixes_on_request() || frames <= 0) return false;
    impl_->bind();
    // Two samples per frame, left and right.
    impl_->mix_scratch.resize(static_cast<std::size_t>(frames) * 2);
    impl_->render_samples(impl_->device, impl_->mix_scratch.data(), frames);
    impl_->frames_mixed += frames;
    return true;
}

std::int64_t Audio::frames_mixed() const { return impl_->frames_mixed; }

// --- sounds -------------------------------------------------------------------------------

SoundId Audio::find(std::string_view name) const { return impl_->bank->find(name); }

SoundId Audio::create_stream(std::string_view path) { return impl_->bank->add_stream(path); }

void Audio::free_stream(SoundId sound) {
    const SoundEntry* e = impl_->bank->get(sound);
    // Only sounds made by create_stream can be freed this way; others are left alone.
    if (!e || !e->is_stream) return;
    // The voices must let go of the sound before its entry is removed.
    stop(sound);
    impl_->bank->remove(sound);
}

bool Audio::exists(SoundId sound) const { return impl_->bank->get(sound) != nullptr; }

std::string Audio::name(SoundId sound) const {
    const SoundEntry* e = impl_->bank->get(sound);
    return e ? e->name : std::string();
}

double Audio::length(SoundId sound) {
    SoundEntry* e = impl_->bank->get(sound);
    return e ? impl_->bank->length(*e) : 0.0;
}

void Audio::set_gain(SoundId sound, double gain, double seconds) {
    SoundEntry* e = impl_->bank->get(sound);
    if (!e) return;
    // A gain that is not finite mutes the sound here, whereas in play it falls back to 1.
    e->gain.set(std::max(0.0, finite_or(gain, 0)), finite_or(seconds, 0), impl_->now());
    impl_->bind();
    // Gives the sounding voices their new level, or the first step of the fade, without waiting
    // for the next frame.
    impl_->each_voice_of(sound, [&](Voice& v) { impl_->apply_gain(v); });
}

double Audio::gain(SoundId sound) const {
    const SoundEntry* e = impl_->bank->get(sound);
    return e ? e->gain.value(impl_->now()) : 0.0;
}

bool Audio::is_playing(SoundId sound) {
    if (!impl_->bank->get(sound)) return false;
    impl_->bind();
    bool any = false;
    // alive stands on the left of the or, so each voice is checked, and freed if it has ended,
    // even after one was found playing.
    impl_->each_voice_of(sound, [&](Voice& v) { any = impl_->alive(v) || any; });
    return any;
}

void Audio::stop(SoundId sound) {
    if (!impl_->bank->get(sound)) return;
    impl_->bind();
    impl_->each_voice_of(sound, [&](Voice& v) { impl_->release(v); });
}

// --- voices -------------------------------------------------------------------------------

VoiceId Audio::play(SoundId sound, const PlayDef& def) { return impl_->play(sound, def); }

VoiceId Audio::play(std::string_view name, const PlayDef& def) {
    const SoundId id = find(name);
    if (!id) {
        const std::string n(name);
        // Logged once per name, so a misspelt sound played each frame does not fill the log.
        impl_->log().once("audio:name:" + n, Log::Level::warning, "audio: no sound named '" + n + "'");
        return {};
    }
    return play(id, def);
}

bool Audio::is_playing(VoiceId voice) {
    Voice* v = impl_->find(voice);
    if (!v) return false;
    impl_->bind();
    // A paused voice counts as playing; is_paused tells the two apart.
    return impl_->alive(*v);
}

bool Audio::is_paused(VoiceId voice) const {
    const Voice* v = impl_->find(voice);
    return v && v->paused;
}

void Audio::stop(VoiceId voice) {
    if (Voice* v = impl_->find(voice)) {
        impl_->bind();
        impl_->release(*v);
    }
}

void Audio::set_gain(VoiceId voice, double gain, double seconds) {
    Voice* v = impl_->find(voice);
    if (!v) return;
    // A paused voice's fade waits for it: start the ramp at the pause.
    const std::uint64_t at = v->paused ? v->paused_at : impl_->now();
    v->gain.set(std::max(0.0, finite_or(gain, 0)), finite_or(seconds, 0), at);
    impl_->bind();
    impl_->apply_gain(*v);
}

double Audio::gain(VoiceId voice) const {
    const Voice* v = impl_->find(voice);
    if (!v) return 0;
    // Read at the moment of the pause, so the gain of a paused voice stands still.
    return v->gain.value(v->paused ? v->paused_at : impl_->now());
}

void Audio::set_pitch(VoiceId voice, double pitch) {
    Voice* v = impl_->find(voice);
    if (!v) return;
    // After 2 s at pitch 1, a change to pitch 2 goes on from 2 s; without this step the position
    // would jump to 4 s.
    impl_->reanchor(*v);
    v->pitch = std::max(0.0, finite_or(pitch, 1));
    if (!v->source) return;
    impl_->bind();
    alSourcef(v->source, AL_PITCH, static_cast<ALfloat>(v->pitch));
}

double Audio::pitch(VoiceId voice) const {
    const Voice* v = impl_->find(voice);
    return v ? v->pitch : 0.0;
}

double Audio::position(VoiceId voice) const {
    const Voice* v = impl_->find(voice);
    if (!v) return 0;
    // A one-shot on the clock can run past its end before the next sweep frees it, so the answer
    // is capped at its length.
    if (!v->source) return std::min(impl_->clock_position(*v), v->length);
    impl_->bind();
    if (v->feed) return v->feed->position();
    ALfloat s = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &s);
    return s;
}

void Audio::set_position(VoiceId voice, double seconds) {
    Voice* v = impl_->find(voice);
    if (!v || !std::isfinite(seconds)) return;
    impl_->bind();
    seconds = std::max(0.0, seconds);
    if (!v->source) {
        // In a loop of 3 s, a seek to 7 s lands at 1 s.
        v->track_at = v->loop && v->length > 0 ? std::fmod(seconds, v->length) : seconds;
        v->anchor_us = impl_->now();
        if (!v->loop && v->track_at >= v->length) impl_->release(*v);  // past the end: over
        return;
    }
    if (v->feed) {
        // The pause state goes along because a seek must not set a paused stream playing.
        v->feed->seek(seconds, v->paused);
        return;
    }
    SoundEntry* e = impl_->bank->get(v->sound);
    const double len = e ? impl_->bank->length(*e) : 0.0;
    // Without a known length there is nothing to wrap or compare against, so the seek is ignored.
    if (len <= 0) return;
    if (v->loop) seconds = std::fmod(seconds, len);
    if (seconds >= len) {
        impl_->release(*v);  // past the end of a sound that does not loop: it is over
        return;
    }
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
}

SoundId Audio::sound_of(VoiceId voice) const {
    const Voice* v = impl_->find(voice);
    return v ? v->sound : SoundId();
}

void Audio::pause(VoiceId voice) {
    if (Voice* v = impl_->find(voice)) {
        impl_->bind();
        impl_->pause(*v);
    }
}

void Audio::resume(VoiceId voice) {
    if (Voice* v = impl_->find(voice)) {
        impl_->bind();
        impl_->resume(*v);
    }
}

void Audio::pause_all(VoiceId keep) {
    impl_->bind();
    // Voices in use have ids from 1 up, so a keep id of 0 spares none of them.
    for (Voice& v : impl_->voices)
        if (v.id && v.id != keep.value) impl_->pause(v);
}

// Resumes voices that were paused one by one as well, not only those stopped by pause_all.
void Audio::resume_all(VoiceId keep) {
    impl_->bind();
    for (Voice& v : impl_->voices)
        if (v.id && v.id != keep.value) impl_->resume(v);
}

void Audio::stop_all() {
    impl_->bind();
    for (Voice& v : impl_->voices) impl_->release(v);
}

// Counts taken slots, which includes paused voices and ones that have ended since the last sweep.
int Audio::voices_playing() const {
    int n = 0;
    for (const Voice& v : impl_->voices) n += v.id ? 1 : 0;
    return n;
}

// --- emitters and listener ----------------------------------------------------------------

EmitterId Audio::create_emitter(double x, double y, double gain) {
    Emitter e;
    e.x = finite_or(x, 0);
    e.y = finite_or(y, 0);
    // A gain that is not finite makes a silent emitter.
    e.gain = std::max(0.0, finite_or(gain, 0));
    const EmitterId id(impl_->next_emitter++);
    impl_->emitters.emplace(id.value, e);
    return id;
}

bool Audio::exists(EmitterId emitter) const { return impl_->emitter(emitter) != nullptr; }

void Audio::move_emitter(EmitterId emitter, double x, double y) {
    auto it = impl_->emitters.find(emitter.value);
    // One bad coordinate rejects the whole move, so the emitter keeps its last place.
    if (it == impl_->emitters.end() || !std::isfinite(x) || !std::isfinite(y)) return;
    it->second.x = x;
    it->second.y = y;
    impl_->bind();
    for (Voice& v : impl_->voices)
        if (v.id && v.source && v.emitter == emitter)
            alSource3f(v.source, AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y), 0);
}

void Audio::set_emitter_gain(EmitterId emitter, double gain) {
    auto it = impl_->emitters.find(emitter.value);
    if (it == impl_->emitters.end()) return;
    it->second.gain = std::max(0.0, finite_or(gain, 0));
    impl_->bind();
    for (Voice& v : impl_->voices)
        if (v.id && v.emitter == emitter) impl_->apply_gain(v);
}

double Audio::emitter_gain(EmitterId emitter) const {
    const Emitter* e = impl_->emitter(emitter);
    return e ? e->gain : 0.0;
}

void Audio::set_falloff(EmitterId emitter, const FalloffDef& falloff) {
    auto it = impl_->emitters.find(emitter.value);
    if (it == impl_->emitters.end()) return;
    // Stored in its corrected form, because apply_place hands the distances to OpenAL as they are.
    it->second.falloff = sane(falloff);
    impl_->bind();
    for (Voice& v : impl_->voices)
        if (v.id && v.emitter == emitter) impl_->apply_place(v);
}

// Ends the voices on the emitter. Left playing, they would no longer find it and would lose its
// gain.
void Audio::free_emitter(EmitterId emitter) {
    if (!impl_->emitter(emitter)) return;
    impl_->bind();
    for (Voice& v : impl_->voices)
        if (v.id && v.emitter == emitter) impl_->release(v);
    impl_->emitters.erase(emitter.value);
}

void Audio::set_listener(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Kept even without a device, since heard_gain measures distances from here.
    impl_->lx = x;
    impl_->ly = y;
    if (!impl_->context) return;
    impl_->bind();
    alListener3f(AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y), 0);
}

double Audio::listener_x() const { return impl_->lx; }
double Audio::listener_y() const { return impl_->ly; }

// The full estimate with distance: a source gain of 0.2 at a falloff of 0.5 is heard as 0.1. It
// works without a device too.
double Audio::heard_gain(VoiceId voice) const {
    const Voice* v = impl_->find(voice);
    if (!v) return 0;
    double heard = impl_->heard_gain(*v);
    if (const Emitter* em = impl_->emitter(v->emitter))
        heard *= linear_falloff(std::hypot(em->x - impl_->lx, em->y - impl_->ly), em->falloff);
    return heard;
}

std::vector<std::string> Audio::debug_lines() const {
    std::vector<std::string> out;
    // snprintf cuts a longer line to fit, so a long sound name only shortens the text.
    char line[256];
    std::snprintf(line, sizeof line, "audio: %d of %zu voices%s", voices_playing(),
                  impl_->voices.size(), has_device() ? "" : " (no device)");
    out.emplace_back(line);
    for (const Voice& v : impl_->voices) {
        if (!v.id) continue;
        const SoundEntry* e = impl_->bank->get(v.sound);
        const double heard = heard_gain(VoiceId(v.id));
        std::snprintf(line, sizeof line, "%u %s gain %.2f pitch %.2f at %.2f/%.2f s prio %g heard %.2f%s%s",
                      v.id, e ? e->name.c_str() : "?", gain(VoiceId(v.id)), v.pitch,
                      position(VoiceId(v.id)), e ? std::max(0.0, e->seconds) : 0.0, v.priority,
                      heard, v.loop ? " loop" : "", v.paused ? " paused" : "");
        out.emplace_back(line);
    }
    return out;
}

// Must run each frame: streams are refilled, fades move on and ended voices are freed here.
void Audio::frame_start(Game&) {
    impl_->bind();
    if (impl_->context && !impl_->lost_logged) {
        // Starts as connected, so a device that does not answer the query is not reported as lost.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            impl_->lost_logged = true;
            impl_->log().warning("audio: the audio device was lost; the game goes on without sound");
        }
    }
    for (Voice& v : impl_->voices) {
        if (!v.id) continue;
        if (!v.source) {
            // Called for its side effect of freeing a clock voice that has run out.
            impl_->alive(v);
            continue;
        }
        if (v.feed) {
            // Paused streams are pumped too, with the flag telling the feed not to take the pause
            // for an end.
            if (!v.feed->pump(v.paused)) {
                impl_->release(v);
                continue;
            }
        } else if (!impl_->alive(v)) {
            continue;
        }
        // Sends the current value of the voice's and the sound's ramps, which is what makes a fade
        // progress.
        impl_->apply_gain(v);
    }
}

}  // namespace rt
