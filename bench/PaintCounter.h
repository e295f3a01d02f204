#pragma once

// For the window benchmarks: the paint events of one window's widgets, and on request
// (VV_PAINTS_BY_WIDGET set) a tally of them by kind of widget. Header only.

#include <QApplication>
#include <QEvent>
#include <QMap>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Counts the paint events of one window's widgets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long Count() const { return m_nPaints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            ++m_nPaints;
            if (!m_bByWidget) return false;
            const QObject* named = watched;
            while (named->objectName().isEmpty() && named->parent()) named = named->parent();
            ++m_byWidget[QStringLiteral("%1 in %2").arg(watched->metaObject()->className(), named->objectName())];
        }
        return false;
    }

public:
    // The paint events of each kind of widget, per change; for finding what paints twice.
    void PrintByWidget(double changes) const {
        for (auto it = m_byWidget.begin(); it != m_byWidget.end(); ++it)
            std::printf("  %6.2f  %s\n", it.value() / changes, qPrintable(it.key()));
    }

private:
    // Only on request: the tally costs more than the count, inside the timed change.
    const bool m_bByWidget = std::getenv("VV_PAINTS_BY_WIDGET") != nullptr;
    QMap<QString, long> m_byWidget;

private:
    const QWidget* m_window;
    long m_nPaints = 0;
};
