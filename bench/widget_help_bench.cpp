// The help window's first open, against floors in the same run: a bare QTextBrowser with the
// help window's fonts that reads VIDEVUVA.HLP, cuts the "contents" topic out of it and shows the
// same page (title heading over the body) with setHtml, once at the size of the help window's
// page view (the floor of the aim: the same page at the same size, laid out and painted the
// same way) and once at the size of the whole help window (a page wider than the help shows it,
// for comparison); and, to tell the help's own work from Qt's, a window of plain Qt widgets like
// the help's (tool bar, contents tree, page in a splitter). Each round shows a new main window
// (not timed), then opens the floors and its help in turn, the help as F11 does (the help
// command: a new CHelpWnd reading the two help files beside the program, its contents page,
// placed, shown), each from the command to the end of the page's first paint. A round before
// the first warms up and is not counted. Run it on the offscreen platform (the default) and
// under a real X server with a window manager (QT_QPA_PLATFORM=xcb with DISPLAY set).
//   --rounds=N    rounds (default 15)
//   --grab=FILE   also saves the last opened help window as a PNG image, to compare what it shows
#include "bench/Spread.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/shell/CHelpBrowser.h"
#include "diary/shell/CHelpWnd.h"
#include "diary/shell/CLazyIconStyle.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/HelpFile.h"
#include "res/diary/Resource.h"
#include "testing/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes the moment the viewport of a text browser that `isPage` accepts has been painted for the
// first time, just after its paint event has been handled, and ends `loop`. A window made active
// after its first paint paints again (the active colours), sooner or later as the window system
// tells it: that second paint is not counted, for the help or for a floor. It watches the whole
// program, as the help window is made inside the command.
class EndAfterPaint : public QObject {
public:
    EndAfterPaint(QEventLoop* loop, std::function<bool(const QTextBrowser*)> isPage)
        : m_loop(loop), m_isPage(std::move(isPage)) {
        qApp->installEventFilter(this);
    }
    ~EndAfterPaint() override { qApp->removeEventFilter(this); }
    bool painted = false;
    Clock::time_point paintedAt;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted || m_inPaint) return false;
        const auto* browser = qobject_cast<const QTextBrowser*>(object->parent());
        if (browser == nullptr || object != browser->viewport() || !m_isPage(browser)) return false;
        // The page's own handling of the event, here, so that its end can be timed.
        m_inPaint = true;
        QCoreApplication::sendEvent(object, event);
        m_inPaint = false;
        paintedAt = Clock::now();
        painted = true;
        QTimer::singleShot(0, m_loop, &QEventLoop::quit);
        return true;
    }

private:
    bool m_inPaint = false;
    QEventLoop* m_loop;
    std::function<bool(const QTextBrowser*)> m_isPage;
};

