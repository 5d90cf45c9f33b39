#include "app/platform_setup.h"

#include "runtime/audio/audio.h"
#include "runtime/device/services.h"

#include <cstdio>

namespace app {

bool attach_platform(rt::Game& game, const Options& o) {
    rt::PathsResult paths = rt::resolve_paths({o.data_dir, o.save_dir});
    if (!paths) {
        std::fprintf(stderr, "game: %s\n", paths.error.c_str());
        return false;
    }
    if (!paths.warning.empty()) game.log().warning(paths.warning);

    rt::ServicesDef def;
    def.paths = paths.paths;
    def.device.os = o.profile == Profile::android ? rt::OsType::android
                    : o.profile == Profile::ios   ? rt::OsType::ios
                                                  : rt::OsType::other;
    def.device.desktop = o.profile == Profile::desktop;
    def.device.headless = o.headless;
    def.device.language = o.lang;
    // Nobody is there to press an advert's close button in a headless run.
    def.ads.auto_close_seconds = o.headless ? 1 : -1;
    // The game's `send_event` echoes every event to its own debug log already.
    def.analytics_echo = false;
    rt::attach_services(game, def);

    rt::AudioDef audio;
    audio.bundle_dir = paths.paths.bundle.string();
    // Headless runs keep sound on the game clock so that they repeat exactly.
    audio.open_device = !o.headless;
    // The music tracks (the map's loop is 19 s) play from their files: decoding one whole held
    // up the map's first frame. Every effect and voice line is shorter.
    audio.stream_longer_than = 10;
    game.attach(std::make_unique<rt::Audio>(game, audio));
    return true;
}

}  // namespace app
