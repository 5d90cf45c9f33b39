// One call that gives a Game its files and its device services, as the program and the
// tests both need them.
#pragma once

#include "runtime/data/paths.h"
#include "runtime/device/ads.h"
#include "runtime/device/analytics.h"
#include "runtime/device/device.h"
#include "runtime/device/platform_calls.h"
#include "runtime/device/remote_config.h"

namespace rt {

class Game;

struct ServicesDef {
    Paths paths;
    DeviceDef device;
    AdDef ads;
    RemoteConfigDef remote;
    AnalyticsDef analytics;          // echo follows the desktop flag unless set here
    std::optional<bool> analytics_echo;
    int assets_copy_frames = 10;
};

// Attaches Files, Device, Analytics, AdService, RemoteConfig, Haptics and PlatformCalls.
void attach_services(Game& game, const ServicesDef& def);

}  // namespace rt
