/*
 * Starts, records and stops sounds by type. play checks the type's switch in the save map, starts
 * the voice at the type's volume and files it in that type's list, which the volume and stop
 * functions walk later. Room end stops the effects, music and voice lists, while room start looks
 * after the looping background music, whose voice is kept in the shared sound_manager_state.
 * Positional sounds go to the audio service through an emitter and then join the effects list, so
 * they end with the room as well.
 */
#include "core/sound_manager.h"

#include "core/debug_log.h"
#include "core/game_globals.h"
#include "core/rooms.h"
#include "runtime/data/files.h"

#include <algorithm>

namespace {

bool valid_type(int type) { return type >= 0 && type < sound_type_count; }

// A switch or volume the save map lacks counts as on and full.
double save_number(rt::Game& game, const char* key) {
    const rt::Value& v = globals_of(game).gameProgress.get(key);
    return v.is_number() ? v.num() : 1;
}

}  // namespace

const char* sound_type_switch_key(int type) {
    switch (type) {
        case sound_music:
        case sound_background_music: return "music_on";
        case sound_voice: return "voice_on";
        default: return "effect_on";
    }
}

const char* sound_type_gain_key(int type) {
    switch (type) {
        case sound_music:
        case sound_background_music: return "music_gain";
        case sound_voice: return "voice_gain";
        default: return "effect_gain";
    }
}

sm_record& sm(rt::Game& game) {
    if (sm_record* s = game.service<sm_record>()) return *s;
    sm_record& s = game.attach(std::make_unique<sm_record>(game));
    s._init();
    return s;
}

void sm_record::_init() {
    for (auto& l : list_all_sounds) l.clear();
}

double sm_record::sound_type_to_check_enable(int type) const {
    return save_number(game_, sound_type_switch_key(type));
}

double sm_record::get_gain_with_type(int type) const {
    return save_number(game_, sound_type_gain_key(type));
}

rt::SoundId sm_record::stack_check(std::string_view sound, bool no_stack) {
    rt::Audio* a = audio();
    if (!a) return {};
    const rt::SoundId s = a->find(sound);
    if (no_stack && a->is_playing(s)) return {};
    return s;
}

rt::VoiceId sm_record::play(std::string_view sound, bool is_asset, int type, bool loop,
                            bool no_stack, double, double priority, bool fixed_gain) {
    // An unknown type plays as an effect, which also keeps the list index below in range.
    if (!valid_type(type)) type = sound_effects;
    if (sound_type_to_check_enable(type) <= 0.5) return {};
    rt::Audio* a = audio();
    if (!a) return {};
    double multiplier = 1;
    if (type == sound_voice) {
        // Voice lines sound louder than their volume and take the lowest channel priority.
        priority = 1;
        // A voice_gain of 0.5 therefore plays at gain 1.
        multiplier = 2;
    }
    rt::PlayDef def;
    def.loop = loop;
    def.priority = priority;
    def.gain = get_gain_with_type(type) * multiplier;

    rt::VoiceId voice;
    rt::SoundId stream;
    if (is_asset) {
        const rt::SoundId s = stack_check(sound, no_stack);
        if (a->exists(s)) voice = a->play(s, def);
    } else {
        const std::string file = std::string(sound) + ".ogg";
        const rt::Files* files = game_.service<rt::Files>();
        if (files && !files->bundle_exists(file)) {
            sd(game_, "NO FOUND AUDIO FILE TO PLAY - " + file);
            return {};
        }
        stream = a->create_stream(file);
        if (!stream) {
            sd(game_, "ERROR LOAD FILE TO PLAY - " + file);
            return {};
        }
        voice = a->play(stream, def);
        // Once the voice runs, the stream belongs to its record, and stop_sound_type or drop_ended
        // frees it. Without a voice there will be no record, so it is freed here.
        if (!voice) a->free_stream(stream);
    }
    if (!voice) return {};
    // Background music and lasting effects are never stopped by type; their ended records
    // would pile up for the whole run.
    if (type == sound_background_music || type == sound_lasting_effects) drop_ended(type);
    list_all_sounds[static_cast<std::size_t>(type)].push_back(
        {voice, stream, std::string(sound), fixed_gain});
    return voice;
}

