#include "diary/shell/CDiaryApp.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/TodayOverride.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

// VIDEVUVA_TODAY=YYYY-MM-DD fixes today (tests, screenshots). VIDEVUVA_REPORT=1 prints
// "ready" once the window is shown and "activated" each time a second copy brought it
// forward, for tests that run the program as a child.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Videvuva"));
    if (const char* today = std::getenv("VIDEVUVA_TODAY"); today && *today && !InstallTodayOverride(today))
        std::fprintf(stderr, "videvuva: VIDEVUVA_TODAY=%s is not a date YYYY-MM-DD; using the clock\n", today);
    const bool report = std::getenv("VIDEVUVA_REPORT") != nullptr;

    CDiaryApp diary;
    if (report) {
        QObject::connect(&diary, &CDiaryApp::activated, [] {
            std::puts("activated");
            std::fflush(stdout);
        });
    }
    if (!diary.InitInstance()) return diary.ExitInstance();
    if (report) {
        std::puts("ready");
        std::fflush(stdout);
    }
    const int rc = app.exec();
    const int exitRc = diary.ExitInstance();
    return rc != 0 ? rc : exitRc;
}
