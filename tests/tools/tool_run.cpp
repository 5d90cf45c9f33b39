/*
 * Runs a build-time tool as a child process and hands back its exit code and everything it
 * printed. Both output streams go to a scratch file, which cannot fill up like a pipe, so waiting
 * first and reading afterwards cannot deadlock.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


extern char** environ;

namespace fs = std::filesystem;

namespace tooltest {

fs::path tool_path(const std::string& name) {
    return fs::path(GAME_EXE).parent_path() / "bin" / name;
}

RunResult run(const std::vector<std::string>& args) {
    RunResult r;
    ScratchDir out("tooltest_out");
    const fs::path out_file = out / "output.txt";
    int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, 1);
    posix_spawn_file_actions_adddup2(&fa, fd, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A tool killed by a signal gives 128; one that could not be started leaves status at -1.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    r.output = read_bytes(out_file);
    return r;
}

}  // namespace tooltest
