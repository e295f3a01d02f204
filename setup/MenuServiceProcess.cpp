/*
 * Starts the menu service as a child process when no server answers, waits for its ready line and
 * ends it again. EnsureRunning probes the socket folder first and sets m_pid only for a process it
 * spawned. Stop acts on m_pid alone, so a server that was already running is left as it is.
 */
#include "setup/MenuServiceProcess.h"

#include "res/setup/SetupResources.h"
#include "setup/DdeSocketTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

extern char** environ;

MenuServiceProcess::~MenuServiceProcess() {
    Stop();
}

bool MenuServiceProcess::ServerRunning(const std::string& folder) {
    DdeSocketTransport probe(folder);
    return probe.CreateClient() != 0 && !probe.Broadcast(kDdeService, kDdeTopic).empty();
}

IoStatus MenuServiceProcess::EnsureRunning(const std::string& path, const std::string& folder, int timeoutMs) {
    if (ServerRunning(folder)) return IoStatus::Success();
    int out[2];
    // Both pipe ends close in the service at its start; only the copy made on its standard output
    // stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return IoStatus::Failure(errno, "pipe", path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this end stayed open here, the read below would not see the service end.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return IoStatus::Failure(rc, "start", path);
    }
    m_pid = pid;
    // The service says "ready" once it listens; it ending or staying silent is a failure.
    std::string said;
    // One deadline covers all reads, so output arriving in pieces does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (said.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[64];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // The first line must be exactly "ready"; "not ready" fails.
    if (std::string_view(said).starts_with("ready\n")) return IoStatus::Success();
    Stop();
    return IoStatus::Failure(ETIMEDOUT, "wait for", path);
}

// Polls 100 times at 10 ms. waitpid also reaps the child, and m_pid goes back to -1, so a second
// call does nothing.
void MenuServiceProcess::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