// play calls this before it adds the new voice, and only after finding the audio service, which is
// used here without a check. An ended record leaves the list together with its stream.
void sm_record::drop_ended(int type) {
    rt::Audio* a = audio();
    auto& list = list_all_sounds[static_cast<std::size_t>(type)];
    std::erase_if(list, [&](const playing_sound& r) {
        if (a->is_playing(r.instance)) return false;
        if (r.stream) a->free_stream(r.stream);
        return true;
    });
}

void sm_record::add_to_check_list(rt::VoiceId instance, std::string_view name, bool fixed_gain,
                                  int type) {
    if (!valid_type(type)) return;
    list_all_sounds[static_cast<std::size_t>(type)].push_back(
        {instance, {}, std::string(name), fixed_gain});
}

void sm_record::stop_sound_type(int type) {
    if (!valid_type(type)) return;
    auto& list = list_all_sounds[static_cast<std::size_t>(type)];
    if (rt::Audio* a = audio()) {
        for (const playing_sound& r : list) {
            // The voice is stopped before the stream it reads is freed.
            a->stop(r.instance);
            if (r.stream) a->free_stream(r.stream);
        }
    }
    list.clear();
}

void sm_record::stop_all() {
    stop_sound_type(sound_effects);
    stop_sound_type(sound_music);
    stop_sound_type(sound_voice);
}

// Reaches only voices already in the list and writes nothing to the save map, where a later play
// reads its gain. A time of 500 is passed on as 0.5.
void sm_record::chnage_volume_with_type(int type, double gain, double time) {
    rt::Audio* a = audio();
    if (!a || !valid_type(type)) return;
    const double g = sound_type_to_check_enable(type) > 0.5 ? gain : 0;
    for (const playing_sound& r : list_all_sounds[static_cast<std::size_t>(type)])
        if (!r.fixed_gain) a->set_gain(r.instance, g, time / 1000);
}

// --- sound_manager ----------------------------------------------------------------------------

sound_manager_state& sound_state(rt::Game& game) {
    if (sound_manager_state* s = game.service<sound_manager_state>()) return *s;
    sound_manager_state& s = game.attach(std::make_unique<sound_manager_state>());
    // These bindings are made once, since later calls return above. They refer into the state,
    // which must therefore outlive them. No background sound reads as -1.
    game.globals().bind_getter("background_sound", [&s] {
        return rt::Value(s.background_sound ? static_cast<double>(s.background_sound.value) : -1.0);
    });
    game.globals().bind_getter("list_fade_sound", [&s] {
        rt::ValueList l;
        for (rt::VoiceId v : s.list_fade_sound) l.emplace_back(static_cast<double>(v.value));
        return rt::Value(std::move(l));
    });
    game.globals().bind("now_play_loop_sound", &s.now_play_loop_sound);
    return s;
}

void sound_manager::on_create() {
    persistent = true;
    sm(game())._init();
    sound_manager_state& s = sound_state(game());
    s.background_sound = {};
    s.list_fade_sound.clear();
    s.now_play_loop_sound = 1;
}

