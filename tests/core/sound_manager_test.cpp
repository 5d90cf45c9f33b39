/*
 * Plays short generated sounds through a real rt::Audio with no output device and checks what the
 * sound manager and the distance emitters do with them. Each test builds its own SoundGame,
 * changes switches and volumes by writing keys into the save map, then calls the manager or steps
 * frames and rooms. Results are read back from three places: the gain and playing state of a
 * voice, the manager's per-type record lists, and the shared state holding the background music
 * handle and the fade list. Frames must be stepped for room changes and fades to show.
 */
#include "support/game_fixture.h"
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "core/sound_manager.h"

#include "runtime/audio/audio_fixture.h"
#include "runtime/data/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Sounds of the game's names, written once per process.
const fs::path& sound_bundle() {
    // The directory is shared by all the games of the process, so a test that changed or removed a
    // file here would affect the tests after it.
    static const fs::path dir = [] {
        const fs::path d = audiotest::temp_dir("core_sounds");
        audiotest::write_wav(d / "sounds/Loop.wav", audiotest::tone(2, 220, 0.3));
        audiotest::write_wav(d / "sounds/Main.wav", audiotest::tone(2, 330, 0.3));
        audiotest::write_wav(d / "sounds/snd_click.wav", audiotest::tone(0.2, 880, 0.3));
        audiotest::write_wav(d / "sounds/snd_drone_fly.wav", audiotest::tone(0.5, 150, 0.3));
        audiotest::write_ogg(d / "voiceover/en/hello.ogg", audiotest::tone(0.5, 300, 0.3));
        // A file that exists but is no Ogg stream, so loading fails in a different way from a
        // missing file and logs a different message.
        testing_support::write_bytes(d / "voiceover/en/broken.ogg", std::string(3000, 'Z'));
        return d;
    }();
    return dir;
}

// A game with the rooms the music rules know, sound on the game clock and a save map.
struct SoundGame {
    testing_support::TestGame game;
    testing_support::LogLines log;
    // Not owned: the game takes the audio object when it is attached, and this pointer is valid
    // only as long as the game.
    rt::Audio* audio = nullptr;

