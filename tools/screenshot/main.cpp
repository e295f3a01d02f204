// vv_screenshot [OUTPUT.png]: starts the diary's real window on a generated data folder (five
// years around a fixed today, a fixed seed, and typed-looking pages for today) on the offscreen
// platform and saves a picture of it (default docs/screenshot.png).
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageDocument.h"
#include "diary/pages/PaneKind.h"
#include "diary/shell/CDiaryApp.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/TodayOverride.h"
#include "tools/datagen/DataGenerator.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kToday = "2001-03-15";

const char16_t* const kPages[2] = {
    u"09:30 定例会議（第二会議室）\n"
    u"12:00 山田さんと昼食\n"
    u"15:00 見積書を送る\n"
    u"18:30 ｼﾞﾑ\n"
    u"・牛乳、パン、卵を買う\n",
    u"朝から雨。傘を持って出た。\n"
    u"会議は予定より早く終わり、午後は見積書の仕上げに使えた。\n"
    u"帰りに本屋で新しい手帳を見つけたが、今日は買わずに帰った。\n"
    u"夕食はカレー。\n",
};

bool WriteTodayPages(const CalDate& today) {
    for (int kind = 0; kind < 2; ++kind) {
        PageDocument page;
        page.LoadPage(today, PaneExtension(kind));
        const IoStatus status = page.SavePage(kPages[kind]);
        if (!status.ok()) {
            std::fprintf(stderr, "vv_screenshot: %s: %s\n", page.path().c_str(), status.Message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window's title is the data folder's name; the settings and the lock stay in the
    // temporary folder, so the window has its default place and size.
    QTemporaryDir tmp;
    const QString data = tmp.path() + QStringLiteral("/Diary");
    const QByteArray config = QFile::encodeName(tmp.path() + QStringLiteral("/config"));
    const QByteArray run = QFile::encodeName(tmp.path() + QStringLiteral("/run"));
    if (!tmp.isValid() || !QDir().mkpath(data) || ::mkdir(config.constData(), 0700) != 0 ||
        ::mkdir(run.constData(), 0700) != 0) {
        std::fprintf(stderr, "vv_screenshot: no temporary folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_RUNTIME_DIR", run);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Videvuva"));
    const QString outputArg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");
    const QString output = QDir::current().absoluteFilePath(outputArg);

    DataGenOptions options;
    options.folder = QFile::encodeName(data).toStdString();
    options.years = 5;
    options.firstYear = 1999;
    options.seed = 7;
    DataGenStats stats;
    if (const IoStatus status = GenerateDataFolder(options, &stats); !status.ok()) {
        std::fprintf(stderr, "vv_screenshot: data folder: %s\n", status.Message().c_str());
        return 1;
    }
    if (!QDir::setCurrent(data) || !InstallTodayOverride(kToday)) {
        std::fprintf(stderr, "vv_screenshot: cannot enter the data folder\n");
        return 1;
    }
    int year = 0, month = 0, day = 0;
    ParseTodayOverride(kToday, &year, &month, &day);
    CalDate today;
    today.Set(year, month, day);
    if (!WriteTodayPages(today)) return 1;

    CDiaryApp diary;
    if (!diary.InitInstance()) return diary.ExitInstance();

    int rc = 1;
    // Once the window has been laid out and painted.
    QTimer::singleShot(300, [&] {
        CMainFrame* frame = diary.MainFrame();
        const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (image.isNull() || !image.save(output, "PNG", 9)) {
            std::fprintf(stderr, "vv_screenshot: cannot write %s\n", qPrintable(output));
        } else {
            std::printf("%s: %d x %d\n", qPrintable(outputArg), image.width(), image.height());
            rc = 0;
        }
        frame->close();
    });
    app.exec();
    diary.ExitInstance();
    return rc;
}
