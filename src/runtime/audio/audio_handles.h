// Handles of the sound layer. A handle that refers to nothing (default-made, or to a voice that
// ended, a stream or an emitter that was freed) is accepted by every call and does nothing.
// Ids are never reused, so a stale handle can never reach a newer sound.
#pragma once

#include <cstdint>

namespace rt {

template <class Tag>
struct AudioHandle {
    std::uint32_t value = 0;  // 0: none
    constexpr AudioHandle() = default;
    constexpr explicit AudioHandle(std::uint32_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const AudioHandle&) const = default;
};

// A sound asset, or a sound made from a streamed file.
using SoundId = AudioHandle<struct SoundTag>;
// One playing (or paused) sound.
using VoiceId = AudioHandle<struct VoiceTag>;
// A positional emitter.
using EmitterId = AudioHandle<struct EmitterTag>;

}  // namespace rt
