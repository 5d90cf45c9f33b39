// StreamFeed: keeps an OpenAL source's buffer queue filled from an Ogg Vorbis file, so long
// tracks play without being decoded whole. Refilled once a frame; the queue holds about a
// second, enough to ride out a slow frame.
#pragma once

#include "runtime/audio/ogg_stream.h"

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace rt {

class StreamFeed {
public:
    static constexpr int buffer_count = 4;

    StreamFeed() = default;
    ~StreamFeed();
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

    // Opens the file and queues its first pieces on the source (which must be stopped and
    // have no buffer). False with a reason; the feed then holds nothing.
    bool start(const std::string& path, ALuint source, bool loop, std::string& error);
    // Unqueues played pieces and queues new ones; restarts a source that ran dry. Returns
    // false once the file has ended and the source has played everything.
    bool pump(bool paused);
    // Track time in seconds of what is being heard.
    double position() const;
    double length() const { return ogg_.seconds(); }
    // Moves to a track time; the source keeps its playing or paused state.
    void seek(double seconds, bool paused);
    // Stops the source and takes the buffers back from it.
    void release();

private:
    struct Queued {
        ALuint buffer;
        std::int64_t start;  // frame of the file where this piece begins
        ALint frames;
    };
    bool fill(ALuint buffer);
    void queue_all_free();

    OggStream ogg_;
    ALuint source_ = 0;
    bool loop_ = false;
    bool ended_ = false;  // the file has been read to its end (never, when looping)
    ALenum format_ = 0;
    std::array<ALuint, buffer_count> buffers_{};
    std::vector<ALuint> free_;
    std::deque<Queued> queued_;
    std::vector<std::int16_t> scratch_;
    std::int64_t read_pos_ = 0;  // next frame the decoder will give
};

}  // namespace rt