QString Escaped(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// The floor's page: the topic's lines cut out of the help file as they are.
QString FloorPage(const QByteArray& help, const char* id) {
    const QByteArray start = QByteArray("\n@topic ") + id + ' ';
    const qsizetype at = help.indexOf(start);
    if (at < 0) return QString();
    const qsizetype titleAt = at + start.size();
    const qsizetype bodyAt = help.indexOf('\n', titleAt) + 1;
    qsizetype end = help.indexOf("\n@topic ", bodyAt);
    end = end < 0 ? help.size() : end + 1;
    const QString title = Escaped(QString::fromUtf8(help.mid(titleAt, bodyAt - 1 - titleAt)).trimmed());
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><h1>") + title +
           QStringLiteral("</h1>\n") + QString::fromUtf8(help.mid(bodyAt, end - bodyAt)) +
           QStringLiteral("</body></html>\n");
}

QByteArray ReadOrExit(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// Runs the event loop until a page painted, or a minute on a machine that never paints.
bool WaitForPaint(QEventLoop* loop, const EndAfterPaint& end) {
    if (!end.painted) {
        QTimer::singleShot(60000, loop, &QEventLoop::quit);
        loop->exec();
    }
    return end.painted;
}

[[gnu::noinline]] double RunProgram(CMainFrame* frame, bool* painted) {
    QEventLoop loop;
    EndAfterPaint end(&loop, [frame](const QTextBrowser* b) {
        return frame->HelpWnd() != nullptr && b == frame->HelpWnd()->Browser();
    });
    const Clock::time_point t0 = Clock::now();
    frame->CommandAction(ID_HELP_FINDER)->trigger();
    *painted = WaitForPaint(&loop, end);
    const Clock::time_point t1 = end.paintedAt;
    if (frame->HelpWnd() == nullptr || frame->HelpWnd()->FromResources()) {
        std::fprintf(stderr, "the help did not open from the files beside the program\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(t1 - t0).count();
}

[[gnu::noinline]] double RunFloor(const QString& path, const QSize& size, bool* painted) {
    QEventLoop loop;
    const QTextBrowser* shown = nullptr;
    EndAfterPaint end(&loop, [&shown](const QTextBrowser* b) { return b == shown; });
    const Clock::time_point t0 = Clock::now();
    QTextBrowser view;
    shown = &view;
    view.setFont(DiaryPGothicFont(9));
    view.document()->setDefaultFont(DiaryPGothicFont(10));
    view.resize(size);
    view.setHtml(FloorPage(ReadOrExit(path), HelpFile::kContentsTopic));
    view.show();
    *painted = WaitForPaint(&loop, end);
    const Clock::time_point t1 = end.paintedAt;
    return std::chrono::duration<double>(t1 - t0).count();
}

// The same window made of plain Qt widgets: a tool bar with the four texts, the contents tree
// (VIDEVUVA.CNT's entries, all open) beside the page, in a window of the help window's size.
[[gnu::noinline]] double RunWidgetsFloor(const QString& dir, const QSize& size, bool* painted) {
    QEventLoop loop;
    const QTextBrowser* shown = nullptr;
    EndAfterPaint end(&loop, [&shown](const QTextBrowser* b) { return b == shown; });
    const Clock::time_point t0 = Clock::now();
    QWidget window;
    window.setFont(DiaryPGothicFont(9));
    window.resize(size);
    auto* bar = new QToolBar(&window);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* text : {"目次", "戻る", "進む", "閉じる"}) bar->addAction(QString::fromUtf8(text));
    auto* splitter = new QSplitter(Qt::Horizontal, &window);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    auto* view = new QTextBrowser(splitter);
    shown = view;
    view->document()->setDefaultFont(DiaryPGothicFont(10));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
    std::vector<QTreeWidgetItem*> parents;
    for (const QByteArray& line : ReadOrExit(dir + QLatin1Char('/') + QLatin1String(HelpFile::kContentsName)).split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() < 3 || words[0].size() != 1 || words[0][0] < '1' || words[0][0] > '3') continue;
        parents.resize(static_cast<std::size_t>(words[0][0] - '1'));
        auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(line.trimmed().mid(words[0].size() + words[1].size() + 2)));
        parents.push_back(item);
    }
    tree->expandAll();
    view->setHtml(FloorPage(ReadOrExit(dir + QLatin1Char('/') + QLatin1String(HelpFile::kHelpName)),
                            HelpFile::kContentsTopic));
    window.show();
    *painted = WaitForPaint(&loop, end);
    const Clock::time_point t1 = end.paintedAt;
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const long rounds = std::max(1L, Option(argc, argv, "--rounds", 15));
    ShellTestEnv env;  // before the application, which reads the variables it sets
    QApplication app(argc, argv);
    QApplication::setStyle(new CLazyIconStyle);  // the diary's style, for its windows and the floors
    // The build puts the two help files beside this program, as beside the diary.
    const QString helpPath =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(HelpFile::kHelpName);
    // The sizes the help gives its window and its page view, from an opening that is not counted.
    QSize windowSize, pageSize;
    {
        std::unique_ptr<CMainFrame> frame = MakeShownFrame();
        bool painted = false;
        if (frame) RunProgram(frame.get(), &painted);
        if (!painted) {
            std::fprintf(stderr, "the help did not open\n");
            return 1;
        }
        windowSize = frame->HelpWnd()->size();
        pageSize = frame->HelpWnd()->Browser()->size();
    }
    std::printf("platform %s, %ld rounds, help window %dx%d, page %dx%d\n", qPrintable(QGuiApplication::platformName()),
                rounds, windowSize.width(), windowSize.height(), pageSize.width(), pageSize.height());

    std::vector<double> program, floor, wideFloor, widgetsFloor, ratio, wideRatio, widgetsRatio;
    // Round 0 warms up (the fonts, Qt's own first-use work) and is not counted.
    for (long r = 0; r <= rounds; ++r) {
        std::unique_ptr<CMainFrame> frame = MakeShownFrame();
        if (!frame) {
            std::fprintf(stderr, "the main window did not open\n");
            return 1;
        }
        bool p1 = false, p2 = false, p3 = false, p4 = false;
        const double f = RunFloor(helpPath, pageSize, &p1);
        const double w = RunFloor(helpPath, windowSize, &p3);
        const double g = RunWidgetsFloor(QCoreApplication::applicationDirPath(), windowSize, &p4);
        const double p = RunProgram(frame.get(), &p2);
        if (!p1 || !p2 || !p3 || !p4) {
            std::fprintf(stderr, "a window did not paint\n");
            return 1;
        }
        if (const char* grab = TextOption(argc, argv, "--grab"); grab != nullptr && r == rounds) {
            if (!frame->HelpWnd()->grab().save(QString::fromLocal8Bit(grab), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", grab);
                return 1;
            }
        }
        frame.reset();
        if (r == 0) continue;
        floor.push_back(f);
        wideFloor.push_back(w);
        widgetsFloor.push_back(g);
        widgetsRatio.push_back(p / g);
        program.push_back(p);
        ratio.push_back(p / f);
        wideRatio.push_back(p / w);
    }
    const Spread f = SpreadOf(floor), w = SpreadOf(wideFloor), p = SpreadOf(program), q = SpreadOf(ratio),
                 v = SpreadOf(wideRatio), g = SpreadOf(widgetsFloor), u = SpreadOf(widgetsRatio);
    std::printf("Help/FirstOpen  floor %.2f / %.2f / %.2f ms  program %.2f / %.2f / %.2f ms  "
                "ratio %.2f / %.2f / %.2f (min / median / max; aim <= 1.2)\n",
                f.min * 1e3, f.median * 1e3, f.max * 1e3, p.min * 1e3, p.median * 1e3, p.max * 1e3, q.min, q.median,
                q.max);
    std::printf("  against the page at the window's size: floor %.2f / %.2f / %.2f ms  ratio %.2f / %.2f / %.2f\n",
                w.min * 1e3, w.median * 1e3, w.max * 1e3, v.min, v.median, v.max);
    std::printf("  against the same widgets (tool bar, contents tree, page) made plainly: floor %.2f / %.2f / %.2f ms  "
                "ratio %.2f / %.2f / %.2f\n",
                g.min * 1e3, g.median * 1e3, g.max * 1e3, u.min, u.median, u.max);
    return 0;
}
