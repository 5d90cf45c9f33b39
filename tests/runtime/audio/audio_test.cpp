// The sound layer over OpenAL Soft's loopback device, which mixes only as much as a test asks
// (AudioGame::wait) and plays to nowhere: what is checked here is what the layer reports
// (voices, positions, gains) after a known amount of sound. What is actually heard is checked
// in capture_test.cpp.
#include "audio_fixture.h"

#include <gtest/gtest.h>

using namespace audiotest;
using rt::EmitterId;
using rt::FalloffDef;
using rt::PlayDef;
using rt::SoundId;
using rt::VoiceId;

namespace {

// Tests never use a real device, whatever the shell says; the capture test's child processes
// choose the wave writer themselves.
const bool null_device = [] {
    if (!std::getenv("AUDIO_CAPTURE_SCENARIO")) ::setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

PlayDef looping(double priority = 0) {
    PlayDef d;
    d.loop = true;
    d.priority = priority;
    return d;
}

}  // namespace

TEST(AudioAssets, FoundByFileStemWithLengthAndMissingOnesReportedOnce) {
    AudioGame g;
    ASSERT_TRUE(g.audio->has_device());
    const SoundId tone = g.audio->find("tone");
    ASSERT_TRUE(tone);
    EXPECT_EQ(g.audio->name(tone), "tone");
    EXPECT_NEAR(g.audio->length(tone), 0.5, 1e-3);
    EXPECT_NEAR(g.audio->length(g.audio->find("music")), 3.0, 0.01);
    // Two files for one name: the OGG (0.3 s) wins over the WAV (0.6 s), and that is said.
    EXPECT_NEAR(g.audio->length(g.audio->find("dup")), 0.3, 0.01);
    EXPECT_EQ(g.log_count("dup.wav ignored"), 1);

    // Looking a name up is quiet; playing a missing one says so once.
    EXPECT_FALSE(g.audio->find("snd_nothing"));
    EXPECT_EQ(g.log.size(), 1u);
    EXPECT_FALSE(g.audio->play("snd_nothing"));
    EXPECT_FALSE(g.audio->play("snd_nothing"));
    EXPECT_EQ(g.log_count("snd_nothing"), 1);

    // A file that is not audio plays nothing and is reported once.
    const SoundId broken = g.audio->find("broken");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(g.audio->play(broken));
    EXPECT_FALSE(g.audio->play(broken));
    EXPECT_EQ(g.log_count("broken.ogg"), 1);
    EXPECT_EQ(g.audio->length(broken), 0.0);
    EXPECT_EQ(g.audio->voices_playing(), 0);
}

TEST(AudioAssets, AMissingSoundFolderLeavesAnEmptyBankAndAWarning) {
    rt::AudioDef def;
    def.bundle_dir = temp_dir("empty").string();
    AudioGame g(def);
    EXPECT_EQ(g.log_count("no sound folder"), 1);
    EXPECT_FALSE(g.audio->find("tone"));
    EXPECT_FALSE(g.audio->play("tone"));
    g.frames(3);
}

TEST(AudioVoices, AOneShotEndsAndALoopGoesOn) {
    AudioGame g;
    const VoiceId shot = g.audio->play("blip");
    const VoiceId loop = g.audio->play("blip", looping());
    ASSERT_TRUE(shot);
    ASSERT_TRUE(loop);
    EXPECT_NE(shot, loop);
    EXPECT_TRUE(g.audio->is_playing(shot));
    EXPECT_TRUE(g.audio->is_playing(g.audio->find("blip")));
    EXPECT_EQ(g.audio->sound_of(shot), g.audio->find("blip"));
    g.wait(0.4);  // five times the sound's length
    ASSERT_TRUE(g.audio->mixes_on_request());
    EXPECT_EQ(g.audio->frames_mixed(), 17640);  // 0.4 s at 44100 a second
    EXPECT_FALSE(g.audio->is_playing(shot));
    EXPECT_TRUE(g.audio->is_playing(loop));
    EXPECT_EQ(g.audio->voices_playing(), 1);
    // Stopping the asset stops all its voices.
    g.audio->stop(g.audio->find("blip"));
    EXPECT_FALSE(g.audio->is_playing(loop));
    EXPECT_EQ(g.audio->voices_playing(), 0);
}

TEST(AudioVoices, PitchSpeedsUpTheTrackAndPositionCanBeSetOrRunPastTheEnd) {
    AudioGame g;
    const VoiceId slow = g.audio->play("music", looping());
    const VoiceId fast = g.audio->play("music", looping());
    g.audio->set_pitch(fast, 2);
    EXPECT_EQ(g.audio->pitch(fast), 2);
    g.wait(0.3);
    const double ps = g.audio->position(slow), pf = g.audio->position(fast);
    EXPECT_NEAR(ps, 0.3, 0.01);
    EXPECT_NEAR(pf, 0.6, 0.02);

    g.audio->set_pitch(fast, -3);  // no backwards play: stands still
    EXPECT_EQ(g.audio->pitch(fast), 0);
    g.audio->set_pitch(fast, std::nan(""));
    EXPECT_EQ(g.audio->pitch(fast), 1);

    // Within a sound decoded whole; past its end a looping one wraps, a one-shot is over.
    const VoiceId tone = g.audio->play("tone");
    g.audio->set_position(tone, 0.3);
    EXPECT_GE(g.audio->position(tone), 0.3);
    EXPECT_LT(g.audio->position(tone), 0.45);
    g.audio->set_position(tone, 0.6);
    EXPECT_FALSE(g.audio->is_playing(tone));
    const VoiceId ring = g.audio->play("tone", looping());
    g.audio->set_position(ring, 1.1);  // 2 × 0.5 + 0.1
    EXPECT_TRUE(g.audio->is_playing(ring));
    EXPECT_NEAR(g.audio->position(ring), 0.1, 0.08);
}

// Existing voices (priorities) against a new sound, with room for two voices.
struct PriorityCase {
    double first, second, incoming;
    bool first_survives, second_survives, incoming_plays;
};

class AudioPriority : public ::testing::TestWithParam<std::tuple<PriorityCase, bool>> {};

TEST_P(AudioPriority, AFullVoiceTableGivesWayToEqualOrHigherPriority) {
    const auto [c, device] = GetParam();
    rt::AudioDef def = AudioGame::default_def();
    def.max_voices = 2;
    def.open_device = device;
    AudioGame g(def);
    const VoiceId a = g.audio->play("tone", looping(c.first));
    const VoiceId b = g.audio->play("tone", looping(c.second));
    const VoiceId n = g.audio->play("tone", looping(c.incoming));
    EXPECT_EQ(g.audio->is_playing(a), c.first_survives);
    EXPECT_EQ(g.audio->is_playing(b), c.second_survives);
    EXPECT_EQ(static_cast<bool>(n), c.incoming_plays);
    EXPECT_EQ(g.audio->is_playing(n), c.incoming_plays);
    EXPECT_EQ(g.log_count("voices are busy"), c.incoming_plays ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioPriority, ::testing::Combine(::testing::Values(
    PriorityCase{1, 15, 10, false, true, true},    // the least important goes
    PriorityCase{15, 1, 10, true, false, true},
    PriorityCase{8, 8, 8, false, true, true},      // equals: the oldest goes
    PriorityCase{10, 15, 2, true, true, false},    // a jingle of 2 cannot push out 10 or 15
    PriorityCase{15, 15, 15, false, true, true}), ::testing::Bool()));

TEST(AudioVoices, FinishedVoicesFreeTheirSlotsForNewSounds) {
    rt::AudioDef def = AudioGame::default_def();
    def.max_voices = 1;
    AudioGame g(def);
    EXPECT_TRUE(g.audio->play("blip", looping(15)));
    g.audio->stop(g.audio->find("blip"));
    const VoiceId shot = g.audio->play("blip");
    ASSERT_TRUE(shot);
    g.wait(0.3);
    EXPECT_TRUE(g.audio->play("tone"));  // the ended one-shot no longer holds the only voice
}

TEST(AudioFades, GainReachesItsTargetOnTheGameClockAndWaitsWhilePaused) {
    AudioGame g;
    g.frames(1);
    const VoiceId v = g.audio->play("tone", looping());
    g.audio->set_gain(v, 0, 0.5);  // 15 frames at 30 fps
    EXPECT_DOUBLE_EQ(g.audio->gain(v), 1.0);
    g.frames(6);
    EXPECT_NEAR(g.audio->gain(v), 0.6, 1e-3);
    g.audio->pause(v);
    g.frames(30);
    EXPECT_NEAR(g.audio->gain(v), 0.6, 1e-3);
    g.audio->resume(v);
    g.frames(3);
    EXPECT_NEAR(g.audio->gain(v), 0.4, 1e-3);
    g.frames(20);
    EXPECT_EQ(g.audio->gain(v), 0.0);
    EXPECT_TRUE(g.audio->is_playing(v));  // a fade to 0 does not stop the sound

    // A new target mid-fade starts from where the gain is; at once means at once; above 1 stays.
    g.audio->set_gain(v, 1, 1.0);
    g.frames(15);
    EXPECT_NEAR(g.audio->gain(v), 0.5, 1e-3);
    g.audio->set_gain(v, 3);
    EXPECT_EQ(g.audio->gain(v), 3.0);
    g.audio->set_gain(v, -2);
    EXPECT_EQ(g.audio->gain(v), 0.0);
}

TEST(AudioFades, AnAssetsGainFadesForAllItsVoices) {
    AudioGame g;
    const SoundId tone = g.audio->find("tone");
    EXPECT_EQ(g.audio->gain(tone), 1.0);
    g.audio->set_gain(tone, 10);
    EXPECT_EQ(g.audio->gain(tone), 10.0);
    g.audio->set_gain(tone, 0, 0.5);
    g.frames(3);
    EXPECT_NEAR(g.audio->gain(tone), 8.0, 1e-3);
    const VoiceId v = g.audio->play(tone);
    EXPECT_EQ(g.audio->gain(v), 1.0);  // the voice keeps its own gain; the two multiply
    EXPECT_EQ(g.audio->gain(SoundId()), 0.0);
}

TEST(AudioPause, AllOrAllButOneAndSingleVoices) {
    AudioGame g;
    const VoiceId music = g.audio->play("music", looping());
    const VoiceId fx = g.audio->play("tone", looping());
    const VoiceId voice = g.audio->play(g.audio->create_stream("voice/line.ogg"));
    g.audio->pause_all();
    for (VoiceId v : {music, fx, voice}) {
        EXPECT_TRUE(g.audio->is_paused(v));
        EXPECT_TRUE(g.audio->is_playing(v));  // paused sounds are still there
    }
    const double held = g.audio->position(music);
    g.wait(0.2);
    EXPECT_EQ(g.audio->position(music), held);
    EXPECT_TRUE(g.audio->is_playing(voice));

    // Skipping a paused screen brings back only the music.
    g.audio->resume(music);
    EXPECT_FALSE(g.audio->is_paused(music));
    EXPECT_TRUE(g.audio->is_paused(fx));
    g.wait(0.15);
    EXPECT_NEAR(g.audio->position(music), held + 0.15, 0.01);

    g.audio->resume_all();
    EXPECT_FALSE(g.audio->is_paused(fx));
    EXPECT_FALSE(g.audio->is_paused(voice));
    g.audio->pause_all(music);
    EXPECT_FALSE(g.audio->is_paused(music));
    EXPECT_TRUE(g.audio->is_paused(fx));
    g.audio->resume_all(fx);
    EXPECT_TRUE(g.audio->is_paused(fx));
    EXPECT_FALSE(g.audio->is_paused(voice));
    g.audio->stop_all();
    EXPECT_EQ(g.audio->voices_playing(), 0);
}

TEST(AudioStreams, PositionLengthSeekAndSeveralAtOnce) {
    AudioGame g;
    const SoundId line = g.audio->create_stream("voice/line.ogg");
    const SoundId other = g.audio->create_stream("voice\\other.ogg");  // either separator
    ASSERT_TRUE(line);
    ASSERT_TRUE(other);
    EXPECT_NEAR(g.audio->length(line), 2.0, 0.01);
    EXPECT_EQ(g.audio->name(line), "voice/line.ogg");

    const VoiceId a = g.audio->play(line);
    const VoiceId b = g.audio->play(other, looping());
    const VoiceId c = g.audio->play("music", looping());
    g.wait(0.25);
    for (VoiceId v : {a, b, c}) EXPECT_TRUE(g.audio->is_playing(v));
    EXPECT_NEAR(g.audio->position(a), 0.25, 0.01);

    g.audio->set_position(a, 1.7);
    EXPECT_GE(g.audio->position(a), 1.7);
    EXPECT_LT(g.audio->position(a), 1.95);
    // The looping stream wraps; the other reaches its end and is over.
    g.audio->set_position(b, 0.8);
    g.wait(0.3);
    g.wait(0.3);
    EXPECT_TRUE(g.audio->is_playing(b));
    EXPECT_LT(g.audio->position(b), 0.75);
    EXPECT_FALSE(g.audio->is_playing(a));
    EXPECT_TRUE(g.audio->is_playing(c));

    // Freeing a stream stops what plays from it and forgets it.
    g.audio->free_stream(other);
    EXPECT_FALSE(g.audio->is_playing(b));
    EXPECT_FALSE(g.audio->exists(other));
    EXPECT_FALSE(g.audio->play(other));
    // Assets are not streams: freeing one does nothing.
    g.audio->free_stream(g.audio->find("music"));
    EXPECT_TRUE(g.audio->is_playing(c));
}

TEST(AudioStreams, APausedStreamSeeksWithoutStarting) {
    AudioGame g;
    const VoiceId v = g.audio->play(g.audio->create_stream("voice/line.ogg"));
    g.audio->pause(v);
    g.audio->set_position(v, 1.0);
    g.wait(0.2);
    EXPECT_NEAR(g.audio->position(v), 1.0, 1e-3);
    g.audio->resume(v);
    g.wait(0.2);
    EXPECT_NEAR(g.audio->position(v), 1.2, 0.01);
}

TEST(AudioStreams, LongAssetsStreamFromTheirFile) {
    rt::AudioDef def = AudioGame::default_def();
    def.stream_longer_than = 1;  // music.ogg (3 s) now streams
    AudioGame g(def);
    const VoiceId v = g.audio->play("music");
    ASSERT_TRUE(v);
    g.audio->set_position(v, 2.6);
    EXPECT_GE(g.audio->position(v), 2.6);
    g.wait(0.8);
    EXPECT_FALSE(g.audio->is_playing(v));
}

TEST(AudioStreams, BadPathsAndFilesAreRefusedAndReportedOnce) {
    AudioGame g;
    for (const char* path : {"../secret.ogg", "/etc/hostname", "voice/../../x.ogg",
                             "voice\\..\\..\\x.ogg", "C:/x.ogg", "", "voice/none.ogg",
                             "voice/fake.ogg"}) {
        SCOPED_TRACE(path);
        const std::size_t before = g.log.size();
        EXPECT_FALSE(g.audio->create_stream(path));
        EXPECT_FALSE(g.audio->create_stream(path));
        EXPECT_EQ(g.log.size(), before + 1);
    }
    EXPECT_EQ(g.log_count("no sound file voice/none.ogg"), 1);
    EXPECT_EQ(g.log_count("not an Ogg Vorbis file"), 1);
}

TEST(AudioEmitters, FreeingStopsTheirSoundsAndFalloffIsLinearClamped) {
    AudioGame g;
    const EmitterId e = g.audio->create_emitter(100, 50, 0);
    ASSERT_TRUE(e);
    EXPECT_TRUE(g.audio->exists(e));
    EXPECT_EQ(g.audio->emitter_gain(e), 0.0);
    PlayDef d = looping(1);
    d.emitter = e;
    const VoiceId v = g.audio->play("tone", d);
    const VoiceId plain = g.audio->play("tone", looping());
    g.audio->set_falloff(e, {500, 2000, 1});
    g.audio->set_emitter_gain(e, 0.7);
    EXPECT_EQ(g.audio->emitter_gain(e), 0.7);
    g.audio->move_emitter(e, 3000, 0);
    g.audio->set_listener(10, 20);
    EXPECT_EQ(g.audio->listener_x(), 10);
    g.frames(2);
    EXPECT_TRUE(g.audio->is_playing(v));
    g.audio->free_emitter(e);
    EXPECT_FALSE(g.audio->is_playing(v));
    EXPECT_FALSE(g.audio->exists(e));
    EXPECT_TRUE(g.audio->is_playing(plain));
    // A sound asked for on an emitter that is gone plays at the listener.
    EXPECT_TRUE(g.audio->play("tone", d));

    const FalloffDef f{500, 2000, 1};
    const std::pair<double, double> table[] = {{0, 1}, {500, 1}, {1250, 0.5}, {1999, 1.0 / 1500},
                                               {2000, 0}, {1e9, 0}};
    for (auto [dist, gain] : table) EXPECT_NEAR(rt::linear_falloff(dist, f), gain, 1e-9) << dist;
    EXPECT_EQ(rt::linear_falloff(10, {100, 50, 1}), 1.0);  // maximum below reference
    EXPECT_EQ(rt::linear_falloff(60, {50, 50, 1}), 0.0);
}

// Every call that takes a handle, given one that refers to nothing: never made, a voice that
// was stopped, a stream and an emitter that were freed.
TEST(AudioHandles, HandlesToNothingAreAcceptedEverywhereAndDoNothing) {
    AudioGame g;
    const std::size_t quiet = g.log.size();
    const VoiceId keep = g.audio->play("tone", looping());
    const VoiceId stopped = g.audio->play("tone");
    g.audio->stop(stopped);
    const SoundId freed = g.audio->create_stream("voice/line.ogg");
    g.audio->free_stream(freed);
    const EmitterId gone = g.audio->create_emitter(0, 0);
    g.audio->free_emitter(gone);
    const SoundId unknown(9999);

    for (VoiceId v : {VoiceId(), stopped, VoiceId(123456)}) {
        g.audio->stop(v);
        g.audio->set_gain(v, 0.5, 1);
        g.audio->set_pitch(v, 2);
        g.audio->set_position(v, 1);
        g.audio->pause(v);
        g.audio->resume(v);
        EXPECT_FALSE(g.audio->is_playing(v));
        EXPECT_FALSE(g.audio->is_paused(v));
        EXPECT_EQ(g.audio->gain(v), 0.0);
        EXPECT_EQ(g.audio->pitch(v), 0.0);
        EXPECT_EQ(g.audio->position(v), 0.0);
        EXPECT_FALSE(g.audio->sound_of(v));
    }
    for (SoundId s : {SoundId(), freed, unknown}) {
        EXPECT_FALSE(g.audio->play(s));
        g.audio->stop(s);
        g.audio->set_gain(s, 0.1, 1);
        g.audio->free_stream(s);
        EXPECT_FALSE(g.audio->is_playing(s));
        EXPECT_FALSE(g.audio->exists(s));
        EXPECT_EQ(g.audio->length(s), 0.0);
        EXPECT_EQ(g.audio->name(s), "");
    }
    for (EmitterId e : {EmitterId(), gone}) {
        g.audio->move_emitter(e, 1, 2);
        g.audio->set_emitter_gain(e, 1);
        g.audio->set_falloff(e, {1, 2, 1});
        g.audio->free_emitter(e);
        EXPECT_FALSE(g.audio->exists(e));
        EXPECT_EQ(g.audio->emitter_gain(e), 0.0);
    }
    g.audio->pause_all(VoiceId());
    g.audio->resume_all(stopped);
    g.frames(2);
    EXPECT_TRUE(g.audio->is_playing(keep));
    EXPECT_FALSE(g.audio->is_paused(keep));
    EXPECT_EQ(g.audio->voices_playing(), 1);
    EXPECT_EQ(g.log.size(), quiet);
}

TEST(AudioDevice, WhenNoDeviceOpensTheGameGoesOnAndSaysSoOnce) {
    rt::AudioDef def = AudioGame::default_def();
    def.device = "no such device";
    AudioGame g(def);
    const std::size_t quiet = g.log.size();
    EXPECT_FALSE(g.audio->has_device());
    EXPECT_EQ(g.log_count("no audio device could be opened"), 1);
    const SoundId line = g.audio->create_stream("voice/line.ogg");
    EXPECT_NEAR(g.audio->length(line), 2.0, 0.01);
    const EmitterId e = g.audio->create_emitter(1, 2, 0.5);
    PlayDef d = looping(1);
    d.emitter = e;
    EXPECT_TRUE(g.audio->play(line, d));
    EXPECT_TRUE(g.audio->play("tone"));
    g.audio->move_emitter(e, 5, 5);
    g.audio->set_listener(3, 4);
    g.audio->pause_all();
    g.audio->resume_all();
    g.audio->set_gain(g.audio->find("tone"), 0.2);
    g.audio->free_emitter(e);
    g.audio->free_stream(line);
    g.frames(5);
    EXPECT_EQ(g.log.size(), quiet);
    EXPECT_NE(g.audio->debug_lines().front().find("no device"), std::string::npos);
}

// Without a device (headless runs) voices keep time on the game clock, so a run repeats
// exactly: at 30 frames per second a 0.5 s sound lasts 15 frames.
TEST(AudioClock, VoicesRunTheirCourseOnTheGameClock) {
    rt::AudioDef def = AudioGame::default_def();
    def.open_device = false;
    AudioGame g(def);
    EXPECT_FALSE(g.audio->has_device());
    EXPECT_EQ(g.log_count("device"), 0);  // asked for: nothing to report
    const VoiceId shot = g.audio->play("tone");
    const VoiceId fast = g.audio->play("tone");
    const VoiceId ring = g.audio->play("tone", looping());
    const VoiceId line = g.audio->play(g.audio->create_stream("voice/line.ogg"));
    g.audio->set_pitch(fast, 2);
    g.frames(6);
    EXPECT_NEAR(g.audio->position(shot), 0.2, 1e-6);
    EXPECT_NEAR(g.audio->position(fast), 0.4, 1e-6);
    g.audio->pause(shot);
    g.frames(30);
    EXPECT_NEAR(g.audio->position(shot), 0.2, 1e-6);
    EXPECT_TRUE(g.audio->is_playing(shot));
    EXPECT_FALSE(g.audio->is_playing(fast));
    EXPECT_NEAR(g.audio->position(ring), 0.2, 1e-6);  // 1.2 s into a 0.5 s loop
    g.audio->resume(shot);
    g.frames(8);
    EXPECT_TRUE(g.audio->is_playing(shot));
    g.frames(2);
    EXPECT_FALSE(g.audio->is_playing(shot));
    EXPECT_TRUE(g.audio->is_playing(ring));
    EXPECT_NEAR(g.audio->position(line), 46.0 / 30, 1e-6);
    g.audio->set_position(line, 0.5);
    g.frames(15);
    EXPECT_NEAR(g.audio->position(line), 1.0, 1e-6);
    g.audio->set_position(line, 2.5);
    EXPECT_FALSE(g.audio->is_playing(line));
    EXPECT_EQ(g.audio->voices_playing(), 1);
    // A broken file still plays nothing, and is still reported.
    EXPECT_FALSE(g.audio->play("broken"));
    EXPECT_EQ(g.log_count("broken.ogg"), 1);
}

TEST(AudioDevice, DebugLinesNameEachVoice) {
    AudioGame g;
    g.audio->play("tone", looping(15));
    const auto lines = g.audio->debug_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("tone"), std::string::npos);
    EXPECT_NE(lines[1].find("loop"), std::string::npos);
}

TEST(AudioDevice, TwoGamesKeepTheirOwnSounds) {
    AudioGame one, two;
    const VoiceId a = one.audio->play("tone", looping());
    const VoiceId b = two.audio->play("music", looping());
    two.audio->stop_all();
    EXPECT_TRUE(one.audio->is_playing(a));
    EXPECT_FALSE(two.audio->is_playing(b));
    one.frames(2);
    two.frames(2);
    EXPECT_TRUE(one.audio->is_playing(a));
}

// The game's own sounds, as the bundle step made them: each one is found, has a length and
// plays without a complaint.
TEST(AudioBundle, EverySoundOfTheBundlePlays) {
    const fs::path sounds = fs::path(GAME_BUNDLE_DIR) / "sounds";
    if (!fs::is_directory(sounds)) GTEST_SKIP() << "no bundle built";
    rt::AudioDef def;
    def.bundle_dir = GAME_BUNDLE_DIR;
    AudioGame g(def);
    int n = 0;
    for (const auto& f : fs::directory_iterator(sounds)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".ogg" && ext != ".wav") continue;
        const std::string name = f.path().stem().string();
        SCOPED_TRACE(name);
        const SoundId s = g.audio->find(name);
        ASSERT_TRUE(s);
        EXPECT_GT(g.audio->length(s), 0.0);
        const VoiceId v = g.audio->play(s);
        EXPECT_TRUE(g.audio->is_playing(v));
        g.audio->stop(v);
        ++n;
    }
    EXPECT_GT(n, 0);
    EXPECT_TRUE(g.log.empty()) << g.log.front();
}
