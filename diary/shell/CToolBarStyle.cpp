#include "diary/shell/CToolBarStyle.h"

#include <QApplication>
#include <QStyleOption>
#include <QToolBar>

namespace {

constexpr int kSeparatorWidth = 8;

}  // namespace

CToolBarStyle::CToolBarStyle() : QProxyStyle(QApplication::style()->name()) {
    setObjectName(QStringLiteral("toolBarStyle"));
}

int CToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // Asked about the toolbar itself; its buttons and fields keep the style's own metrics.
    if (qobject_cast<const QToolBar*>(widget)) {
        switch (metric) {
        case PM_ToolBarItemSpacing:
        case PM_ToolBarItemMargin:
        case PM_ToolBarFrameWidth: return 0;
        case PM_ToolBarSeparatorExtent:
            // A width only: a vertical separator would have no length of its own.
            return option && (option->state & State_Horizontal) ? kSeparatorWidth : -1;
        default: break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
