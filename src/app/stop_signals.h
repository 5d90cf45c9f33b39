// SIGTERM and SIGINT: the frame loop ends the run between frames, as closing the window does
// (without a window nothing else would hear them). A step that keeps the loop away for long
// (a load of a large file) cannot be waited for: after a short grace the stop ends the
// process itself, once no save is being written. Every change is on disk the moment it is
// made, so that loses nothing a quit would have saved.
#pragma once

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace app {

class StopSignals {
public:
    // `grace_ms`: how long the frame loop has to take the stop before the process ends.
    explicit StopSignals(int grace_ms = 500);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that came (SIGTERM or SIGINT), 0 when none did.
    int pending() const;
    // The frame loop takes the stop: the process is left to end as a quit does.
    void taken();
    // Where the forced stop writes its line besides stderr (the --log file), -1 for nowhere.
    void set_log_fd(int fd) { log_fd_ = fd; }

private:
    void watch();

    int grace_ms_;
    std::atomic<int> log_fd_{-1};
    std::atomic<bool> taken_{false}, done_{false};
    struct sigaction old_term_ {}, old_int_ {};
    std::thread watcher_;
};

// The name of a stop signal, for the log.
std::string stop_signal_name(int sig);

}  // namespace app
