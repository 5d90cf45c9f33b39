// The frame clock: real time, or simulated time that advances exactly one frame per frame so
// that headless runs are repeatable.
#pragma once

#include <chrono>
#include <cstdint>

namespace rt {

class Clock {
public:
    Clock() : start_(std::chrono::steady_clock::now()) {}
    void set_simulated(bool on) { simulated_ = on; sim_us_ = 0; }
    bool simulated() const { return simulated_; }
    // Called once per frame by the loop with the frame rate in force.
    void advance_frame(double fps) {
        if (simulated_ && fps > 0) sim_fraction_us_ += 1e6 / fps;
        const auto whole = static_cast<std::uint64_t>(sim_fraction_us_);
        sim_us_ += whole;
        sim_fraction_us_ -= static_cast<double>(whole);
    }
    std::uint64_t now_us() const {
        if (simulated_) return sim_us_;
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }
    double now_ms() const { return static_cast<double>(now_us()) / 1000.0; }

private:
    std::chrono::steady_clock::time_point start_;
    bool simulated_ = false;
    std::uint64_t sim_us_ = 0;
    double sim_fraction_us_ = 0;
};

}  // namespace rt
