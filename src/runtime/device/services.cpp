/*
 * Builds the file and device services and attaches them to the game. The order matters: Files and
 * Device come first because later services take the file service's address or read the device's
 * settings.
 */
#include "runtime/device/services.h"

#include "runtime/data/files.h"
#include "runtime/device/haptics.h"
#include "runtime/kernel/game.h"

namespace rt {

void attach_services(Game& game, const ServicesDef& def) {
    Files& files = game.attach(std::make_unique<Files>(def.paths, game.log()));
    const Device& device = game.attach(std::make_unique<Device>(def.device, game.log()));
    AnalyticsDef a = def.analytics;
    // An explicit setting wins, even false; without one, echo follows the desktop flag.
    a.echo = def.analytics_echo.value_or(device.desktop());
    game.attach(std::make_unique<Analytics>(a, &files, game.clock(), game.log()));
    game.attach(std::make_unique<AdService>(game, def.ads));
    game.attach(std::make_unique<RemoteConfig>(game, def.remote));
    // A headless run keeps Haptics away from SDL's controllers.
    game.attach(std::make_unique<Haptics>(game, !device.headless()));
    game.attach(std::make_unique<PlatformCalls>(game, PlatformCallsDef{device.os(), def.assets_copy_frames}));
}

}  // namespace rt