    // The order matters: the rooms, the audio and the effect switch are in place before the game
    // starts, and the manager is created in the running start room.
    SoundGame() {
        log.attach(game.log());
        game.clock().set_simulated(true);
        game.set_room_speed(30);
        // Only the first entry names std::pair. It fixes the element type of the list, and the
        // other braces convert to it.
        for (auto [n, name] : {std::pair{rm_race_2, "rm_race_2"}, {rm_main_menu, "rm_main_menu"},
                               {rm_comics, "rm_comics"}, {rm_start, "rm_start"}}) {
            rt::RoomDef r;
            r.number = n;
            r.name = name;
            game.add_room(std::move(r));
        }
        rt::AudioDef def;
        def.bundle_dir = sound_bundle().string();
        def.open_device = false;
        audio = &game.attach(std::make_unique<rt::Audio>(game, def));
        game.attach(std::make_unique<rt::Files>(rt::Paths{sound_bundle(), sound_bundle()}, game.log()));
        // Effects are switched on here because several tests play them without setting the switch,
        // and a play with its switch off returns no voice.
        save("effect_on", 1);
        game.start(rm_start);
        game.create<sound_manager>();
    }
    // Changes the map in memory only. Nothing is notified, so a new value shows at the next play,
    // volume change or room start that reads it.
    void save(const char* key, double v) { globals_of(game).gameProgress[key] = v; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
    // The extra frame lets the room end and room start handling run before the caller checks
    // anything.
    void go(int room) {
        game.goto_room(room);
        frames(1);
    }
    std::size_t records(int type) { return sm(game).list_all_sounds[static_cast<std::size_t>(type)].size(); }
    // Asks by asset rather than by voice, so it cannot tell a sound that kept playing from one
    // that was restarted. Tests that care compare the handle.
    bool playing(const char* asset) { return audio->is_playing(audio->find(asset)); }
};

TEST(SoundManager, EachTypeFollowsItsSwitchAndVolume) {
    const struct {
        int type;
        const char* on_key;
        const char* gain_key;
        double start_gain;  // at volume 0.4
    } cases[] = {
        {sound_effects, "effect_on", "effect_gain", 0.4},
        {sound_music, "music_on", "music_gain", 0.4},
        {sound_voice, "voice_on", "voice_gain", 0.8},  // voice lines start twice as loud
        {sound_background_music, "music_on", "music_gain", 0.4},
        {sound_lasting_effects, "effect_on", "effect_gain", 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new game for each case, so the record counts start at zero and no switch is left over
        // from the previous type.
        SoundGame g;
        g.save(c.on_key, 1);
        g.save(c.gain_key, 0.4);
        const rt::VoiceId v = sm(g.game).play("snd_click", true, c.type, false, false, 0, 15);
        ASSERT_TRUE(v);
        EXPECT_DOUBLE_EQ(g.audio->gain(v), c.start_gain);
        EXPECT_EQ(g.records(c.type), 1u);
        EXPECT_EQ(sm(g.game).list_all_sounds[static_cast<std::size_t>(c.type)][0].name, "snd_click");

        g.save(c.on_key, 0);
        // A refused play returns an empty handle and adds no record. The record of the first play
        // stays, hence still 1.
        EXPECT_FALSE(sm(g.game).play("snd_click", true, c.type));
        EXPECT_EQ(g.records(c.type), 1u);
        EXPECT_EQ(sm(g.game).sound_type_to_check_enable(c.type), 0);
        // The stored volume is returned even with the switch off, and for voices it is the plain
        // 0.4: the doubling to 0.8 belongs to play, not to this getter.
        EXPECT_EQ(sm(g.game).get_gain_with_type(c.type), 0.4);
    }
}

TEST(SoundManager, VoiceLinesTakeTheLowestPriority) {
    SoundGame g;
    g.save("voice_on", 1);
    g.save("voice_gain", 0.4);
    // With false as the second argument the name is a path in the bundle without its extension;
    // .ogg is added to it.
    const rt::VoiceId v = sm(g.game).play("voiceover/en/hello", false, sound_voice, false, false, 0, 15);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(g.audio->gain(v), 0.8);
    bool prio1 = false;
    // The priority is read from the debug text. The space after the 1 matters: without it "prio
    // 15", the value passed to play, would match too.
    for (const std::string& l : g.audio->debug_lines()) prio1 |= l.find("prio 1 ") != std::string::npos;
    EXPECT_TRUE(prio1);
    // A later volume change sets the plain value, not twice it.
    sm(g.game).chnage_volume_with_type(sound_voice, 0.3);
    EXPECT_DOUBLE_EQ(g.audio->gain(v), 0.3);
}

TEST(SoundManager, NoStackMissingAssetsAndStreams) {
    SoundGame g;
    sm_record& s = sm(g.game);
    ASSERT_TRUE(s.play("snd_click"));
    // The fifth argument refuses a second copy while the asset is still playing. No frame has
    // passed, so the first click is certain to be active.
    EXPECT_FALSE(s.play("snd_click", true, sound_effects, false, true));  // already playing
    EXPECT_TRUE(s.play("snd_click"));                                     // stacks without the flag
    EXPECT_EQ(g.records(sound_effects), 2u);
    // Counting the lines before and after shows that an unknown asset name logs nothing, unlike
    // the missing file further down.
    const std::size_t lines = g.log.lines.size();
    EXPECT_FALSE(s.play("snd_never_made"));  // silently nothing
    EXPECT_EQ(g.log.lines.size(), lines);

    EXPECT_FALSE(s.play("voiceover/en/missing", false));
    EXPECT_TRUE(g.log.contains("NO FOUND AUDIO FILE TO PLAY - voiceover/en/missing.ogg"));
    EXPECT_FALSE(s.play("voiceover/en/broken", false));
    EXPECT_TRUE(g.log.contains("ERROR LOAD FILE TO PLAY - voiceover/en/broken.ogg"));
    EXPECT_FALSE(s.play("../outside", false));  // never leaves the bundle
    const rt::VoiceId streamed = s.play("voiceover/en/hello", false);
    ASSERT_TRUE(streamed);
    // The stream's id is taken while its voice is alive, so that its release can be checked after
    // the room change.
    const rt::SoundId stream = g.audio->sound_of(streamed);
    // Two clicks and one stream. The refused and failed plays left no records.
    EXPECT_EQ(g.records(sound_effects), 3u);
    g.go(rm_main_menu);  // room end stops effects and frees their streams
    EXPECT_EQ(g.records(sound_effects), 0u);
    EXPECT_FALSE(g.audio->is_playing(streamed));
    EXPECT_FALSE(g.audio->exists(stream));
}

TEST(SoundManager, VolumeChangesSkipFixedGainAndFollowTheSwitch) {
    SoundGame g;
    sm_record& s = sm(g.game);
    const rt::VoiceId plain = s.play("snd_drone_fly", true, sound_effects, true);
    // The last argument marks the gain as fixed. Both voices have the same type, so this flag is
    // the only difference between them when the type's volume changes.
    const rt::VoiceId fixed = s.play("snd_drone_fly", true, sound_effects, true, false, 0, 8, true);
    g.audio->set_gain(fixed, 0.25);
    s.chnage_volume_with_type(sound_effects, 0.6);
    EXPECT_DOUBLE_EQ(g.audio->gain(plain), 0.6);
    EXPECT_DOUBLE_EQ(g.audio->gain(fixed), 0.25);
    g.save("effect_on", 0);
    // The same 0.6 now gives 0, because the switch is applied along with the volume. The fixed
    // voice stays at 0.25 even with effects off.
    s.chnage_volume_with_type(sound_effects, 0.6);
    EXPECT_DOUBLE_EQ(g.audio->gain(plain), 0);
    EXPECT_DOUBLE_EQ(g.audio->gain(fixed), 0.25);
}

TEST(SoundManager, StopAllLeavesBackgroundMusicAndLastingEffects) {
    SoundGame g;
    sm_record& s = sm(g.game);
    const rt::VoiceId fx = s.play("snd_drone_fly", true, sound_effects, true);
    const rt::VoiceId bg = s.play("Main", true, sound_background_music, true);
    const rt::VoiceId lasting = s.play("snd_drone_fly", true, sound_lasting_effects, true);
    s.stop_all();
    EXPECT_FALSE(g.audio->is_playing(fx));
    EXPECT_TRUE(g.audio->is_playing(bg));
    EXPECT_TRUE(g.audio->is_playing(lasting));
    // Naming the type reaches what stop_all passes over, and its records go as well.
    s.stop_sound_type(sound_lasting_effects);
    EXPECT_FALSE(g.audio->is_playing(lasting));
    EXPECT_EQ(g.records(sound_lasting_effects), 0u);
}

TEST(SoundManager, MenuLoopAcrossRooms) {
    SoundGame g;
    g.frames(1);
    EXPECT_FALSE(g.playing("Loop"));  // the start room plays no music
    g.go(rm_main_menu);
    ASSERT_TRUE(g.playing("Loop"));
    // The handle is kept to prove below that the same voice goes on, not a new one of the same
    // asset.
    const rt::VoiceId loop = sound_state(g.game).background_sound;
    EXPECT_EQ(g.audio->sound_of(loop), g.audio->find("Loop"));

    // The race room keeps the loop; the Start button swaps it for the race music.
    g.go(rm_race_2);
    EXPECT_TRUE(g.audio->is_playing(loop));
    // Repeats by hand what the Start button does. Setting now_play_loop_sound to 0 tells the next
    // room start that the loop is not the current music.
    g.audio->stop(sound_state(g.game).background_sound);
    sound_state(g.game).background_sound = sm(g.game).play("Main", true, sound_background_music, true);
    sound_state(g.game).now_play_loop_sound = 0;
    g.go(rm_race_2);  // a restart of the race room also brings the loop back
    EXPECT_TRUE(g.playing("Loop"));
    EXPECT_FALSE(g.playing("Main"));
    EXPECT_EQ(sound_state(g.game).now_play_loop_sound, 1);

    // With the loop playing, a room start only applies the music volume.
    const rt::VoiceId again = sound_state(g.game).background_sound;
    g.save("music_gain", 0.5);
    g.go(rm_main_menu);
    EXPECT_EQ(sound_state(g.game).background_sound, again);
    EXPECT_DOUBLE_EQ(g.audio->gain(again), 0.5);
    // Switching the music off with the loop already playing mutes it but keeps the handle, whereas
    // below, after the comics stopped it, no voice is created at all.
    g.save("music_on", 0);
    g.go(rm_main_menu);
    EXPECT_DOUBLE_EQ(g.audio->gain(again), 0);
    g.save("music_on", 1);

    g.go(rm_comics);  // the comics silence the music
    EXPECT_FALSE(g.playing("Loop"));
    g.go(rm_main_menu);
    EXPECT_TRUE(g.playing("Loop"));

    // Music switched off: nothing starts and the handle is none; later calls on it do nothing.
    g.go(rm_comics);
    g.save("music_on", 0);
    g.go(rm_main_menu);
    EXPECT_FALSE(g.playing("Loop"));
    EXPECT_FALSE(sound_state(g.game).background_sound);
    // Scripts and dumps see the empty handle as -1.
    EXPECT_EQ(g.game.globals().get("background_sound").num(), -1);
    // No check follows: the point is that a room start gets through with an empty music handle.
    g.go(rm_main_menu);
}

TEST(SoundManager, FadeListLetsOneSoundGoPerFrame) {
    SoundGame g;
    auto& fade = sound_state(g.game).list_fade_sound;
    rt::VoiceId v[3];
    for (rt::VoiceId& x : v) {
        x = sm(g.game).play("snd_drone_fly", true, sound_lasting_effects, true);
        fade.push_back(x);
    }
    // The figures fit a fall of 0.1 a frame from full volume: 1 - 9 x 0.1 = 0.1. Repeated steps
    // are not exact in floating point, hence the tolerance.
    g.frames(9);
    for (rt::VoiceId x : v) EXPECT_NEAR(g.audio->gain(x), 0.1, 1e-9);
    // The tenth frame takes the first sound to zero, stops it and ends the pass over the list. The
    // others wait at 0.1, so three sounds that began together end in frames 10, 11 and 12.
    g.frames(1);
    EXPECT_FALSE(g.audio->is_playing(v[0]));
    EXPECT_TRUE(g.audio->is_playing(v[1]));
    EXPECT_NEAR(g.audio->gain(v[1]), 0.1, 1e-9);  // untouched in the frame the first went
    g.frames(1);
    EXPECT_FALSE(g.audio->is_playing(v[1]));
    EXPECT_TRUE(g.audio->is_playing(v[2]));
    g.frames(1);
    EXPECT_FALSE(g.audio->is_playing(v[2]));
    EXPECT_TRUE(fade.empty());
    // A sound that ended by itself just leaves the list.
    fade.push_back(sm(g.game).play("snd_click"));
    g.frames(30);
    EXPECT_TRUE(fade.empty());
}

TEST(SoundEmitter, LinearClampedFalloffPerOwner) {
    const struct {
        double ref, max;
    } owners[] = {{500, 2000}, {500, 2200}, {500, 2500}, {800, 2900}};
    for (const auto& o : owners) {
        SCOPED_TRACE(o.max);
        SoundGame g;
        // A volume other than 1 shows whether it was applied once, twice or not at all.
        g.save("effect_gain", 0.5);
        audio_object_emitter e;
        audio_object_emitter_init(g.game, e, 0, 0, o.ref, o.max);
        EXPECT_TRUE(g.audio->exists(e.audio_emmiter));
        EXPECT_EQ(g.audio->emitter_gain(e.audio_emmiter), 0);
        audio_object_emitter_play(g.game, e, "snd_drone_fly");
        ASSERT_TRUE(e.sound_id);
        EXPECT_EQ(e.audio_started, 1);
        EXPECT_EQ(e.emitter_enabled, 1);
        EXPECT_DOUBLE_EQ(g.audio->gain(e.sound_id), 1);  // the volume sits in the emitter
        EXPECT_DOUBLE_EQ(g.audio->emitter_gain(e.audio_emmiter), 0.5);
        EXPECT_EQ(g.records(sound_effects), 1u);
        const double mid = (o.ref + o.max) / 2;
        // Heard gain is voice gain x emitter gain x falloff, where falloff is 1 - (d - ref) / (max
        // - ref) held between 0 and 1. For 500 and 2000 the middle is 1250: 1 - 750 / 1500 = 0.5,
        // and 1 x 0.5 x 0.5 = 0.25. At 4000 the clamp keeps the result from going negative.
        for (auto [d, heard] : {std::pair{0.0, 0.5}, {o.ref, 0.5}, {mid, 0.25}, {o.max, 0.0}, {o.max * 2, 0.0}}) {
            audio_object_emitter_move(g.game, e, d, 0);
            EXPECT_NEAR(g.audio->heard_gain(e.sound_id), heard, 1e-9) << "at " << d;
        }
        // A volume change reaches the sound's own gain, and the two multiply.
        audio_object_emitter_move(g.game, e, 0, 0);
        // Voice gain 0.5 x emitter gain 0.5 = 0.25 at distance 0, where the falloff is 1.
        sm(g.game).chnage_volume_with_type(sound_effects, 0.5);
        EXPECT_NEAR(g.audio->heard_gain(e.sound_id), 0.25, 1e-9);
        audio_object_emitter_destroy(g.game, e);
        EXPECT_FALSE(g.audio->exists(e.audio_emmiter));
        audio_object_emitter_move(g.game, e, 5, 5);  // nothing there: nothing happens
    }
}

TEST(SoundEmitter, PlayRestartsAndStopResetsTheVolume) {
    SoundGame g;
    audio_object_emitter e;
    audio_object_emitter_init(g.game, e, 0, 0, 500, 2000);
    audio_object_emitter_play(g.game, e, "snd_drone_fly");
    const rt::VoiceId first = e.sound_id;
    // An emitter holds one sound: playing again stops the old voice before its handle is replaced,
    // so none is left running without an owner.
    audio_object_emitter_play(g.game, e, "snd_drone_fly");
    EXPECT_FALSE(g.audio->is_playing(first));
    EXPECT_TRUE(g.audio->is_playing(e.sound_id));
    EXPECT_NE(e.sound_id, first);

    // Stop clears the handle and both flags and mutes the emitter but does not destroy it, so the
    // next play can use it without another init.
    audio_object_emitter_stop(g.game, e);
    EXPECT_FALSE(e.sound_id);
    EXPECT_EQ(e.audio_started, 0);
    EXPECT_EQ(e.emitter_enabled, 0);
    EXPECT_EQ(g.audio->emitter_gain(e.audio_emmiter), 0);
    g.save("effect_gain", 0.7);
    audio_object_emitter_play(g.game, e, "snd_drone_fly");
    // The volume is read again at each play, which brings the emitter back from the 0 that stop
    // left.
    EXPECT_DOUBLE_EQ(g.audio->emitter_gain(e.audio_emmiter), 0.7);
    g.save("effect_on", 0);
    audio_object_emitter_stop(g.game, e);
    audio_object_emitter_play(g.game, e, "snd_drone_fly");
    EXPECT_EQ(g.audio->emitter_gain(e.audio_emmiter), 0);  // effects off: silent emitter
    g.go(rm_main_menu);  // and the owner's sound ends with its room like every effect
    EXPECT_FALSE(g.audio->is_playing(e.sound_id));
}

}  // namespace
