/*
 * Turns termination signals into something an event loop can wait for. Install opens a
 * non-blocking pipe and then sets the handlers, OnSignal writes the signal number, and TakeSignal
 * reads it back outside the handler. The write end and the previous actions are file-wide, because
 * a handler is passed no object.
 */
#include "diary/shell/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_writeFd = -1;
struct sigaction g_previous[3];

void OnSignal(int signo) {
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe drops the byte: one waiting is enough to close the window.
    [[maybe_unused]] ssize_t n = write(g_writeFd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::~TerminationSignals() {
    Uninstall();
}

bool TerminationSignals::Install() {
    if (m_installed) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    m_readFd = fds[0];
    g_writeFd = fds[1];
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        if (sigaction(kSignals[i], &sa, &g_previous[i]) != 0) {
            const int saved = errno;
            // Only the handlers before i were replaced: a failure at i = 2 puts back 0 and 1.
            for (int j = 0; j < i; ++j) sigaction(kSignals[j], &g_previous[j], nullptr);
            close(fds[0]);
            close(fds[1]);
            m_readFd = g_writeFd = -1;
            errno = saved;
            return false;
        }
    }
    m_installed = true;
    return true;
}

void TerminationSignals::Uninstall() {
    if (!m_installed) return;
    // Before the pipe closes, so that OnSignal cannot write to a closed descriptor.
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    close(g_writeFd);
    close(m_readFd);
    g_writeFd = m_readFd = -1;
    m_installed = false;
}

int TerminationSignals::TakeSignal() {
    if (m_readFd < 0) return 0;
    unsigned char byte = 0;
    ssize_t n = read(m_readFd, &byte, 1);
    return n == 1 ? byte : 0;
}
