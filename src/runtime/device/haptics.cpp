/*
 * Counts and logs vibration pulses and plays them on a game controller if one was found. start()
 * looks for the controller once; vibrate() works without it and then only counts and logs.
 */
#include "runtime/device/haptics.h"

#include "runtime/kernel/game.h"

#include <SDL.h>

#include <algorithm>

namespace rt {

Haptics::Haptics(Game& game, bool use_devices) : game_(game), use_devices_(use_devices) {}

Haptics::~Haptics() {
    if (controller_) SDL_GameControllerClose(controller_);
}

void Haptics::start() {
    if (started_) return;
    started_ = true;
    if (!use_devices_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    // Keeps the first controller that reports rumble, and closes the others it opened on the way.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) controller_ = c;
        else if (c) SDL_GameControllerClose(c);
    }
    if (controller_) game_.log().info(std::string("haptics: rumble on ") + SDL_GameControllerName(controller_));
}

void Haptics::vibrate(double value) {
    ++pulses_;
    // Nitro pulses come every other frame: one log line per burst, not per pulse.
    const double now = game_.clock().now_ms();
    // The gap is measured from the previous pulse, so a steady stream stays one burst however long
    // it lasts. The total of a burst is logged only when the next one begins.
    if (now - last_pulse_ms_ > 1000) {
        if (burst_ > 1) game_.log().info("haptics: ... " + std::to_string(burst_) + " pulses in that burst");
        game_.log().info("haptics: vibrate " + Value::number_text(value));
        burst_ = 0;
    }
    ++burst_;
    last_pulse_ms_ = now;
    if (controller_) {
        // Limits a pulse to 1..1000 ms: 0.2 becomes 1 and 5000 becomes 1000.
        const auto ms = static_cast<Uint32>(std::clamp(value, 1.0, 1000.0));
        SDL_GameControllerRumble(controller_, 0x4000, 0xC000, ms);
    }
}

}  // namespace rt
