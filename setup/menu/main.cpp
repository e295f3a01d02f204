// videvuva-menu: the desktop-menu service. It answers program group conversations on service
// and topic PROGMAN from programs of the same user and writes the groups and items as
// freedesktop menu entries. Prints "ready" once it takes conversations; ends at SIGTERM,
// SIGINT or SIGHUP, removing its socket.
#include "setup/SetupPaths.h"
#include "setup/dde/DdeSocket.h"
#include "setup/dde/DdeSocketServer.h"
#include "setup/menu/DesktopMenu.h"
#include "setup/menu/MenuService.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

int g_stopPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = write(g_stopPipe[1], &c, 1);
}

}  // namespace

int main() {
    if (pipe2(g_stopPipe, O_CLOEXEC) != 0) return 1;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    DesktopMenu menu = DesktopMenu::ForUser();
    // The setup disk carries the diary's icons beside this program.
    if (const std::string self = ModuleFileName(); !self.empty()) menu.SetIconSource(SourceFolder(self) + "/icons");
    MenuService service(menu);
    DdeSocketServer server(DdeSocketFolder(), "PROGMAN", "PROGMAN", service);
    if (IoStatus listening = server.Listen(); !listening.ok()) {
        std::fprintf(stderr, "videvuva-menu: %s\n", listening.Message().c_str());
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    server.Run(g_stopPipe[0]);
    return 0;
}
