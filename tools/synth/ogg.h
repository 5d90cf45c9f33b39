// Ogg Vorbis output through libvorbisenc.
#pragma once

#include <string>
#include <vector>

namespace synth {

// Interleaved samples in -1..1; quality -0.1..1 (0.4 is about 128 kbit/s for stereo).
bool write_ogg(const std::string& path, const std::vector<float>& samples, int channels, int rate,
               float quality, std::string& error);

}  // namespace synth
