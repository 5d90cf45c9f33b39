// Haptics: short vibration pulses (`game.service<rt::Haptics>()`). Pulses are logged (a burst
// of them as one line) and, when a game controller with rumble is plugged in, felt there.
#pragma once

#include <cstdint>

struct _SDL_GameController;

namespace rt {

class Game;

class Haptics {
public:
    // `use_devices` false (headless, tests): log only, never touch SDL's controllers.
    Haptics(Game& game, bool use_devices);
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    void start();
    bool started() const { return started_; }
    // A pulse of `value` (milliseconds on a controller; phones take it as their own unit).
    void vibrate(double value);
    std::uint64_t pulses() const { return pulses_; }
    bool has_rumble() const { return controller_ != nullptr; }

private:
    Game& game_;
    bool use_devices_;
    bool started_ = false;
    std::uint64_t pulses_ = 0;
    std::uint64_t burst_ = 0;
    double last_pulse_ms_ = -1e9;
    _SDL_GameController* controller_ = nullptr;
};

}  // namespace rt
