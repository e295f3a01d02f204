// The floor of the start-up benchmark: a Qt Widgets program that shows the six pages of the
// three days around today (VIDEVUVA_TODAY=YYYY-MM-DD, or the clock) from the data folder it is
// started in, in six plain text edits (SixEditFloor). Like the diary with VIDEVUVA_REPORT=1 it
// prints "painted" once the event loop is idle after the window's first paint, and with
// VIDEVUVA_EXIT_AFTER_PAINT=1 it then closes the window and ends.
#include "bench/SixEditFloor.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

CalDate Today() {
    int y = 0, m = 0, d = 0;
    CalDate today;
    const char* fixed = std::getenv("VIDEVUVA_TODAY");
    if (fixed && std::sscanf(fixed, "%d-%d-%d", &y, &m, &d) == 3) {
        today.Set(y, m, d);
        return today;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    today.Set(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return today;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SixEditFloor window;
    const char* exitAfter = std::getenv("VIDEVUVA_EXIT_AFTER_PAINT");
    FirstPaintReport report(&window, exitAfter && std::string_view(exitAfter) == "1");
    std::array<CalDate, 3> days;
    days[1] = Today();
    days[0].Shift(0, 0, -1, &days[1]);
    days[2].Shift(0, 0, 1, &days[1]);
    window.ShowDays(days);
    window.show();
    return app.exec();
}
