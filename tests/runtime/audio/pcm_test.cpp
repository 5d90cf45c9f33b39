/*
 * Checks that WAV and Ogg data decode to 16-bit samples with the right rate, channels and frame
 * count, and that names from data map only to paths below the bundle folder. The WAV cases are
 * built in memory by wav_bytes; the Ogg case is first written to a temporary folder, because its
 * decoder and stream open files by path. A failed call gives false, an empty path or a negative
 * length, and the tables also look at the reason left in `error`.
 */
#include "audio_fixture.h"

#include "runtime/audio/ogg_stream.h"
#include "runtime/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace audiotest;

namespace {

// `data` is the raw sample bytes, lowest byte first, and `want` counts samples rather than frames,
// so the stereo case lists four values for its two frames.
struct WavCase {
    const char* what;
    int tag, channels, bits;
    std::vector<std::uint8_t> data;  // two frames
    std::vector<std::int16_t> want;
};

}  // namespace

TEST(Wav, EverySampleFormatBecomes16Bit) {
    const float half = 0.5f, minus_one = -1.0f;
    std::vector<std::uint8_t> f32(8);
    std::memcpy(f32.data(), &half, 4);
    std::memcpy(f32.data() + 4, &minus_one, 4);
    // 8-bit samples are unsigned around 128: 0xC0 is 192, and (192 - 128) * 256 = 16384. Wider
    // integers keep their top 16 bits: 11 00 40 is 0x400011, which gives 0x4000 = 16384. Floats
    // scale by 32767 instead, so 0.5 gives 16383 with the fraction dropped and -1 gives -32767,
    // not -32768.
    const WavCase cases[] = {
        {"8 bit", 1, 1, 8, {0xC0, 0x00}, {16384, -32768}},
        {"16 bit stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x01, 0x80},
         {16384, -16384, 32767, -32767}},
        {"24 bit", 1, 1, 24, {0x11, 0x00, 0x40, 0x22, 0x00, 0xC0}, {16384, -16384}},
        {"32 bit", 1, 1, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xC0}, {16384, -16384}},
        {"float", 3, 1, 32, f32, {16383, -32767}},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Pcm pcm;
        std::string error;
        ASSERT_TRUE(rt::decode_wav(wav_bytes(c.tag, c.channels, 22050, c.bits, c.data), pcm, error))
            << error;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.rate, 22050);
        EXPECT_EQ(pcm.samples, c.want);
        EXPECT_EQ(pcm.frames(), c.want.size() / c.channels);
    }
}

TEST(Wav, DamagedFilesAreRefusedWithAReason) {
    auto good = wav_bytes(1, 1, 44100, 16, {1, 0, 2, 0});
    auto truncated = good;
    truncated.resize(good.size() - 2);  // the writer died: the data chunk promises more
    rt::Pcm pcm;
    std::string error;
    ASSERT_TRUE(rt::decode_wav(truncated, pcm, error));
    // Two mono frames take four bytes; with two cut off, the one whole frame left is still
    // decoded.
    EXPECT_EQ(pcm.frames(), 1u);

    // The cuts follow the file's layout: 12 bytes end after the RIFF header, 20 after the format
    // chunk's own 8-byte header, and 36 after its 16-byte body.
    const std::pair<std::vector<std::uint8_t>, const char*> bad[] = {
        {{}, "not a RIFF WAVE file"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 12), "no format chunk"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "short format chunk"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
        {wav_bytes(1, 6, 44100, 16, {}), "6 channels"},
        {wav_bytes(2, 1, 44100, 4, {}), "unsupported sample format"},
        {wav_bytes(1, 1, 0, 16, {}), "bad sample rate"},
    };
    for (const auto& [bytes, why] : bad) {
        // Cleared so that a reason left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(rt::decode_wav(bytes, pcm, error)) << why;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    EXPECT_FALSE(rt::decode_wav_file("/nonexistent/x.wav", pcm, error));
    EXPECT_LT(rt::wav_file_seconds("/nonexistent/x.wav", error), 0);
}

TEST(Ogg, DecodesWholeOrInPiecesAndSeeks) {
    const auto dir = temp_dir("ogg");
    ASSERT_TRUE(write_ogg(dir / "a.ogg", tone(1.0, 440, 0.5, 2, 22050)));
    rt::Pcm pcm;
    std::string error;
    ASSERT_TRUE(rt::decode_ogg_file((dir / "a.ogg").string(), pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.frames(), 22050u);

    rt::OggStream s;
    ASSERT_TRUE(s.open((dir / "a.ogg").string(), error));
    EXPECT_EQ(s.total_frames(), 22050);
    EXPECT_NEAR(s.seconds(), 1.0, 1e-9);
    // Room for 1000 stereo frames: read() takes and returns frames, while the buffer is sized in
    // samples.
    std::vector<std::int16_t> piece(1000 * 2);
    EXPECT_EQ(s.read(piece.data(), 1000), 1000);
    // Only 22050 - 22000 = 50 frames remain, so the next read is short and the one after it
    // returns 0 for the end.
    ASSERT_TRUE(s.seek(22000));
    EXPECT_EQ(s.tell(), 22000);
    EXPECT_EQ(s.read(piece.data(), 1000), 50);
    EXPECT_EQ(s.read(piece.data(), 1000), 0);

    // The stream still has a.ogg open here; a failed open must leave it closed, not reading the
    // earlier file.
    write_bytes(dir / "junk.ogg", std::vector<std::uint8_t>(100, 7));
    EXPECT_FALSE(s.open((dir / "junk.ogg").string(), error));
    EXPECT_FALSE(s.is_open());
    EXPECT_EQ(s.read(piece.data(), 10), 0);
    EXPECT_FALSE(rt::decode_ogg_file((dir / "none.ogg").string(), pcm, error));
}

TEST(BundleFile, PathsStayInsideTheBundle) {
    std::string error;
    EXPECT_EQ(rt::bundle_file("/b", "sounds/misc/x.ogg", error), "/b/sounds/misc/x.ogg");
    EXPECT_EQ(rt::bundle_file("/b", "voiceover\\en\\a.ogg", error), "/b/voiceover/en/a.ogg");
    EXPECT_EQ(rt::bundle_file("/b", "a..b.ogg", error), "/b/a..b.ogg");
    // A ".." component is refused wherever it stands and whichever slash is used, while dots
    // inside a name, as in a..b.ogg, are ordinary text.
    for (const char* bad : {"", "/etc/passwd", "..", "../x", "a/../../x", "a\\..\\x", "D:x"}) {
        error.clear();
        EXPECT_EQ(rt::bundle_file("/b", bad, error), "") << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
