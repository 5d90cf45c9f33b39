// The synthesiser end to end: recipes and scores in, Ogg Vorbis out, decoded again here.
#include "tool_run.h"

#include <gtest/gtest.h>
#define STB_VORBIS_HEADER_ONLY  // the decoder itself comes from the stb library
#include <stb_vorbis.h>

#include <cmath>
#include <cstdlib>

namespace fs = std::filesystem;
using namespace tooltest;

namespace {

// If decoding fails before the header is read, channels and rate stay 0 and seconds() is not a
// number, which fails the EXPECT_NEAR checks on length.
struct Decoded {
    int channels = 0, rate = 0;
    std::vector<float> samples;  // interleaved, -1..1
    // Samples of all channels are counted together, hence the division by both: 705600 stereo
    // samples at 44100 Hz are 8 s.
    double seconds() const { return double(samples.size()) / channels / rate; }
    // The bounds are indexes into the interleaved samples, not times. Both are clamped to the
    // size, so the defaults cover the whole sound and an empty range gives 0.
    double peak(std::size_t from = 0, std::size_t to = ~std::size_t(0)) const {
        double p = 0;
        const auto end = samples.begin() + static_cast<std::ptrdiff_t>(std::min(to, samples.size()));
        for (auto it = samples.begin() + static_cast<std::ptrdiff_t>(std::min(from, samples.size())); it < end; ++it)
            p = std::max(p, double(std::fabs(*it)));
        return p;
    }
};

class SynthTest : public ::testing::Test {
protected:
    ScratchDir dir{"synth"};
    fs::path tool = tool_path("synth");
    void SetUp() override {
        if (!fs::exists(tool)) GTEST_SKIP() << "synth is not built";
    }
    // Every call uses the same two file names, so a test that needs an earlier result must read it
    // before rendering again.
    RunResult render(const std::string& recipe) {
        write_bytes(dir / "r.json", recipe);
        return run({tool.string(), (dir / "r.json").string(), (dir / "r.ogg").string()});
    }
    Decoded decode() {
        Decoded d;
        short* out = nullptr;
        int n = stb_vorbis_decode_filename((dir / "r.ogg").c_str(), &d.channels, &d.rate, &out);
        if (n > 0) {
            // The decoder returns the sample count per channel, so the buffer holds n times the
            // channel count.
            d.samples.resize(std::size_t(n) * d.channels);
            for (std::size_t i = 0; i < d.samples.size(); ++i) d.samples[i] = out[i] / 32768.0f;
        }
        // The decoder allocates the buffer with malloc and leaves it to the caller; freeing the
        // null pointer of a failed decode does nothing.
        std::free(out);
        return d;
    }
};

}  // namespace

TEST_F(SynthTest, AnEffectIsNormalisedAndStartsAndEndsSoftly) {
    // Loud layers that would clip a plain sum: the result is scaled to the asked peak.
    auto r = render(R"({"peak": 0.7, "layers": [
        {"wave": "square", "freq": 220, "hold": 0.2, "gain": 3},
        {"wave": "saw", "freq": 330, "to": 110, "hold": 0.2, "gain": 3, "lowpass": 3000},
        {"wave": "noise", "hold": 0.05, "release": 0.1, "gain": 2, "highpass": 2000}]})");
    ASSERT_EQ(r.status, 0) << r.output;
    auto d = decode();
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.rate, 44100);
    // The noise layer lasts only 0.05 + 0.1 = 0.15 s, so the longer tones set the length: 0.2 s of
    // hold and about 0.05 s of envelope the recipe leaves to defaults.
    EXPECT_NEAR(d.seconds(), 0.25, 0.01);
    EXPECT_LT(d.peak(), 0.76);  // the codec may overshoot slightly; never near clipping
    EXPECT_GT(d.peak(), 0.6);
    // No click: the first and last milliseconds are quiet.
    EXPECT_LT(d.peak(0, 40), 0.1);
    // At 44100 Hz in mono, 40 samples are about 0.9 ms.
    EXPECT_LT(d.peak(d.samples.size() - 40), 0.1);
}

