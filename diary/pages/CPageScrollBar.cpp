#include "diary/pages/CPageScrollBar.h"

#include "common/platform/qt/KeptPixmaps.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>
#include <memory>

namespace {

// What decides a bar's pixels while the pointer is away from it (hovering and pressing
// change them in ways the bar keeps to itself).
struct BarKey {
    PaintTarget target;
    const QStyle* style = nullptr;
    QPalette palette;
    int state = 0;
    int direction = 0;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int value = 0;
    int singleStep = 0;
    int pageStep = 0;
    bool upsideDown = false;
    bool operator==(const BarKey&) const = default;
};
struct KeptBar {
    BarKey key;
    QPixmap pixmap;
};
// The six pages' bars share them: a bar with nothing to scroll looks the same in every row.
using BarCache = KeptPixmaps<KeptBar, 8>;
std::unique_ptr<BarCache> g_keptBars;  // made with the first bar, gone with the last
bool g_bKeepBars = true;
long g_nBarCopies = 0;
int g_nBars = 0;

}  // namespace

CPageScrollBar::CPageScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("pageScrollBar"));
    ++g_nBars;
}

CPageScrollBar::~CPageScrollBar() {
    if (--g_nBars == 0) g_keptBars.reset();
}

void CPageScrollBar::SetKeptBarsEnabled(bool bEnabled) {
    g_bKeepBars = bEnabled;
    g_keptBars.reset();
}

long CPageScrollBar::BarCopies() {
    return g_nBarCopies;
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
// palette), under whatever the style draws. Most changes of day repaint a bar (the pages'
// lengths differ) into a state a bar showed before; that picture is copied.
void CPageScrollBar::paintEvent(QPaintEvent* event) {
    const bool pointerAway = !underMouse() && !isSliderDown() && QGuiApplication::mouseButtons() == Qt::NoButton;
    const PaintTarget target = PaintTarget::Of(*this);
    const auto paintByStyle = [&] {
        {
            QPainter painter(this);
            painter.fillRect(event->rect(), palette().brush(QPalette::Window));
        }
        QScrollBar::paintEvent(event);
    };
    if (!g_bKeepBars || !pointerAway || target.dpr != std::floor(target.dpr)) {
        paintByStyle();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    BarKey key{target,
               style(),
               palette(),
               static_cast<int>(option.state),
               static_cast<int>(option.direction),
               option.minimum,
               option.maximum,
               option.sliderPosition,
               option.sliderValue,
               option.singleStep,
               option.pageStep,
               option.upsideDown};
    if (!g_keptBars) g_keptBars = std::make_unique<BarCache>();
    const KeptBar* kept = g_keptBars->FindOrPaint(std::move(key), target, &g_nBarCopies, [&](QPixmap& pixmap) {
        QPainter pp(&pixmap);
        pp.fillRect(rect(), palette().brush(QPalette::Window));
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &pp, this);
    });
    if (!kept) {
        paintByStyle();
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, kept->pixmap);
}
