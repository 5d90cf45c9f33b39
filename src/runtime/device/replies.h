// Replies of the simulated platform services, held back a number of frames and then posted
// as asynchronous events, like a real service answering from another thread would.
#pragma once

#include "runtime/data/value.h"
#include "runtime/kernel/instance.h"

#include <cstdint>
#include <vector>

namespace rt {

class Game;

class DelayedReplies {
public:
    // Delivered in the frame `frames` (at least 1) after the last completed one: a call made
    // during frame k is answered in frame k + frames; one made between frames, in the frame
    // that runs next (for frames = 1).
    void post(Game& game, AsyncKind kind, Value reply, int frames = 1);
    // Posts what is due; call from a System's frame_start.
    void pump(Game& game);
    std::size_t pending() const { return items_.size(); }
    void clear() { items_.clear(); }

private:
    struct Item {
        std::uint64_t due;
        AsyncKind kind;
        Value reply;
    };
    std::vector<Item> items_;
};

}  // namespace rt