// A fading sound loses 0.1 a frame and is stopped at 0.1 or below: 0.35 goes to 0.25, 0.15 and
// 0.05, and the fourth frame stops it. A removal ends the walk, so sounds further down the list
// wait one frame and the index never runs on over a shortened list.
void sound_manager::on_step() {
    rt::Audio* a = game().service<rt::Audio>();
    if (!a) return;
    // At most one sound leaves the list per frame; the walk stops there.
    auto& list = sound_state(game()).list_fade_sound;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const rt::VoiceId v = list[i];
        if (!a->is_playing(v)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        const double g = a->gain(v);
        // Ten steps of 0.1 leave 0.1 plus rounding: equal within the game's tolerance.
        if (g <= 0.1 + 0.00001) {
            a->stop(v);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        a->set_gain(v, std::clamp(g - 0.1, 0.0, 1.0));
    }
}

void sound_manager::on_room_start() {
    rt::Game& G = game();
    rt::Audio* a = G.service<rt::Audio>();
    if (!a) return;
    sound_manager_state& s = sound_state(G);
    // The comics room stops the music and the start room leaves it alone; both return before the
    // loop could be started.
    if (G.room() == rm_comics && a->is_playing(s.background_sound)) a->stop(s.background_sound);
    if (G.room() == rm_start || G.room() == rm_comics) return;
    if (!a->is_playing(a->find("Loop"))) {
        // Another background sound may still be running, so it is stopped before its handle is
        // overwritten. With music switched off, play returns none and the next room start tries
        // again.
        a->stop(s.background_sound);
        s.background_sound = sm(G).play("Loop", true, sound_background_music, true);
        s.now_play_loop_sound = 1;
    } else {
        const bool on = save_number(G, "music_on") > 0.5;
        // Switched-off music is turned down to 0, not stopped, so its voice still counts as
        // playing and a later room start can bring the volume back.
        a->set_gain(s.background_sound, on ? save_number(G, "music_gain") : 0);
    }
}

void sound_manager::on_room_end() { sm(game()).stop_all(); }

// --- emitters ---------------------------------------------------------------------------------

void audio_object_emitter_init(rt::Game& game, audio_object_emitter& e, double x, double y,
                               double ref_dist, double max_dist) {
    e.sound_id = {};
    e.ref_dist = ref_dist;
    e.max_dist = max_dist;
    // The new handle replaces the one in e without freeing it, so a used emitter goes through
    // audio_object_emitter_destroy first. The falloff is set later, by audio_object_emitter_play.
    if (rt::Audio* a = game.service<rt::Audio>()) e.audio_emmiter = a->create_emitter(x, y, 0);
    e.audio_started = 0;
    e.emitter_enabled = 0;
}

void audio_object_emitter_move(rt::Game& game, audio_object_emitter& e, double x, double y) {
    if (rt::Audio* a = game.service<rt::Audio>()) a->move_emitter(e.audio_emmiter, x, y);
}

void audio_object_emitter_play(rt::Game& game, audio_object_emitter& e, std::string_view sound,
                               bool loop) {
    // Stopping a running sound also zeroes the emitter's gain and clears emitter_enabled, which
    // makes the block below set the gain again from the save map.
    audio_object_emitter_stop(game, e);
    rt::Audio* a = game.service<rt::Audio>();
    if (!a) return;
    rt::PlayDef def;
    def.loop = loop;
    def.priority = 1;
    def.emitter = e.audio_emmiter;
    e.sound_id = a->play(a->find(sound), def);
    sm(game).add_to_check_list(e.sound_id, sound, false, sound_effects);
    a->set_falloff(e.audio_emmiter, {e.ref_dist, e.max_dist, 1});
    e.audio_started = 1;
    if (e.emitter_enabled == 0) {
        // The effects volume sits in the emitter; the sound's own gain stays 1.
        const double on = save_number(game, "effect_on") > 0.5 ? 1 : 0;
        // With effects switched off the product is 0: the sound still starts and runs, unheard.
        a->set_emitter_gain(e.audio_emmiter, save_number(game, "effect_gain") * on);
        e.emitter_enabled = 1;
    }
}

void audio_object_emitter_stop(rt::Game& game, audio_object_emitter& e) {
    rt::Audio* a = game.service<rt::Audio>();
    // When the sound has already ended, the flags and the emitter's gain stay as they were.
    if (!a || !a->is_playing(e.sound_id)) return;
    a->stop(e.sound_id);
    a->set_emitter_gain(e.audio_emmiter, 0);
    e.emitter_enabled = 0;
    e.audio_started = 0;
    e.sound_id = {};
}

void audio_object_emitter_destroy(rt::Game& game, audio_object_emitter& e) {
    if (rt::Audio* a = game.service<rt::Audio>()) a->free_emitter(e.audio_emmiter);
    // Clearing the handle keeps later calls from naming a freed emitter.
    e.audio_emmiter = {};
}
