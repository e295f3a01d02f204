#include "diary/pages/CPageScrollBar.h"

#include <QPaintEvent>
#include <QPainter>

CPageScrollBar::CPageScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("pageScrollBar"));
}

// The style's polish takes the opaque paint away from scroll bars (some styles let the page
// show through), so it is given back after each.
bool CPageScrollBar::event(QEvent* event) {
    const bool handled = QScrollBar::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return handled;
}

void CPageScrollBar::sliderChange(SliderChange change) {
    if (change == SliderStepsChange && minimum() == maximum()) {
        return;
    }
    QScrollBar::sliderChange(change);
}

// What the page's own background fill would have put behind the bar (the bar takes the page's
// palette), under whatever the style draws.
void CPageScrollBar::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().brush(QPalette::Window));
    }
    QScrollBar::paintEvent(event);
}
