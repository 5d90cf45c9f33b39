/*
 * Plays an Ogg file through a small ring of OpenAL buffers: each is filled from the decoder,
 * queued on the source, taken back once played and filled again. start() queues the first pieces
 * but does not play the source; after that pump() must be called regularly. queued_ mirrors the
 * source's own queue in the same order, which lets position() turn a queue offset into a track
 * time. The source belongs to the caller, and release() only detaches it.
 */
#include "runtime/audio/stream_feed.h"

#include <algorithm>
#include <cmath>

namespace rt {

StreamFeed::~StreamFeed() { release(); }

bool StreamFeed::start(const std::string& path, ALuint source, bool loop, std::string& error) {
    release();
    if (!ogg_.open(path, error)) return false;
    if (ogg_.total_frames() <= 0) {
        error = "no audio data";
        return false;
    }
    source_ = source;
    loop_ = loop;
    ended_ = false;
    read_pos_ = 0;
    format_ = ogg_.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // A quarter of a second a piece.
    scratch_.resize(static_cast<std::size_t>(std::max(1024, ogg_.rate() / 4)) * ogg_.channels());
    alGetError();
    alGenBuffers(buffer_count, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        // No names were made, so zeros keep release() from deleting anything.
        buffers_.fill(0);
        source_ = 0;
        error = "no sound buffers left";
        return false;
    }
    free_.assign(buffers_.begin(), buffers_.end());
    queue_all_free();
    if (queued_.empty()) {
        release();
        error = "no audio data";
        return false;
    }
    return true;
}

// Fills one buffer and queues it; false means nothing was read and the buffer is still free. A
// looping track goes on from its first frame within the same piece, so the join has no gap.
bool StreamFeed::fill(ALuint buffer) {
    const long cap = static_cast<long>(scratch_.size()) / ogg_.channels();
    long got = 0;
    const std::int64_t start = read_pos_;
    int rewinds = 0;
    while (got < cap) {
        const long n = ogg_.read(scratch_.data() + got * ogg_.channels(), cap - got);
        if (n > 0) {
            got += n;
            read_pos_ += n;
            continue;
        }
        // End of the file (or damage past which nothing can be read).
        if (loop_ && rewinds++ == 0 && ogg_.seek(0)) {
            read_pos_ = 0;
            continue;
        }
        if (!loop_ || n < 0) ended_ = true;
        break;
    }
    if (got == 0) return false;
    alBufferData(buffer, format_, scratch_.data(), static_cast<ALsizei>(got * 2 * ogg_.channels()),
                 ogg_.rate());
    alSourceQueueBuffers(source_, 1, &buffer);
    queued_.push_back({buffer, start, static_cast<ALint>(got)});
    return true;
}

void StreamFeed::queue_all_free() {
    while (!free_.empty() && !ended_) {
        // A looping feed may get nothing without setting ended_, so this break is needed to leave
        // the loop.
        if (!fill(free_.back())) break;
        free_.pop_back();
    }
}

bool StreamFeed::pump(bool paused) {
    if (!source_) return false;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queued_.empty()) {
        ALuint b = 0;
        // OpenAL gives buffers back in the order they were queued, so the front of queued_ is the
        // one returned.
        alSourceUnqueueBuffers(source_, 1, &b);
        queued_.pop_front();
        free_.push_back(b);
    }
    if (!paused) queue_all_free();
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !paused) {
        if (queued_.empty()) return false;  // played to the end
        alSourcePlay(source_);              // ran dry after a slow frame: go on
    }
    return true;
}

double StreamFeed::position() const {
    if (!source_ || queued_.empty() || ogg_.rate() <= 0) return 0;
    ALint offset = 0;
    // The offset counts from the start of the whole queue, not of the current buffer. With pieces
    // of 11025 frames, an offset of 12000 is frame 975 of the second piece.
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    std::int64_t frame = queued_.back().start + queued_.back().frames;
    for (const Queued& q : queued_) {
        if (offset < q.frames) {
            frame = q.start + offset;
            break;
        }
        offset -= q.frames;
    }
    const std::int64_t total = ogg_.total_frames();
    // A piece that crosses the loop point keeps its start from before it: in a track of 100000
    // frames, start 95000 plus offset 6000 gives 101000, which wraps to 1000.
    if (total > 0) frame %= total;
    return static_cast<double>(frame) / ogg_.rate();
}

void StreamFeed::seek(double seconds, bool paused) {
    if (!source_) return;
    const std::int64_t total = ogg_.total_frames();
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto frame = static_cast<std::int64_t>(seconds * ogg_.rate());
    // A looping track of 30 seconds asked for 70 goes to 10; without looping, the time is held to
    // the track's end.
    if (loop_ && total > 0) frame %= total;
    frame = std::min(frame, total);
    // Rewound, not stopped: a stopped source counts its whole new queue as played.
    alSourceRewind(source_);
    alSourcei(source_, AL_BUFFER, 0);
    for (const Queued& q : queued_) free_.push_back(q.buffer);
    queued_.clear();
    ended_ = false;
    if (!ogg_.seek(frame)) {
        frame = 0;
        ogg_.seek(0);
    }
    read_pos_ = frame;
    queue_all_free();
    // A paused voice keeps its new queue unplayed; resuming starts it. A seek to the very end
    // leaves nothing queued and the voice ends at the next pump.
    if (!paused && !queued_.empty()) alSourcePlay(source_);
}

// The source must let go of the buffers first, as OpenAL refuses to delete a buffer still in use.
// Calling this again does nothing more.
void StreamFeed::release() {
    if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
    }
    if (buffers_[0]) alDeleteBuffers(buffer_count, buffers_.data());
    buffers_.fill(0);
    free_.clear();
    queued_.clear();
    source_ = 0;
}

}  // namespace rt
