// A stop signal during a step that keeps the frame loop away (a long load) ends the process
// all the same, once no save is being written; one the loop takes is left to the loop.
#include "app/stop_signals.h"
#include "runtime/data/safe_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Ended {
    bool exited = false;
    int code = -1;
    std::string err;
};

// Runs `child` in a process of its own with its stderr kept, sends it `sig` once it is
// ready, and waits (far longer than a stop may take) for it to end.
Ended run_child(const fs::path& dir, int sig, const std::function<void(app::StopSignals&)>& child) {
    const fs::path err = dir / "stderr.txt", ready = dir / "ready";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        app::StopSignals signals(200);
        ::close(::open(ready.c_str(), O_WRONLY | O_CREAT, 0644));
        child(signals);
        ::_exit(3);  // the step ran to its end: the stop never came
    }
    Ended out;
    if (pid < 0) return out;
    while (!fs::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, sig);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 600 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return out;
    }
    out.exited = WIFEXITED(status);
    out.code = out.exited ? WEXITSTATUS(status) : -1;
    out.err = testing_support::read_bytes(err);
    return out;
}

// Sleeps as a load too long to wait for would run.
void long_step(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(StopSignals, AStopDuringALongStepEndsTheRunAsAQuitWould) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        testing_support::TempDir dir;
        const Ended e = run_child(dir.path(), sig, [](app::StopSignals&) { long_step(120); });
        ASSERT_TRUE(e.exited) << "the stop was not heard during the step";
        EXPECT_EQ(e.code, 0);
        EXPECT_NE(e.err.find("stopped by " + app::stop_signal_name(sig) + " during a long step"), std::string::npos)
            << e.err;
    }
}

// A save being written when the stop comes is finished first, never cut.
TEST(StopSignals, ASaveBeingWrittenIsFinishedFirst) {
    testing_support::TempDir dir;
    const fs::path done = dir / "save_done";
    const Ended e = run_child(dir.path(), SIGTERM, [&](app::StopSignals&) {
        {
            const std::lock_guard<std::mutex> writing(rt::save_write_lock());
            long_step(1);  // the grace runs out while the save is written
            ::close(::open(done.c_str(), O_WRONLY | O_CREAT, 0644));
        }
        long_step(120);
    });
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(fs::exists(done));
}

// The frame loop took the stop: it ends the run its own way, however long that takes.
TEST(StopSignals, AStopTheLoopTookIsLeftToTheLoop) {
    testing_support::TempDir dir;
    const Ended e = run_child(dir.path(), SIGTERM, [](app::StopSignals& s) {
        while (!s.pending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        s.taken();
        long_step(1);
        ::_exit(7);
    });
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(e.err, "");
}

}  // namespace
