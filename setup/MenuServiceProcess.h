#pragma once

#include "common/platform/IoStatus.h"

#include <sys/types.h>

#include <string>

// The desktop-menu service as the installer needs it: started for the program group when no
// server of it runs, and ended again afterwards. Only a service started here is ended.
class MenuServiceProcess {
public:
    MenuServiceProcess() = default;
    ~MenuServiceProcess();  // Stop
    MenuServiceProcess(const MenuServiceProcess&) = delete;
    MenuServiceProcess& operator=(const MenuServiceProcess&) = delete;

    // Whether a server in `folder` takes program group conversations now.
    static bool ServerRunning(const std::string& folder);
    // Starts the program at `path` (no shell, no arguments) unless a server runs already, and
    // waits up to `timeoutMs` for it to report that it is ready.
    IoStatus EnsureRunning(const std::string& path, const std::string& folder, int timeoutMs = 5000);
    // Ends the service started here: SIGTERM, and SIGKILL if it has not ended within a second.
    void Stop();

    bool StartedHere() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
