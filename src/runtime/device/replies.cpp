#include "runtime/device/replies.h"

#include "runtime/kernel/game.h"

#include <algorithm>

namespace rt {

void DelayedReplies::post(Game& game, AsyncKind kind, Value reply, int frames) {
    items_.push_back(Item{game.frame() + static_cast<std::uint64_t>(std::max(1, frames)), kind,
                          std::move(reply)});
}

void DelayedReplies::pump(Game& game) {
    // In the order they were posted; replies posted while pumping wait for a later frame.
    std::vector<Item> due;
    auto keep = std::stable_partition(items_.begin(), items_.end(),
                                      [&](const Item& i) { return i.due > game.current_frame(); });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(items_.end()));
    items_.erase(keep, items_.end());
    for (Item& i : due) game.post_async(i.kind, std::move(i.reply));
}

}  // namespace rt