TEST_F(SynthTest, AScoreLastsItsBarsAndPlaysInStereo) {
    // 120 bpm, 4 bars of 4 beats: 8 s exactly, as a loop must.
    auto r = render(R"({"tempo": 120, "bars": 4, "instruments": {
        "pad": {"layers": [{"wave": "triangle", "attack": 0.05, "release": 0.3}]},
        "kick": {"layers": [{"wave": "sine", "freq": 120, "to": 40, "hold": 0.05, "release": 0.1}]}},
      "tracks": [{"instrument": "pad", "pan": -0.5, "notes": "[C4+E4+G4:4 | A3+C4+E4:4]*2"},
                 {"instrument": "kick", "notes": "[x:1]*16"}]})");
    ASSERT_EQ(r.status, 0) << r.output;
    auto d = decode();
    EXPECT_EQ(d.channels, 2);
    // A beat lasts 60 / 120 = 0.5 s, and 16 beats make 8 s. The pad's two chords of 4 beats,
    // played twice, fill all 16, and its release must not lengthen the file.
    EXPECT_NEAR(d.seconds(), 8.0, 0.01);
    // Panned left: the left channel carries more of the pad than the right.
    double l = 0, rr = 0;
    // Sums the squares of each channel, left at even and right at odd indexes, to compare energy
    // over the whole piece and not single peaks.
    for (std::size_t i = 0; i + 1 < d.samples.size(); i += 2) {
        l += d.samples[i] * d.samples[i];
        rr += d.samples[i + 1] * d.samples[i + 1];
    }
    EXPECT_GT(l, rr * 1.5);
}

TEST_F(SynthTest, BadRecipesFailWithTheReason) {
    // Each recipe breaks one rule. In the overrun case, the notes add up to 2 + 2 + 1 = 5 beats in
    // a bar of 4.
    struct Case { const char* recipe; const char* reason; } cases[] = {
        {R"({"layers": []})", "needs \"layers\""},
        {R"({"layers": [{"wave": "organ"}]})", "\"wave\" must be"},
        {R"({"layers": [{"freq": "high"}]})", "\"freq\" must be a number"},
        {R"({"layers": [{"frequency": 3}]})", "unknown layer key \"frequency\""},
        {R"({"layers": [{"hold": -1}]})", "must not be negative"},
        {R"({"loop": true, "layers": [{}]})", "a loop needs a \"length\""},
        {R"({"tempo": 100, "bars": 1, "instruments": {}, "tracks": [{"instrument": "x", "notes": ""}]})",
         "unknown instrument \"x\""},
        {R"({"tempo": 100, "bars": 1, "instruments": {"a": {"layers": [{}]}},
             "tracks": [{"instrument": "a", "notes": "H4:1"}]})", "\"H4\" is not a note"},
        {R"({"tempo": 100, "bars": 1, "instruments": {"a": {"layers": [{}]}},
             "tracks": [{"instrument": "a", "notes": "[C4:1"}]})", "without \"]\""},
        {R"({"tempo": 120, "bars": 1, "instruments": {"a": {"layers": [{}]}},
             "tracks": [{"instrument": "a", "notes": "C4:2 C4:2 C4:1"}]})", "runs past the last bar"},
        {"not json", "not a JSON object"},
    };
    for (const auto& c : cases) {
        auto r = render(c.recipe);
        EXPECT_NE(r.status, 0) << c.recipe;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.recipe << ": " << r.output;
        // The file name is shared by all the cases, so a file left by any one of them would fail
        // this check.
        EXPECT_FALSE(fs::exists(dir / "r.ogg")) << c.recipe;
    }
}

TEST_F(SynthTest, TheSameRecipeGivesTheSameFile) {
    // Noise is the wave most likely to differ between runs, so equal bytes show that its random
    // numbers repeat. The comparison covers the whole file, Ogg headers included.
    const char* recipe = R"({"layers": [{"wave": "noise", "hold": 0.1, "lowpass": 800}]})";
    ASSERT_EQ(render(recipe).status, 0);
    const std::string first = read_bytes(dir / "r.ogg");
    ASSERT_EQ(render(recipe).status, 0);
    EXPECT_EQ(read_bytes(dir / "r.ogg"), first);
}
