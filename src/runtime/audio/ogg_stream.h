// OggStream: one open Ogg Vorbis file read piece by piece, for streamed voices and for the
// length of files that are never decoded whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

class OggStream {
public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // False with a one-line reason; more than two channels is refused.
    bool open(const std::string& path, std::string& error);
    bool is_open() const;
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    std::int64_t total_frames() const { return total_frames_; }
    double seconds() const { return rate_ > 0 ? static_cast<double>(total_frames_) / rate_ : 0.0; }

    // Reads up to `frames` frames of interleaved 16-bit samples; returns the frames read, 0 at
    // the end of the file, -1 on a decoding error that cannot be skipped.
    long read(std::int16_t* out, long frames);
    bool seek(std::int64_t frame);
    std::int64_t tell() const;

private:
    struct File;
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int rate_ = 0;
    std::int64_t total_frames_ = 0;
};

}  // namespace rt
