/*
 * Turns whole WAV and OGG files into interleaved 16-bit samples, and measures WAV files without
 * converting them. For WAV, the file is loaded into memory, parse_wav checks the header and
 * locates the samples, and to16 converts them one by one. OGG files are pulled through an
 * OggStream until it runs out. Failures come back as a return value with a short reason in the
 * error string.
 */
#include "runtime/audio/pcm.h"

#include "runtime/audio/ogg_stream.h"
#include "runtime/data/safe_file.h"

#include <cstring>

namespace rt {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The data pointer refers into the caller's byte buffer, which must outlive this struct.
struct WavFormat {
    int tag = 0, channels = 0, rate = 0, bits = 0, block = 0;
    const std::uint8_t* data = nullptr;
    std::size_t data_size = 0;
};

// Walks the RIFF chunks; only "fmt " and "data" matter.
bool parse_wav(const std::uint8_t* b, std::size_t size, WavFormat& f, std::string& error,
               bool need_data) {
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool have_fmt = false;
    std::size_t i = 12;
    while (i + 8 <= size) {
        const std::uint8_t* c = b + i;
        std::size_t len = le32(c + 4);
        const std::size_t body = i + 8;
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (len < 16 || body + 16 > size) {
                error = "short format chunk";
                return false;
            }
            f.tag = le16(b + body);
            f.channels = le16(b + body + 2);
            f.rate = static_cast<int>(le32(b + body + 4));
            f.block = le16(b + body + 12);
            f.bits = le16(b + body + 14);
            // In the extensible WAVE format the real tag is the first two bytes of the subformat
            // field, 24 bytes into the chunk.
            if (f.tag == 0xFFFE && len >= 26 && body + 26 <= size) f.tag = le16(b + body + 24);
            have_fmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!have_fmt) {
                error = "data before the format chunk";
                return false;
            }
            // Writers that never finished leave a size that overruns the file: take what is there.
            f.data = b + body;
            f.data_size = len > size - body ? size - body : len;
            break;
        }
        // A chunk running past the end stops the walk; the checks below then judge what was found.
        // It also keeps the next offset from overflowing.
        if (len > size - body) break;
        // RIFF pads chunks to even sizes, so a 5-byte body takes up 6 bytes.
        i = body + len + (len & 1);
    }
    if (!have_fmt) {
        error = "no format chunk";
        return false;
    }
    if (need_data && !f.data) {
        error = "no data chunk";
        return false;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = std::to_string(f.channels) + " channels (only mono and stereo are played)";
        return false;
    }
    if (f.rate < 1 || f.rate > 384000) {
        error = "bad sample rate";
        return false;
    }
    const bool pcm = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.tag == 3 && f.bits == 32;
    if (!pcm && !flt) {
        error = "unsupported sample format (tag " + std::to_string(f.tag) + ", " +
                std::to_string(f.bits) + " bits)";
        return false;
    }
    // The header's block size is replaced when it disagrees with the format, so the callers'
    // division by it is never by zero. Stereo at 24 bits gives 6.
    if (f.block != f.channels * f.bits / 8) f.block = f.channels * f.bits / 8;
    return true;
}

std::int16_t to16(const std::uint8_t* p, const WavFormat& f) {
    if (f.tag == 3) {
        float v;
        std::uint32_t u = le32(p);
        std::memcpy(&v, &u, 4);
        // NaN is the one value unequal to itself; it must go before the clamp, which would let it
        // through to an undefined integer conversion.
        if (!(v == v)) v = 0;  // NaN
        if (v > 1) v = 1;
        if (v < -1) v = -1;
        return static_cast<std::int16_t>(v * 32767.0f);
    }
    switch (f.bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    case 8: return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16: return static_cast<std::int16_t>(le16(p));
    // Little-endian data keeps its high bytes last, so skipping the low byte (two for 32 bits)
    // leaves the top 16 bits.
    case 24: return static_cast<std::int16_t>(le16(p + 1));
    default: return static_cast<std::int16_t>(le16(p + 2));
    }
}

bool read_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::optional<std::string> text = read_file(path);
    if (!text) {
        error = "cannot be opened";
        return false;
    }
    bytes.assign(text->begin(), text->end());
    return true;
}

}  // namespace

bool decode_wav(const std::vector<std::uint8_t>& bytes, Pcm& out, std::string& error) {
    WavFormat f;
    if (!parse_wav(bytes.data(), bytes.size(), f, error, true)) return false;
    // Whole frames only: 10 bytes of 16-bit stereo make 2 frames, and the last 2 bytes are
    // dropped.
    const std::size_t frames = f.data_size / f.block;
    out.channels = f.channels;
    out.rate = f.rate;
    out.samples.resize(frames * f.channels);
    const int step = f.bits / 8;
    for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = to16(f.data + i * step, f);
    return true;
}

bool decode_wav_file(const std::string& path, Pcm& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    return read_bytes(path, bytes, error) && decode_wav(bytes, out, error);
}

// Returns -1 on failure. 88200 data bytes of 16-bit mono at 44100 Hz give 1 second.
double wav_file_seconds(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_bytes(path, bytes, error)) return -1;
    WavFormat f;
    if (!parse_wav(bytes.data(), bytes.size(), f, error, true)) return -1;
    return static_cast<double>(f.data_size / f.block) / f.rate;
}

bool decode_ogg_file(const std::string& path, Pcm& out, std::string& error) {
    OggStream s;
    if (!s.open(path, error)) return false;
    out.channels = s.channels();
    out.rate = s.rate();
    // Sized once from the stated length, so each read writes straight into its place.
    out.samples.assign(static_cast<std::size_t>(s.total_frames()) * s.channels(), 0);
    std::size_t frames = 0;
    const std::size_t total = static_cast<std::size_t>(s.total_frames());
    while (frames < total) {
        const long n = s.read(out.samples.data() + frames * s.channels(),
                              static_cast<long>(total - frames));
        if (n < 0) {
            // The output is already partly filled here, so callers must ignore it on false.
            error = "damaged audio data";
            return false;
        }
        if (n == 0) break;
        frames += static_cast<std::size_t>(n);
    }
    // If the stream ended early, this cuts off the unfilled zeros.
    out.samples.resize(frames * s.channels());
    return true;
}

}  // namespace rt
