#include "common/platform/ActivationRequest.h"
#include "common/platform/VersionStamp.h"
#include "common/platform/qt/DiaryMessageBox.h"
#include "diary/shell/CDiaryApp.h"
#include "diary/shell/CLazyIconStyle.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/MenuStart.h"
#include "diary/shell/CPdfCommand.h"
#include "diary/shell/PdfCommandLine.h"
#include "diary/shell/TodayOverride.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

// The version the installer compares with an installed copy.
VV_DEFINE_VERSION_STAMP(VV_FILE_VERSION, "0411", "932", "app");

namespace {

// Prints "painted" once the event loop is idle again after the first paint of the main window,
// when that paint has reached the screen (the back buffer is flushed within the same event);
// then closes the window when asked to.
class FirstPaintReport : public QObject {
public:
    FirstPaintReport(const CDiaryApp* diary, bool closeAfter) : m_diary(diary), m_bCloseAfter(closeAfter) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || m_diary->MainFrame() == nullptr ||
            static_cast<QWidget*>(watched)->window() != m_diary->MainFrame())
            return false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            std::puts("painted");
            std::fflush(stdout);
            if (m_bCloseAfter && m_diary->MainFrame()) m_diary->MainFrame()->close();
        });
        return false;
    }

private:
    const CDiaryApp* m_diary;
    bool m_bCloseAfter;
};

}  // namespace

// VIDEVUVA_TODAY=YYYY-MM-DD fixes today (tests, screenshots). VIDEVUVA_REPORT=1 prints
// "ready" once the window is shown, "painted" after its first paint and "activated" each time
// a second copy brought it forward (after "activation token T" and "startup id S" for the
// tokens the second copy's launch gave it), for tests and benchmarks that run the program as a child;
// VIDEVUVA_EXIT_AFTER_PAINT=1 then closes the window after that first paint.
// "--help" (the desktop menu's Help item) shows only the help window ("help" is reported);
// "--pdf" writes a PDF of the diary and shows no window at all (CPdfCommand.h).
int main(int argc, char** argv) {
    if (IsPdfCommandLine(argc, argv)) return RunPdfCommand(argc, argv);
    // The window's WM_CLASS ("videvuva", "Videvuva") and Wayland app_id ("videvuva") name the
    // desktop entry and icon "videvuva", so that docks and task bars find the window's entry.
    if (!std::getenv("RESOURCE_NAME")) setenv("RESOURCE_NAME", "videvuva", 1);
    const ActivationRequest launchTokens = ActivationRequest::FromEnvironment();
    QApplication app(argc, argv);
    QApplication::setStyle(new CLazyIconStyle);
    QApplication::setApplicationName(QStringLiteral("Videvuva"));
    QGuiApplication::setDesktopFileName(QStringLiteral("videvuva"));
    if (const char* today = std::getenv("VIDEVUVA_TODAY"); today && *today && !InstallTodayOverride(today))
        std::fprintf(stderr, "videvuva: VIDEVUVA_TODAY=%s is not a date YYYY-MM-DD; using the clock\n", today);
    const bool report = std::getenv("VIDEVUVA_REPORT") != nullptr;

    CDiaryApp diary;
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        if (!diary.ShowHelpOnly()) return diary.ExitInstance();
        if (report) {
            std::puts("help");
            std::fflush(stdout);
        }
        return app.exec();
    }
    if (argc >= 2 && argc <= 3 && std::string_view(argv[1]) == "--readme") {
        if (!diary.ShowReadmeOnly(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString())) return diary.ExitInstance();
        if (report) {
            std::puts("readme");
            std::fflush(stdout);
        }
        return app.exec();
    }
    if (argc == 2 && std::string_view(argv[1]) == "--from-menu") {
        if (IoStatus entered = EnterMenuDataFolder(); !entered.ok()) {
            MakeDiaryBox(QMessageBox::Critical, QStringLiteral("errorBox"),
                         QStringLiteral("データフォルダーを開けないため、Videvuva を起動できません。\n%1")
                             .arg(QString::fromStdString(entered.Message())),
                         {QMessageBox::Ok}, nullptr)
                ->exec();
            return 1;
        }
    }
    std::unique_ptr<FirstPaintReport> paintReport;
    if (report) {
        const char* exitAfter = std::getenv("VIDEVUVA_EXIT_AFTER_PAINT");
        paintReport = std::make_unique<FirstPaintReport>(&diary, exitAfter && std::string_view(exitAfter) == "1");
        QObject::connect(&diary, &CDiaryApp::activated, [](const ActivationRequest& request) {
            if (!request.activationToken.empty()) std::printf("activation token %s\n", request.activationToken.c_str());
            if (!request.startupId.empty()) std::printf("startup id %s\n", request.startupId.c_str());
            std::puts("activated");
            std::fflush(stdout);
        });
    }
    diary.SetLaunchTokens(launchTokens);
    if (!diary.InitInstance()) return diary.ExitInstance();
    if (report) {
        std::puts("ready");
        std::fflush(stdout);
    }
    const int rc = app.exec();
    const int exitRc = diary.ExitInstance();
    return rc != 0 ? rc : exitRc;
}
