// The frame clock: real time, or simulated time that advances exactly one frame per frame so
// that headless runs are repeatable.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace rt {

class Clock {
public:
    Clock() : start_(std::chrono::steady_clock::now()) {}
    void set_simulated(bool on) {
        simulated_ = on;
        base_us_ = 0;
        frames_at_rate_ = 0;
    }
    bool simulated() const { return simulated_; }
    // Called once per frame by the loop with the frame rate in force. Time is counted as
    // whole frames at the current rate, so it does not drift with rounding.
    void advance_frame(double fps) {
        if (!simulated_ || fps <= 0) return;
        if (fps != fps_) {
            base_us_ = sim_us();
            frames_at_rate_ = 0;
            fps_ = fps;
        }
        ++frames_at_rate_;
    }
    std::uint64_t now_us() const {
        if (simulated_) return sim_us();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }
    double now_ms() const { return static_cast<double>(now_us()) / 1000.0; }

private:
    std::uint64_t sim_us() const {
        if (fps_ <= 0) return base_us_;
        return base_us_ + static_cast<std::uint64_t>(
                              std::llround(static_cast<double>(frames_at_rate_) * 1e6 / fps_));
    }
    std::chrono::steady_clock::time_point start_;
    bool simulated_ = false;
    std::uint64_t base_us_ = 0;
    std::uint64_t frames_at_rate_ = 0;
    double fps_ = 0;
};

}  // namespace rt
