#include "diary/pages/CDayCaption.h"

#include "diary/calendar/CalendarModel.h"
#include "diary/pages/DayCaptionText.h"
#include "diary/pages/PaneKind.h"

#include <QFontMetrics>
#include <QPainter>

const QColor CDayCaption::kStripColour(192, 192, 192);
const QColor CDayCaption::kTodayColour(255, 255, 0);
const QColor CDayCaption::kCurrentColour(0, 255, 0);
const QColor CDayCaption::kOtherColour(128, 128, 128);
const QColor CDayCaption::kHolidayColour(255, 0, 0);
const QColor CDayCaption::kWorkdayColour(0, 0, 255);

namespace {

// The raised outer edge: light at the top and left, dark at the bottom and right.
const QColor kEdgeLight(255, 255, 255);
const QColor kEdgeDark(64, 64, 64);

// Draws `text` on one line in `r`, vertically centred, left- or right-aligned, over a
// background of its own extent (the opaque text drawing of the strip), clipped to `r`.
void DrawCell(QPainter& p, const QRect& r, const QString& text, bool alignRight, const QColor& fg,
              const QColor& bg) {
    const QFontMetrics fm = p.fontMetrics();
    const int width = fm.horizontalAdvance(text);
    const int x = alignRight ? r.right() + 1 - width : r.left();
    const int y = r.top() + (r.height() - fm.height()) / 2;
    p.save();
    p.setClipRect(r);
    p.fillRect(QRect(x, y, width, fm.height()), bg);
    p.setPen(fg);
    p.drawText(x, y + fm.ascent(), text);
    p.restore();
}

}  // namespace

CDayCaption::CDayCaption(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dayCaption"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDayCaption::SetPosition(int nKind, int nRow) {
    m_nKind = nKind;
    m_nRow = nRow;
    setObjectName(QStringLiteral("dayCaption%1%2").arg(nKind).arg(nRow));
}

void CDayCaption::UpdateCaption(bool bShow, int nCurRow) {
    const CalDate& d = g_pageDates[m_nRow];
    m_strText = QString::fromStdString(CaptionDateText(d));
    m_nPlaceholderChars = static_cast<int>(CharsInFirstBytes(m_strText.toStdU16String(), kCaptionPlaceholderByte));
    m_bToday = d.SameDay(g_today) != 0;
    m_bShow = bShow;
    m_bCurrent = m_nRow == nCurRow;
}

QRect CDayCaption::TextRect() const {
    return rect().adjusted(2, 0, -2, 0);
}

int CDayCaption::WeekdayLeft() const {
    return TextRect().left() + QFontMetrics(font()).horizontalAdvance(m_strText.left(m_nPlaceholderChars));
}

void CDayCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const QRect all = rect();
    p.fillRect(all, kStripColour);
    p.setPen(kEdgeLight);
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(kEdgeDark);
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    if (!m_bShow) {
        return;
    }

    QRect r = TextRect();
    DrawCell(p, r, QString::fromUtf8(PaneLabel(m_nKind)), true, Qt::black, Qt::white);
    DrawCell(p, r, m_strText, false, Qt::black, Qt::white);
    const QColor& mark = m_bToday ? kTodayColour : m_bCurrent ? kCurrentColour : kOtherColour;
    DrawCell(p, r, QStringLiteral(" "), false, Qt::black, mark);
    const CalDate& d = g_pageDates[m_nRow];
    r.setLeft(WeekdayLeft());
    DrawCell(p, r, QString::fromUtf8(WeekdayName(d.Weekday())), false,
             d.holiday ? kHolidayColour : kWorkdayColour, Qt::white);
}
