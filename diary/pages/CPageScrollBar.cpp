#include "diary/pages/CPageScrollBar.h"

CPageScrollBar::CPageScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("pageScrollBar"));
}

void CPageScrollBar::sliderChange(SliderChange change) {
    if (change == SliderStepsChange && minimum() == maximum()) {
        return;
    }
    QScrollBar::sliderChange(change);
}
