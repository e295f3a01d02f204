#pragma once

// SIGTERM, SIGHUP and SIGINT turned into bytes on a pipe (the self-pipe), so that the window
// thread can save and close as at a normal close instead of dying in the handler.
class TerminationSignals {
public:
    TerminationSignals() = default;
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Installs the handlers; false (errno set) when the pipe or a handler cannot be made.
    // One instance at a time.
    bool Install();
    // Puts the previous handlers back and closes the pipe.
    void Uninstall();
    // The end to watch for reading; -1 before Install.
    int ReadFd() const { return m_readFd; }
    // The next signal number waiting on the pipe, or 0 when none is waiting.
    int TakeSignal();

private:
    int m_readFd = -1;
    bool m_installed = false;
};
