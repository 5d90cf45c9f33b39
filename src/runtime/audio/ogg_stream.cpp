/*
 * Decodes an Ogg Vorbis file through libvorbisfile into interleaved 16-bit samples, on demand. A
 * successful open() fixes the channel count, rate and length that read() and seek() then rely on.
 * read() and seek() share one decoder position, so a read continues where the last read or seek
 * left it.
 */
#include "runtime/audio/ogg_stream.h"

#include <vorbis/vorbisfile.h>

#include <bit>

namespace rt {

struct OggStream::File {
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        // ov_clear may only run on a file that ov_fopen accepted, hence the flag.
        if (open) ov_clear(&vf);
    }
};

OggStream::OggStream() = default;
OggStream::~OggStream() = default;

namespace {

const char* ov_error_text(int code) {
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EFAULT: return "decoder fault";
    default: return "cannot be opened";
    }
}

}  // namespace

bool OggStream::open(const std::string& path, std::string& error) {
    // Dropping the old file first means a failed open leaves the stream closed with zeroed fields;
    // they are filled only after every check passes.
    file_.reset();
    channels_ = rate_ = 0;
    total_frames_ = 0;
    auto f = std::make_unique<File>();
    const int rc = ov_fopen(path.c_str(), &f->vf);
    if (rc != 0) {
        error = ov_error_text(rc);
        return false;
    }
    f->open = true;
    const vorbis_info* info = ov_info(&f->vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        error = "no audio stream";
        return false;
    }
    if (info->channels > 2) {
        error = std::to_string(info->channels) + " channels (only mono and stereo are played)";
        return false;
    }
    const ogg_int64_t total = ov_pcm_total(&f->vf, -1);
    if (total < 0) {
        error = "not seekable";
        return false;
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    total_frames_ = total;
    file_ = std::move(f);
    return true;
}

bool OggStream::is_open() const { return file_ != nullptr; }

long OggStream::read(std::int16_t* out, long frames) {
    if (!file_ || frames <= 0) return 0;
    constexpr int big = std::endian::native == std::endian::big ? 1 : 0;
    const long bytes_per_frame = 2L * channels_;
    char* dst = reinterpret_cast<char*>(out);
    long want = frames * bytes_per_frame;
    long got = 0;
    int holes = 0;
    // ov_read usually returns less than asked, so loop until the buffer is full: 1000 stereo
    // frames are 4000 bytes.
    while (want > 0) {
        int section = 0;
        const long n = ov_read(&file_->vf, dst + got, static_cast<int>(want), big, 2, 1, &section);
        if (n == 0) break;  // end of file
        if (n == OV_HOLE && ++holes < 64) continue;  // a damaged page: skip it
        // Frames already decoded are handed out first; -1 comes only when this call has none.
        if (n < 0) return got > 0 ? got / bytes_per_frame : -1;
        const vorbis_info* info = ov_info(&file_->vf, section);
        // Chained files can change channel count between sections, which would break the caller's
        // frame layout.
        if (!info || info->channels != channels_) return got > 0 ? got / bytes_per_frame : -1;
        got += n;
        want -= n;
    }
    return got / bytes_per_frame;
}

bool OggStream::seek(std::int64_t frame) {
    if (!file_) return false;
    if (frame < 0) frame = 0;
    if (frame > total_frames_) frame = total_frames_;
    return ov_pcm_seek(&file_->vf, frame) == 0;
}

std::int64_t OggStream::tell() const {
    if (!file_) return 0;
    const ogg_int64_t t = ov_pcm_tell(&file_->vf);
    return t < 0 ? 0 : t;
}

}  // namespace rt
