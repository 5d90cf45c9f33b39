#include "app/stop_signals.h"

#include "runtime/data/safe_file.h"

#include <chrono>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace app {

namespace {

// Lock-free, so the handler may set it.
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_stop_signal(int sig) { stop_signal.store(sig); }

void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (fd >= 0 && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string stop_signal_name(int sig) { return sig == SIGINT ? "SIGINT" : "SIGTERM"; }

StopSignals::StopSignals(int grace_ms) : grace_ms_(grace_ms) {
    stop_signal.store(0);
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &old_term_);
    sigaction(SIGINT, &sa, &old_int_);
    watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
    done_.store(true);
    watcher_.join();
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
}

int StopSignals::pending() const { return stop_signal.load(); }

void StopSignals::taken() { taken_.store(true); }

void StopSignals::watch() {
    using namespace std::chrono;
    constexpr auto poll = milliseconds(20);
    while (!done_.load()) {
        std::this_thread::sleep_for(poll);
        const int sig = stop_signal.load();
        if (!sig) continue;
        const auto until = steady_clock::now() + milliseconds(grace_ms_);
        while (steady_clock::now() < until && !taken_.load() && !done_.load()) std::this_thread::sleep_for(poll);
        if (taken_.load() || done_.load()) return;
        // Held for ever: a save being written is finished first, and no other one starts.
        rt::save_write_lock().lock();
        const std::string line = "stopped by " + stop_signal_name(sig) + " during a long step; the save on disk is whole\n";
        write_all(log_fd_.load(), line);
        write_all(STDERR_FILENO, "game: " + line);
        // The raw system call: the sanitizers hook _exit to check for leaks, which stops every
        // thread while the frame thread is mid-step, and an abrupt stop leaks by design.
        ::syscall(SYS_exit_group, 0);
    }
}

}  // namespace app
