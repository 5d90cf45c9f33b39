/*
 * Turns sound names and bundle paths into ids, and ids into entries that hold either an OpenAL
 * buffer or the file to stream from. The constructor only lists the sounds folder; an asset's file
 * is first opened when length or prepare asks for it, while add_stream opens its file at once. The
 * outcome is kept in the entry, whose state goes from unknown to ready or broken, and a broken
 * entry is not tried again. An id is a position in entries_ plus one, so slots may be emptied but
 * must not be erased or reordered.
 */
#include "runtime/audio/sound_bank.h"

#include "runtime/audio/ogg_stream.h"
#include "runtime/audio/pcm.h"
#include "runtime/kernel/log.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace rt {

namespace fs = std::filesystem;

std::string bundle_file(const std::string& bundle_dir, std::string_view path, std::string& error) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) {
        error = "empty path";
        return {};
    }
    // Backslashes are already slashes here, so a leading "\\" is caught too. The second test
    // refuses drive prefixes such as "C:", even with no slash after them.
    if (p.front() == '/' || (p.size() > 1 && p[1] == ':')) {
        error = "absolute path";
        return {};
    }
    // Compares whole components: "a..b" passes, while "a/../b" is refused even though it would end
    // up inside the bundle. For "a/.." the last component starts at 2 and has no slash after it,
    // so j becomes the size, 4.
    std::size_t i = 0;
    while (i <= p.size()) {
        std::size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        if (p.compare(i, j - i, "..") == 0) {
            error = "path leaves the bundle";
            return {};
        }
        i = j + 1;
    }
    return bundle_dir.empty() ? p : bundle_dir + "/" + p;
}

SoundBank::SoundBank(Log& log, const std::string& bundle_dir, double stream_longer_than)
    : log_(log), bundle_dir_(bundle_dir), stream_longer_than_(stream_longer_than) {
    const fs::path dir = fs::path(bundle_dir.empty() ? "." : bundle_dir) / "sounds";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        log_.once("audio:no-sounds", Log::Level::warning,
                  "audio: no sound folder " + dir.string() + "; sound assets are missing");
        return;
    }
    // Sorted, so ids do not depend on the order the file system lists them in.
    std::vector<fs::path> files;
    // The error_code overloads keep a file system error from throwing: the listing just ends, and
    // the files found so far are still used.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (ext == ".ogg" || ext == ".wav") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string stem = f.stem().string();
        const bool ogg = f.extension() == ".ogg";
        auto found = assets_.find(stem);
        if (found != assets_.end()) {
            // Two files for one name: the OGG wins (sorting puts it first).
            log_.warning("audio: " + f.string() + " ignored: " + stem + " already has a file");
            continue;
        }
        auto e = std::make_unique<SoundEntry>();
        e->name = stem;
        e->file = f.string();
        e->ogg = ogg;
        entries_.push_back(std::move(e));
        // The entry is pushed first, so size() is already its index plus one: the first file gets
        // id 1, and get() subtracts the one again.
        assets_.emplace(stem, SoundId(static_cast<std::uint32_t>(entries_.size())));
    }
}

SoundBank::~SoundBank() {
    for (auto& e : entries_)
        if (e && e->buffer) alDeleteBuffers(1, &e->buffer);
}

SoundId SoundBank::find(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? SoundId() : it->second;
}

// Every accepted call makes a new entry, even for a path added before, and the name is not put in
// assets_, so find() does not return it.
SoundId SoundBank::add_stream(std::string_view path) {
    std::string error;
    const std::string file = bundle_file(bundle_dir_, path, error);
    const std::string shown(path);
    if (file.empty()) {
        log_.once("audio:path:" + shown, Log::Level::error,
                  "audio: refused sound file '" + shown + "': " + error);
        return {};
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        log_.once("audio:missing:" + shown, Log::Level::warning, "audio: no sound file " + shown);
        return {};
    }
    // Opened only to prove the file decodes and to read its length; the entry keeps the path, not
    // this decoder.
    OggStream probe;
    if (!probe.open(file, error)) {
        log_.once("audio:bad:" + file, Log::Level::error,
                  "audio: cannot play " + shown + ": " + error);
        return {};
    }
    auto e = std::make_unique<SoundEntry>();
    e->name = shown;
    e->file = file;
    e->is_stream = true;
    e->streamed = true;
    e->state = SoundEntry::State::ready;
    e->seconds = probe.seconds();
    entries_.push_back(std::move(e));
    return SoundId(static_cast<std::uint32_t>(entries_.size()));
}

