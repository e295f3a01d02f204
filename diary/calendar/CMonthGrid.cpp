#include "diary/calendar/CMonthGrid.h"

#include "common/platform/qt/KeptPixmaps.h"
#include "diary/calendar/CMonthGridAccessible.h"
#include "diary/calendar/CalendarModel.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <memory>
#include <utility>

namespace {

CMonthGrid::BeepFunction g_beep = nullptr;

// The months last painted, without the selection, by everything that decides their pixels.
// A grid shows a month again when the grids move on by a month (the next grid had it) or a
// search comes back to it; the three grids share them.
struct MonthKey {
    int today = 0;  // the position marked as today, 0 for none
    PaintTarget target;
    MonthLayout layout;
    bool operator==(const MonthKey&) const = default;
};
struct KeptMonth {
    MonthKey key;
    QPixmap pixmap;
};
using MonthCache = KeptPixmaps<KeptMonth, 8>;
std::unique_ptr<MonthCache> g_monthCache;
bool g_bMonthCache = true;
long g_nMonthCopies = 0;
int g_nGrids = 0;

QColor ToQColor(Colour c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A cell's rectangle leaves out its right and bottom edges: right - left is its width.
QRect ToQRect(const CellRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

CMonthGrid::CMonthGrid(CalendarModel& model, int index, QWidget* parent)
    : QWidget(parent), m_model(model), m_nIndex(index) {
    setObjectName(QStringLiteral("monthGrid%1").arg(index));
    // Like a static control: a click does not take the focus (the calendar view passes it on
    // to the pages), only an explicit setFocus does.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool factoryInstalled = (QAccessible::installFactory(&CMonthGridAccessible::Factory), true);
    (void)factoryInstalled;
    ++g_nGrids;
}

CMonthGrid::~CMonthGrid() {
    if (--g_nGrids == 0) g_monthCache.reset();
}

void CMonthGrid::SetBeepForTesting(BeepFunction beep) {
    g_beep = beep;
}

void CMonthGrid::SetMonthCacheEnabled(bool bEnabled) {
    g_bMonthCache = bEnabled;
    g_monthCache.reset();
}

long CMonthGrid::MonthCopies() {
    return g_nMonthCopies;
}

void CMonthGrid::UpdateCell(int position) {
    if (position < 1 || position > MonthLayout::kMaxDays) return;
    update(ToQRect(m_model.layout(m_nIndex).cell(position - 1).cellRect));
}

void CMonthGrid::NotifyAccessible() {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

void CMonthGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font());
    if (PaintCachedMonth(painter, event->region())) return;
    PaintCells(painter, event->region(), true);
}

void CMonthGrid::PaintCells(QPainter& painter, const QRegion& dirty, bool withSelection) {
    painter.fillRect(rect(), ToQColor(kColourWhite));
    // A change of day repaints two cells: the others, which could draw nothing inside them,
    // are not drawn (their text is what costs).
    const MonthLayout& layout = m_model.layout(m_nIndex);
    for (const DayCell* head : {&layout.title(), &layout.sunHead(), &layout.weekHead()}) {
        if (Touches(*head, dirty)) PaintCell(painter, *head, false, false);
    }
    for (int i = 0; i < layout.dayCount(); ++i) {
        if (Touches(layout.cell(i), dirty))
            PaintCell(painter, layout.cell(i), withSelection && m_model.IsSelected(m_nIndex, i + 1),
                      m_model.IsToday(m_nIndex, i + 1));
    }
}

// The month without the selection is kept and copied; the selected cell and whatever reaches
// into it are then drawn again over the copy, on white, as a partial repaint draws them. The
// selection changes only its cell's pixels (its frame and white inside; the text is the same).
bool CMonthGrid::PaintCachedMonth(QPainter& painter, const QRegion& dirty) {
    const PaintTarget target = PaintTarget::Of(*this);
    if (!g_bMonthCache || target.dpr != std::floor(target.dpr)) return false;
    const CellRef today = m_model.todayCell();
    MonthKey key{today.grid == m_nIndex ? today.position : 0, target, m_model.layout(m_nIndex)};
    if (!g_monthCache) g_monthCache = std::make_unique<MonthCache>();
    const KeptMonth* kept = g_monthCache->FindOrPaint(std::move(key), target, &g_nMonthCopies, [&](QPixmap& pixmap) {
        QPainter pp(&pixmap);
        pp.setFont(font());
        PaintCells(pp, QRegion(rect()), false);
    });
    if (!kept) return false;
    painter.drawPixmap(0, 0, kept->pixmap);
    const CellRef sel = m_model.selCell();
    if (sel.grid != m_nIndex || sel.position < 1) return true;
    const DayCell& cell = m_model.layout(m_nIndex).cell(sel.position - 1);
    const QRegion again = dirty.intersected(ToQRect(cell.cellRect));
    if (again.isEmpty()) return true;
    painter.setClipRegion(again, Qt::IntersectClip);
    PaintCells(painter, again, true);
    return true;
}

bool CMonthGrid::Touches(const DayCell& cell, const QRegion& dirty) {
    return dirty.intersects(ToQRect(cell.cellRect)) || dirty.intersects(TextReach(cell));
}

QRect CMonthGrid::TextReach(const DayCell& cell) {
    auto it = m_textWidths.find(cell.text);
    if (it == m_textWidths.end())
        it = m_textWidths.emplace(cell.text, fontMetrics().horizontalAdvance(QString::fromStdString(cell.text))).first;
    if (m_nTextHeight < 0) m_nTextHeight = fontMetrics().height();
    // The text centred in its rectangle, one line high, with a margin for the rounding of its
    // place and the glyphs' overhang.
    constexpr int kMargin = 2;
    const QRect r = ToQRect(cell.textRect);
    const int width = it->second + 2 * kMargin;
    const int height = m_nTextHeight + 2 * kMargin;
    return QRect(r.left() + (r.width() - width) / 2, r.top() + (r.height() - height) / 2, width, height);
}

void CMonthGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_textWidths.clear();
        m_nTextHeight = -1;
    }
    QWidget::changeEvent(event);
}

void CMonthGrid::PaintCell(QPainter& painter, const DayCell& cell, bool selected, bool today) {
    const QColor white = ToQColor(kColourWhite);
    if (selected) {
        const CellRect& r = cell.cellRect;
        painter.setPen(QPen(ToQColor(kColourGreen), 1));
        painter.setBrush(white);
        // A 1-pixel outline on the cell's own pixels: the outline's right and bottom lines are
        // the cell's last column and row.
        painter.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
    }
    QColor background = white;
    if (today) {
        background = ToQColor(kColourYellow);
        painter.fillRect(ToQRect(cell.innerRect), background);
    }
    painter.setPen(cell.useColour ? ToQColor(cell.colour) : QColor(Qt::black));
    // Opaque text, as in a fresh device context: on yellow in today's cell, white elsewhere.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
    const QString text = QString::fromStdString(cell.text);
    if (g_bMonthCache) {
        m_texts.DrawCentred(painter, ToQRect(cell.textRect), text);
    } else {
        painter.drawText(ToQRect(cell.textRect), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

void CMonthGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_model.Click(m_nIndex, at.x(), at.y(), event->modifiers() & Qt::ControlModifier);
    }
    QWidget::mousePressEvent(event);
}

// The second press of a double click is no click of its own: a quick Ctrl double click
// toggles a holiday once, as the first press did, instead of turning it back.
void CMonthGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CMonthGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (g_beep)
        g_beep();
    else
        QApplication::beep();
}
