#pragma once

#include "diary/calendar/CalDate.h"

#include <QColor>
#include <QString>
#include <QWidget>

// The grey raised strip above a day row: the colour mark (today, current row, other), the
// date, the weekday in red (holiday) or blue, and the pane's label at the right. It paints
// the day it was last given.
class CDayCaption : public QWidget {
    Q_OBJECT
public:
    static const QColor kStripColour;    // 192, 192, 192
    static const QColor kTodayColour;    // 255, 255, 0
    static const QColor kCurrentColour;  // 0, 255, 0
    static const QColor kOtherColour;    // 128, 128, 128
    static const QColor kHolidayColour;  // 255, 0, 0
    static const QColor kWorkdayColour;  // 0, 0, 255

    explicit CDayCaption(QWidget* parent = nullptr);
    ~CDayCaption() override;

    void SetPosition(int nKind, int nRow);
    // Rebuilds the text and the marks from the row's day (marked when it is `today`); the
    // caller repaints.
    void UpdateCaption(const CalDate& day, bool bShow, int nCurRow, const CalDate& today);

    const CalDate& day() const { return m_day; }
    const QString& text() const { return m_strText; }
    bool IsShown() const { return m_bShow; }
    bool IsCurrent() const { return m_bCurrent; }
    bool IsToday() const { return m_bToday; }
    // What a screen reader hears: the row's day and kind ("2026年12月20日(日) 予定", the label
    // alone when the row shows no day), and whether the day is today or a holiday.
    QString AccessibleName() const;
    QString AccessibleDescription() const;
    // Where the texts are drawn: the strip less 2 pixels at either side.
    QRect TextRect() const;
    // The left edge of the weekday, over the placeholder of the date text.
    int WeekdayLeft() const;
    // Whether the captions keep their last strips to copy instead of drawing the texts again
    // (on by default; off, every paint draws everything).
    static void SetStripCacheEnabled(bool bEnabled);
    // The paints that copied a kept strip, since the start.
    static long StripCopies();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintStrip(QPainter& p) const;
    void PaintTexts(QPainter& p, bool bWithMark) const;
    const QColor& MarkColour() const;
    bool PaintCachedStrip(QPainter& p) const;

    int m_nKind = 0;
    int m_nRow = 0;
    bool m_bShow = false;
    bool m_bCurrent = false;
    bool m_bToday = false;
    CalDate m_day;
    QString m_strText;
    int m_nPlaceholderChars = 0;
};
