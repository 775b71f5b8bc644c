#pragma once
// For the fault tests: a writer program killed with SIGKILL in the middle of its writes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace pelmora::test {

// Starts `exe PATH FIRST` (a helper of tests/fault that prints each number once its write has
// returned), lets it write for `runFor`, kills it with SIGKILL; returns the last write it
// acknowledged (first - 1: none).
inline long killWriterAfter(const std::string& exe, const std::string& path, long first,
                            std::chrono::milliseconds runFor) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string start = std::to_string(first);
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(path.c_str()),
                    const_cast<char*>(start.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << exe;
        return first - 1;
    }
    std::string out;
    char buf[4096];
    const auto end = std::chrono::steady_clock::now() + runFor;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    // Acknowledgements already in the pipe were given before the kill: they count.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    const auto lastLine = out.find_last_of('\n');
    if (lastLine == std::string::npos) return first - 1;
    const auto before = lastLine == 0 ? std::string::npos : out.find_last_of('\n', lastLine - 1);
    const auto from = before == std::string::npos ? 0 : before + 1;
    return std::stol(out.substr(from, lastLine - from));
}

}  // namespace pelmora::test
