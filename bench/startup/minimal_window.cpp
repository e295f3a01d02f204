// The floor of the start-up benchmark: a Qt Widgets program that shows one empty main window of
// the diary's default size. Like the diary with VIDEVUVA_REPORT=1 it prints "painted" once the
// event loop is idle after the window's first paint, and with VIDEVUVA_EXIT_AFTER_PAINT=1 it
// then closes the window and ends.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

class FirstPaintReport : public QObject {
public:
    FirstPaintReport(QWidget* window, bool closeAfter) : m_window(window), m_bCloseAfter(closeAfter) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            std::puts("painted");
            std::fflush(stdout);
            if (m_bCloseAfter) m_window->close();
        });
        return false;
    }

private:
    QWidget* m_window;
    bool m_bCloseAfter;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("minimalWindow"));
    const char* exitAfter = std::getenv("VIDEVUVA_EXIT_AFTER_PAINT");
    FirstPaintReport report(&window, exitAfter && std::string_view(exitAfter) == "1");
    window.resize(700, 479);
    window.show();
    return app.exec();
}
