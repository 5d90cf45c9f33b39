// Decoded sound data: interleaved signed 16-bit samples, one or two channels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // frames × channels, interleaved
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

// Both return false with a one-line reason in `error` (the caller adds the file name).
// WAV: PCM of 8, 16, 24 or 32 bits, or 32-bit float; more than two channels is refused.
bool decode_wav(const std::vector<std::uint8_t>& bytes, Pcm& out, std::string& error);
bool decode_wav_file(const std::string& path, Pcm& out, std::string& error);
bool decode_ogg_file(const std::string& path, Pcm& out, std::string& error);

// Length in seconds read from the header alone, or a negative value when the file cannot be
// read.
double wav_file_seconds(const std::string& path, std::string& error);

}  // namespace rt
