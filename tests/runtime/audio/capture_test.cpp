// What is actually heard: each case runs a scenario in a child process whose OpenAL Soft
// writes its mixed output to a WAV file (the "wave" backend), then reads that file back.
// A child is needed because OpenAL reads its configuration once per process.
#include "audio_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace audiotest;

namespace {

struct Heard {
    double peak = 0;
    double rms = 0;        // over both channels
    double balance = 0;    // right share of the energy: 0 left, 0.5 centre, 1 right
    double rail = 0;       // share of samples at full scale
    double max_step = 0;   // largest jump between neighbouring samples of one channel
    double frequency = 0;  // from the left channel's zero crossings
    double seconds = 0;    // how long it sounded
};

Heard analyse(const rt::Pcm& pcm) {
    Heard h;
    const std::size_t frames = pcm.frames(), ch = static_cast<std::size_t>(pcm.channels);
    // The file holds silence before the sound starts and after it ends, longer when the
    // machine is busy: measure only the span where something sounds.
    std::size_t first = frames, last = 0;
    for (std::size_t i = 0; i < frames * ch; ++i) {
        if (std::abs(static_cast<int>(pcm.samples[i])) <= 64) continue;
        first = std::min(first, i / ch);
        last = i / ch;
    }
    const std::size_t margin = 1024;
    if (first >= last || last - first <= 4 * margin) return h;
    const std::size_t from = first + margin, to = last - margin;
    h.seconds = static_cast<double>(to - from) / pcm.rate;
    std::size_t at_rail = 0, crossings = 0;
    double energy[2] = {0, 0};
    for (std::size_t f = from; f < to; ++f) {
        for (std::size_t c = 0; c < ch; ++c) {
            const int s = pcm.samples[f * ch + c];
            h.peak = std::max(h.peak, std::abs(static_cast<double>(s)));
            at_rail += std::abs(s) >= 32700 ? 1 : 0;
            energy[c % 2] += static_cast<double>(s) * s;
            if (f > from)
                h.max_step = std::max(h.max_step, std::abs(static_cast<double>(s - pcm.samples[(f - 1) * ch + c])));
        }
        if (f > from && (pcm.samples[(f - 1) * ch] < 0) != (pcm.samples[f * ch] < 0)) ++crossings;
    }
    h.rms = std::sqrt((energy[0] + energy[1]) / static_cast<double>((to - from) * ch));
    if (energy[0] + energy[1] > 0) h.balance = energy[1] / (energy[0] + energy[1]);
    h.rail = static_cast<double>(at_rail) / static_cast<double>((to - from) * ch);
    h.frequency = crossings / 2.0 / (static_cast<double>(to - from) / pcm.rate);
    return h;
}

const fs::path& capture_bundle() {
    static const fs::path dir = [] {
        const fs::path d = temp_dir("capture_bundle");
        write_wav(d / "sounds/tone.wav", tone(1.0, 440, 0.5));
        return d;
    }();
    return dir;
}

Heard capture(const std::string& scenario) {
    const fs::path dir = temp_dir("capture_" + scenario);
    const fs::path out = dir / "out.wav", conf = dir / "alsoft.conf";
    {
        std::ofstream f(conf);
        f << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
             "frequency = 44100\ndither = false\n[wave]\nfile = "
          << out.string() << "\n";
    }
    const std::string cmd = "env ALSOFT_CONF='" + conf.string() + "' ALSOFT_DRIVERS=wave" +
                            " AUDIO_CAPTURE_SCENARIO=" + scenario + " AUDIO_CAPTURE_BUNDLE='" +
                            capture_bundle().string() + "' '" +
                            fs::read_symlink("/proc/self/exe").string() +
                            "' --gtest_filter=AudioCaptureChild.Scenario > '" +
                            (dir / "child.log").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << "child failed; see " << (dir / "child.log").string();
    rt::Pcm pcm;
    std::string error;
    EXPECT_TRUE(rt::decode_wav_file(out.string(), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GT(pcm.seconds(), 0.3);
    const Heard h = analyse(pcm);
    std::printf("%s: peak %.0f rms %.0f balance %.2f rail %.3f step %.0f freq %.1f\n", scenario.c_str(), h.peak, h.rms, h.balance, h.rail, h.max_step, h.frequency);
    return h;
}

}  // namespace

// The child's side; skipped unless a capture test started it.
TEST(AudioCaptureChild, Scenario) {
    const char* scenario = std::getenv("AUDIO_CAPTURE_SCENARIO");
    const char* bundle = std::getenv("AUDIO_CAPTURE_BUNDLE");
    if (!scenario || !bundle) GTEST_SKIP() << "started by the capture tests";
    rt::AudioDef def;
    def.bundle_dir = bundle;
    AudioGame g(def);
    g.game.clock().set_simulated(false);
    ASSERT_TRUE(g.audio->has_device());
    const std::string s = scenario;
    rt::PlayDef d;
    d.loop = true;
    if (s == "loud") d.gain = 10;
    if (s == "near" || s == "mid" || s == "far") {
        d.emitter = g.audio->create_emitter(s == "near" ? 300 : s == "mid" ? 1250 : 2600, 40, 1);
        g.audio->set_falloff(d.emitter, {500, 2000, 1});
        g.audio->set_listener(0, 40);
    }
    ASSERT_TRUE(g.audio->play("tone", d));
    for (int i = 0; i < 15; ++i) g.wait(1.0 / 30);
}

TEST(AudioCapture, ASoundIsHeardAndAnEmitterBeyondItsMaximumDistanceIsSilent) {
    const Heard plain = capture("plain");
    EXPECT_GT(plain.seconds, 0.2);
    EXPECT_GT(plain.peak, 4000);
    EXPECT_NEAR(plain.frequency, 440, 30);

    const Heard near = capture("near");
    EXPECT_GT(near.seconds, 0.2);
    EXPECT_GT(near.peak, 4000);
    EXPECT_NEAR(near.frequency, 440, 30);

    const Heard mid = capture("mid");
    const Heard far = capture("far");
    EXPECT_EQ(far.peak, 0);
    // Both are to the listener's right: the nearer one, inside the full-gain zone, less so.
    EXPECT_GT(near.balance, 0.55);
    EXPECT_GT(mid.balance, near.balance);
    // Halfway between the reference and the maximum distance: half the amplitude.
    EXPECT_NEAR(mid.rms / near.rms, 0.5, 0.05);
}

// Gain 10 on a half-scale tone: louder, but limited, not clipped flat, and never wrapped
// round to the other sign.
TEST(AudioCapture, GainsAboveOneAreLouderAndTheLimiterKeepsThemClean) {
    const Heard plain = capture("plain");
    const Heard loud = capture("loud");
    EXPECT_GT(loud.seconds, 0.2);
    EXPECT_GT(loud.peak, 2 * plain.peak);
    EXPECT_LT(loud.rail, 0.2);
    EXPECT_LT(loud.max_step, 8000);  // a 440 Hz sine moves at most ~2100 a sample at full scale
    EXPECT_NEAR(loud.frequency, 440, 30);
}
