// SoundBank: the sounds the game can play: assets found in the bundle's sounds/ folder at
// start, decoded the first time they play, and sounds made from streamed files. Failures are
// logged once per sound.
#pragma once

#include "runtime/audio/audio_handles.h"
#include "runtime/audio/ramp.h"

#include <AL/al.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;

struct SoundEntry {
    std::string name;  // asset name, or the stream's bundle path
    std::string file;  // on disk
    bool is_stream = false;  // made by create_stream, freed by free_stream
    bool ogg = true;
    enum class State { unknown, ready, broken } state = State::unknown;
    bool streamed = false;  // played piece by piece from the file
    ALuint buffer = 0;      // the whole sound, when not streamed
    double seconds = -1;    // -1 until read
    Ramp gain;
};

class SoundBank {
public:
    SoundBank(Log& log, const std::string& bundle_dir, double stream_longer_than);
    ~SoundBank();  // the sound's context must be current
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    SoundId find(std::string_view name) const;
    SoundId add_stream(std::string_view path);
    void remove(SoundId id);
    SoundEntry* get(SoundId id);
    const SoundEntry* get(SoundId id) const;
    // Reads the length (and decodes into a buffer when `upload`); false when broken.
    bool prepare(SoundEntry& e, bool upload);
    double length(SoundEntry& e);
    template <class F>
    void each(F&& f) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i]) f(SoundId(static_cast<std::uint32_t>(i + 1)), *entries_[i]);
    }

private:
    void broken(SoundEntry& e, const std::string& why);

    Log& log_;
    std::string bundle_dir_;
    double stream_longer_than_;
    std::vector<std::unique_ptr<SoundEntry>> entries_;  // id = index + 1; null once freed
    std::map<std::string, SoundId, std::less<>> assets_;
};

// The file a bundle path names, or "" (with the reason) when the path is absolute or climbs
// out of the bundle. Backslashes count as separators.
std::string bundle_file(const std::string& bundle_dir, std::string_view path, std::string& error);

}  // namespace rt
