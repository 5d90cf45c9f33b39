/*
 * Stands in for phone-platform calls according to the chosen OS: start-up and rating calls are
 * only recorded and logged, while the bundle copy is answered by an event from frame_start.
 */
#include "runtime/device/platform_calls.h"

#include "runtime/kernel/game.h"

#include <algorithm>

namespace rt {

PlatformCalls::PlatformCalls(Game& game, PlatformCallsDef def) : game_(game), def_(def) {
    // Done from the outset means no reply will be sent: off Android, or with a negative frame
    // count.
    copy_done_ = def_.os != OsType::android || def_.assets_copy_frames < 0;
    // At least frame 1: a setting of 0 gives 1, the default 10 stays 10.
    copy_due_ = static_cast<std::uint64_t>(std::max(1, def_.assets_copy_frames));
}

void PlatformCalls::ios_startup() {
    if (def_.os != OsType::ios) {
        game_.log().once("ios-startup", Log::Level::warning, "platform: iOS start-up call off iOS ignored");
        return;
    }
    ios_started_ = true;
    game_.log().info("platform: iOS start-up call");
}

void PlatformCalls::rating_prompt() {
    ++rating_prompts_;
    const char* store = def_.os == OsType::android ? "Android store" : def_.os == OsType::ios ? "iOS store" : "no store";
    game_.log().info(std::string("platform: app-rating prompt (") + store + ")");
}

void PlatformCalls::frame_start(Game& game) {
    if (copy_done_ || game.current_frame() < copy_due_) return;
    // Set before posting, so the reply goes out once.
    copy_done_ = true;
    ValueMap reply;
    reply.set("id", assets_copy_id);
    game.post_async(AsyncKind::system, Value(std::move(reply)));
    game.log().info("platform: bundle copy finished");
}

}  // namespace rt