// Assets stay for the life of the bank. The slot is emptied, not erased, so later ids keep their
// meaning and this one gives null from get(). No OpenAL buffer is lost, since prepare() does not
// make one for a streamed entry.
void SoundBank::remove(SoundId id) {
    SoundEntry* e = get(id);
    if (!e || !e->is_stream) return;
    entries_[id.value - 1].reset();
}

SoundEntry* SoundBank::get(SoundId id) {
    if (!id || id.value > entries_.size()) return nullptr;
    return entries_[id.value - 1].get();
}

const SoundEntry* SoundBank::get(SoundId id) const {
    if (!id || id.value > entries_.size()) return nullptr;
    return entries_[id.value - 1].get();
}

// Zero seconds ends the "not read yet" state, so length() answers 0 without opening the file
// again.
void SoundBank::broken(SoundEntry& e, const std::string& why) {
    e.state = SoundEntry::State::broken;
    e.seconds = 0;
    log_.once("audio:bad:" + e.file, Log::Level::error, "audio: cannot play " + e.file + ": " + why);
}

double SoundBank::length(SoundEntry& e) {
    if (e.seconds >= 0 || e.state == SoundEntry::State::broken) return std::max(0.0, e.seconds);
    std::string error;
    if (e.ogg) {
        OggStream probe;
        if (!probe.open(e.file, error)) {
            broken(e, error);
            return 0;
        }
        e.seconds = probe.seconds();
    } else {
        const double s = wav_file_seconds(e.file, error);
        if (s < 0) {
            broken(e, error);
            return 0;
        }
        e.seconds = s;
    }
    return e.seconds;
}

// Without upload, this only makes sure the length is known. With it, the sound also ends up either
// streamed or held in a buffer, and further calls return early.
bool SoundBank::prepare(SoundEntry& e, bool upload) {
    length(e);
    if (e.state == SoundEntry::State::broken) return false;
    if (!upload || e.streamed || e.buffer) return true;
    // Only OGG files can be streamed; a WAV is decoded whole whatever its length. The limit itself
    // still counts as short: with a limit of 10, a 10 second OGG is decoded and one of 10.5 is
    // streamed.
    if (e.ogg && e.seconds > stream_longer_than_) {
        e.streamed = true;
        e.state = SoundEntry::State::ready;
        return true;
    }
    Pcm pcm;
    std::string error;
    const bool ok = e.ogg ? decode_ogg_file(e.file, pcm, error) : decode_wav_file(e.file, pcm, error);
    if (!ok) {
        broken(e, error);
        return false;
    }
    if (pcm.frames() == 0) {
        broken(e, "no audio data");
        return false;
    }
    // Clears any error left by earlier OpenAL calls, which the check below would otherwise blame
    // on alGenBuffers.
    alGetError();
    alGenBuffers(1, &e.buffer);
    if (alGetError() != AL_NO_ERROR) {
        // The entry is not marked broken, because its file is fine: a later prepare() decodes it
        // and tries for a buffer again.
        e.buffer = 0;
        log_.once("audio:buffers", Log::Level::error, "audio: out of sound buffers");
        return false;
    }
    // The size is in bytes, two per sample: one second of stereo at 44100 is 88200 samples, so
    // 176400 bytes.
    alBufferData(e.buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * 2), pcm.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &e.buffer);
        e.buffer = 0;
        broken(e, "the device refused its data");
        return false;
    }
    // The decoded length replaces the one read from the header.
    e.seconds = pcm.seconds();
    e.state = SoundEntry::State::ready;
    return true;
}

}  // namespace rt
