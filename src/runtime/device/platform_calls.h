// PlatformCalls: the few phone-platform calls of the game, as stand-ins chosen by the
// profile (`game.service<rt::PlatformCalls>()`):
// - the store's app-rating prompt (logged, counted);
// - the iOS start-up call (logged on the iOS profile);
// - the Android bundle-copy step: on the Android profile its reply {"id": "assets_copy"}
//   arrives as AsyncKind::system a few frames after the start.
#pragma once

#include "runtime/device/device.h"
#include "runtime/kernel/system.h"

#include <cstdint>

namespace rt {

struct PlatformCallsDef {
    OsType os = OsType::other;
    int assets_copy_frames = 10;  // < 0: never answer (a test of the wait)
};

class PlatformCalls : public System {
public:
    static constexpr const char* assets_copy_id = "assets_copy";

    PlatformCalls(Game& game, PlatformCallsDef def);

    void ios_startup();
    bool ios_started() const { return ios_started_; }
    void rating_prompt();
    int rating_prompts() const { return rating_prompts_; }

    void frame_start(Game&) override;

private:
    Game& game_;
    PlatformCallsDef def_;
    bool ios_started_ = false;
    int rating_prompts_ = 0;
    bool copy_done_ = false;
    std::uint64_t copy_due_ = 0;
};

}  // namespace rt
