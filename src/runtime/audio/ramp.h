// Ramp: a value that moves linearly to a target over a time, read at any moment of the clock.
#pragma once

#include <cstdint>

namespace rt {

struct Ramp {
    double from = 1, to = 1;
    std::uint64_t start_us = 0, length_us = 0;

    double value(std::uint64_t now_us) const {
        if (length_us == 0 || now_us >= start_us + length_us) return to;
        if (now_us <= start_us) return from;
        const double t = static_cast<double>(now_us - start_us) / static_cast<double>(length_us);
        return from + (to - from) * t;
    }
    bool moving(std::uint64_t now_us) const { return length_us > 0 && now_us < start_us + length_us; }
    // Starts from wherever the value is now, so a new fade never jumps.
    void set(double target, double seconds, std::uint64_t now_us) {
        from = value(now_us);
        to = target;
        start_us = now_us;
        length_us = seconds > 0 ? static_cast<std::uint64_t>(seconds * 1e6) : 0;
        if (length_us == 0) from = target;
    }
    // Holds the ramp still for a pause of `us` microseconds.
    void delay(std::uint64_t us) { start_us += us; }
};

}  // namespace rt
