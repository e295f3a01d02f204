/*
 * Draws a range of the diary sheet by sheet onto a paged Qt device. PaintAll measures the fonts on
 * that device, then takes frames from the planner and paints each as a day, week or month. Text is
 * wrapped by WrapLines; the week and month grids cut what overflows a cell, and PaintBlocks
 * carries the rest onto further sheets. The painter, the measures and the sheet count are shared
 * state, so the painting methods work only from within PaintAll. Drawing helpers leave font and
 * pen changed, so callers set their own again afterwards.
 */
#include "diary/print/CSheetPainter.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/HolidayStore.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/DayCaptionText.h"
#include "diary/print/PrintPage.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QTextLayout>

#include <cmath>

namespace {

const QColor kRuleColour(128, 128, 128);
const QColor kQuietColour(128, 128, 128);  // days outside the range, notes
const QColor kEdgeLight(255, 255, 255);
const QColor kEdgeDark(64, 64, 64);
// Applied to all four sides: A4 portrait, 210 by 297 mm, leaves 186 by 273 mm to draw on.
constexpr qreal kMarginMm = 12;

QString Utf8(const std::string& s) {
    return QString::fromStdString(s);
}

// The table's labels end in a space, as in "予定 ", which would push a centred column header off its
// middle.
QString Label(PaneKind kind) {
    return QString::fromUtf8(PaneLabel(kind)).trimmed();
}

// The last line of a cut cell: the page goes on after the grid.
QString ContinuesNote() {
    return QString::fromUtf8("→ 続き");
}

// Whole lines that fit into a height, 0 when there is no room. The small addition absorbs
// rounding: a quotient of 2.9999999 counts as 3 lines, while 2.9 still gives 2. The line height
// must be above zero.
int Capacity(qreal height, qreal line) {
    return height <= 0 ? 0 : static_cast<int>(std::floor(height / line + 1e-6));
}

}  // namespace

// Must run before PaintAll, which reads the printable area from the device's page layout.
void CSheetPainter::ApplyPaper(QPagedPaintDevice* device, const PrintRequest& request) {
    // B5 means the JIS size, 182 by 257 mm, which is larger than the ISO B5 of 176 by 250 mm. Any
    // value other than A4 and B5 falls through to A5.
    const QPageSize::PageSizeId id = request.paper == PaperSize::A4   ? QPageSize::A4
                                     : request.paper == PaperSize::B5 ? QPageSize::JisB5
                                                                      : QPageSize::A5;
    device->setPageLayout(QPageLayout(QPageSize(id),
                                      request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
}

CSheetPainter::CSheetPainter(QPagedPaintDevice* device, const PrintRequest& request)
    : m_device(device), m_request(request) {
    // Only upright A5 counts as small; turned sideways it is wide enough for the normal sizes.
    const bool small = request.paper == PaperSize::A5 && !request.landscape;
    m_bodyFont = DiaryGothicFont(small ? 8 : 10);
    // The condition groups as (Month or small), so month cells get 7 points on every paper, and
    // week cells get 8 except on upright A5.
    m_cellFont = DiaryGothicFont(request.layout == SheetLayout::Month || small ? 7 : 8);
    m_smallFont = DiaryGothicFont(7);
    m_titleFont = DiaryGothicFont(small ? 11 : 14);
    m_strRange = Utf8(RangeText(request.from, request.to));
}

// Splits text at its line feeds and wraps each paragraph to the width, in the metrics of the given
// device. Each line is returned with the offset in text where it starts, so a caller can resume
// from any line. "ab\n\ncd" in a wide column gives "ab", "" and "cd" with starts 0, 3 and 4. Empty
// text gives no lines at all, but a line feed at the end gives a last empty line.
CSheetPainter::WrappedText CSheetPainter::WrapLines(const QString& text, const QFont& font, qreal width,
                                                    QPaintDevice* device) {
    WrappedText out;
    if (text.isEmpty()) return out;
    int start = 0;
    while (start <= text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        const QString paragraph = text.mid(start, end - start);
        // A blank line is added by hand so that it keeps its height on paper and its place in
        // starts.
        if (paragraph.isEmpty()) {
            out.lines.append(QString());
            out.starts.push_back(start);
        } else {
            QTextLayout layout(paragraph, font, device);
            QTextOption option;
            // Breaks between words where possible, but splits a word longer than the width instead
            // of letting it run out of the cell.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width must be set before the line's start and length are read, and before
                // the next createLine, which goes on where this line ended.
                line.setLineWidth(width);
                out.lines.append(paragraph.mid(line.textStart(), line.textLength()));
                // textStart counts from the paragraph, so the paragraph's own offset is added to
                // get a position in the whole text.
                out.starts.push_back(start + line.textStart());
            }
            layout.endLayout();
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

CSheetPainter::Outcome CSheetPainter::PaintAll(const Progress& progress) {
    if (!m_painter.begin(m_device)) return Outcome::Failed;
    const int resolution = m_device->logicalDpiX();
    // Device pixels per millimetre; at 300 dpi this is about 11.8. Every fixed distance is a
    // multiple of it, so the layout does not depend on the resolution.
    m_mm = resolution / 25.4;
    // The painter's origin is the corner of the printable area, so only the size of the paint
    // rectangle is used and the margins are left out.
    m_page = QRectF(QPointF(0, 0), m_device->pageLayout().paintRectPixels(resolution).size());
    m_bodyLine = QFontMetricsF(m_bodyFont, m_device).lineSpacing();
    m_cellLine = QFontMetricsF(m_cellFont, m_device).lineSpacing();
    // Two small lines: the footer text takes the lower one and the upper one stays free as a gap.
    m_footerHeight = QFontMetricsF(m_smallFont, m_device).lineSpacing() * 2;
    m_titleHeight = QFontMetricsF(m_titleFont, m_device).lineSpacing() * 1.4;
    m_stripHeight = m_bodyLine * 1.5;

    SheetPlanner planner(m_request.from, m_request.to, m_request.layout);
    const int total = planner.CountFrames();
    SheetFrame frame;
    int done = 0;
    // Holiday marks are kept for one run only, so a later run loads them afresh.
    m_holidays.clear();
    while (planner.Next(&frame)) {
        switch (frame.layout) {
        case SheetLayout::Day: PaintDayFrame(frame); break;
        case SheetLayout::Week: PaintWeekFrame(frame); break;
        case SheetLayout::Month: PaintMonthFrame(frame); break;
        }
        ++done;
        // Progress counts frames, not sheets, and is asked after each frame, so a frame with many
        // continuation sheets is finished before a stop takes effect. An empty callback is
        // skipped. A false answer after the last frame still yields Stopped.
        if (progress && !progress(done, total)) {
            m_painter.end();
            return Outcome::Stopped;
        }
    }
    m_painter.end();
    return Outcome::Done;
}

// Starts a sheet and draws its footer. Everything that needs a new sheet must come through here,
// or the printed numbers no longer match the sheets.
void CSheetPainter::BeginSheet() {
    // The device already has its first page once the painter has begun; calling newPage for it
    // would put a blank sheet in front.
    if (m_nSheets > 0) m_device->newPage();
    // Counted before the footer is drawn, since the footer prints this number: the first sheet
    // shows 1.
    ++m_nSheets;
    PaintFooter();
}

void CSheetPainter::PaintFooter() {
    m_painter.setFont(m_smallFont);
    m_painter.setPen(Qt::black);
    const QRectF r(0, m_page.height() - m_footerHeight / 2, m_page.width(), m_footerHeight / 2);
    m_painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, m_strRange);
    m_painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_nSheets));
}

// The title starts at 0, so the returned height is also the y where the content below it begins.
qreal CSheetPainter::PaintTitle(const QString& title) {
    m_painter.setFont(m_titleFont);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRectF(0, 0, m_page.width(), m_titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    return m_titleHeight;
}

// Loads a month's marks on the first question about it and answers later ones from the map. The
// marks are a bit set with one bit per day, indexed by dayIndex.
bool CSheetPainter::IsHoliday(const CalDate& day) {
    // Unique per month: December 2026 gives 202612 and January 2027 gives 202701.
    const int key = day.year * 100 + day.month;
    auto it = m_holidays.find(key);
    if (it == m_holidays.end()) {
        MonthHolidays holidays;
        holidays.LoadHolidays(day);
        it = m_holidays.emplace(key, holidays.marks()).first;
    }
    return (it->second >> day.dayIndex) & 1u;
}

void CSheetPainter::PaintStrip(const QRectF& r, const CalDate& day, const QString& suffix, const QString& label) {
    // The caption strip: a grey raised bar with the date, its weekday in colour, and a label.
    m_painter.fillRect(r, CDayCaption::kStripColour);
    // Light lines above and left, dark lines below and right make the bar look raised. They come
    // after the fill, which would cover them.
    m_painter.setPen(kEdgeLight);
    m_painter.drawLine(r.topLeft(), r.topRight());
    m_painter.drawLine(r.topLeft(), r.bottomLeft());
    m_painter.setPen(kEdgeDark);
    m_painter.drawLine(r.bottomLeft(), r.bottomRight());
    m_painter.drawLine(r.topRight(), r.bottomRight());
    m_painter.setFont(m_bodyFont);
    const QFontMetricsF fm(m_bodyFont, m_device);
    const QRectF text = r.adjusted(m_mm * 2, 0, -m_mm * 2, 0);
    if (!label.isEmpty()) {
        m_painter.setPen(Qt::black);
        m_painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // The caption's own date text, without the room of its mark, up to the weekday's place.
    const QString caption = Utf8(CaptionDateText(day));
    const QString head = caption.left(caption.indexOf(QString::fromUtf8("(　)")) + 1).mid(2);
    const QString weekday = QString::fromUtf8(WeekdayName(day.Weekday()));
    // The date is drawn in three pieces so that only the weekday takes a colour; x moves on by the
    // measured width of each piece.
    qreal x = text.left();
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRectF(x, r.top(), text.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, head);
    x += fm.horizontalAdvance(head);
    m_painter.setPen(IsHoliday(day) ? CDayCaption::kHolidayColour : CDayCaption::kWorkdayColour);
    m_painter.drawText(QRectF(x, r.top(), text.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, weekday);
    x += fm.horizontalAdvance(weekday);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRectF(x, r.top(), text.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral(")") + suffix);
}

// Draws count lines from index first on, with y as the top of the first one. The caller must keep
// first + count within the list, as there is no check here.
void CSheetPainter::PaintLines(const QStringList& lines, int first, int count, qreal x, qreal y, const QFont& font) {
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const QFontMetricsF fm(font, m_device);
    for (int i = 0; i < count; ++i) {
        // drawText at a point takes the baseline, so the ascent is added to the top.
        m_painter.drawText(QPointF(x, y + fm.ascent() + i * fm.lineSpacing()), lines[first + i]);
    }
}

// Flows blocks of wrapped text over as many sheets as they need, each slice under a grey heading.
// With firstOnBegunSheet the flow starts at top on the current sheet; without it top has no effect
// and the first slice opens a new sheet. The lines must already be wrapped in the body font,
// because the capacities are counted in body lines.
void CSheetPainter::PaintBlocks(std::vector<Block>& blocks, qreal top, bool firstOnBegunSheet,
                                const QString& sheetTitle) {
    const bool daySheet = m_request.layout == SheetLayout::Day;
    const qreal bottom = m_page.height() - m_footerHeight;
    // Where the text of a new continuation sheet begins, under its strip or title.
    const qreal newTop = (daySheet ? m_stripHeight : m_titleHeight) + m_bodyLine * 0.5;
    std::vector<int> counts;
    for (const Block& b : blocks) counts.push_back(static_cast<int>(b.lines.size()));
    // A first capacity of 0 says that the current sheet, filled by a grid, takes nothing.
    const std::vector<FlowSheet> sheets =
        FlowBlocks(counts, firstOnBegunSheet ? Capacity(bottom - top, m_bodyLine) : 0, Capacity(bottom - newTop, m_bodyLine));
    const qreal indent = m_mm * 2;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // A sheet without slices is passed over before BeginSheet, so it cannot come out as a
        // blank page.
        if (sheets[s].empty()) continue;
        qreal y = top;
        if (s > 0 || !firstOnBegunSheet) {
            BeginSheet();
            if (daySheet) {
                // In the day layout all blocks belong to one day, so the first block's day is
                // right for every continuation sheet.
                PaintStrip(QRectF(0, 0, m_page.width(), m_stripHeight), blocks.front().day,
                           QString::fromUtf8("（続き）"), QString());
            } else {
                PaintTitle(sheetTitle + QString::fromUtf8("（続き）"));
            }
            y = newTop;
        }
        for (const FlowSlice& slice : sheets[s]) {
            const Block& b = blocks[slice.block];
            QString heading = daySheet ? Label(b.kind) : Utf8(SheetDayText(b.day)) + QLatin1Char(' ') + Label(b.kind);
            // A block cut from a cell has its beginning in the grid, so even its first slice is
            // marked as continued.
            if (slice.continued || b.fromCell) heading += QString::fromUtf8("（続き）");
            const QRectF headRect(0, y, m_page.width(), m_bodyLine);
            m_painter.fillRect(headRect, QColor(224, 224, 224));
            m_painter.setFont(m_bodyFont);
            m_painter.setPen(Qt::black);
            m_painter.drawText(headRect.adjusted(indent, 0, -indent, 0), Qt::AlignLeft | Qt::AlignVCenter, heading);
            if (!b.note.isEmpty()) {
                m_painter.setFont(m_smallFont);
                m_painter.setPen(kQuietColour);
                m_painter.drawText(headRect.adjusted(indent, 0, -indent, 0), Qt::AlignRight | Qt::AlignVCenter,
                                   b.note);
            }
            // The heading takes a body line of its own: a slice of 5 lines uses 6 lines of the
            // sheet.
            y += m_bodyLine;
            PaintLines(b.lines, slice.firstLine, slice.count, indent, y, m_bodyFont);
            y += slice.count * m_bodyLine;
        }
    }
}

void CSheetPainter::PaintDayFrame(const SheetFrame& frame) {
    const CalDate& day = frame.days.front();
    BeginSheet();
    PaintStrip(QRectF(0, 0, m_page.width(), m_stripHeight), day, QString(), QString());
    std::vector<Block> blocks;
    // Leaves 2 mm on each side, matching the indent at which PaintBlocks draws the lines; the two
    // have to change together.
    const qreal width = m_page.width() - m_mm * 4;
    for (PaneKind kind : {KindPlans, KindDiary}) {
        if ((kind == KindPlans && !m_request.IncludesPlans()) || (kind == KindDiary && !m_request.IncludesDiary()))
            continue;
        const PrintPage page = LoadPrintPage(day, kind);
        const QString text = QString::fromStdU16String(page.text);
        blocks.push_back({day, kind, Utf8(page.readOnlyNote), false, WrapLines(text, m_bodyFont, width, m_device).lines});
    }
    // The top given here equals the one PaintBlocks uses under a continuation strip, so every
    // sheet of a day holds the same number of lines.
    PaintBlocks(blocks, m_stripHeight + m_bodyLine * 0.5, true, QString());
}

// Paints seven equal rows with a date column and one column per requested kind, then the text that
// did not fit.
void CSheetPainter::PaintWeekFrame(const SheetFrame& frame) {
    BeginSheet();
    const CalDate& firstDay = frame.days.front();
    const CalDate& lastDay = frame.days.back();
    const QString title = Utf8(SheetDayText(firstDay)) + QString::fromUtf8(" 〜 ") + Utf8(SheetDayText(lastDay));
    qreal y = PaintTitle(title);

    std::vector<PaneKind> kinds;
    if (m_request.IncludesPlans()) kinds.push_back(KindPlans);
    if (m_request.IncludesDiary()) kinds.push_back(KindDiary);
    const QFontMetricsF cellMetrics(m_cellFont, m_device);
    const qreal pad = m_mm * 1.5;
    // A sample with two-digit month and day sets the width, so the column is the same whatever
    // dates the week holds.
    const qreal dateWidth = cellMetrics.horizontalAdvance(QString::fromUtf8("00月00日(水)")) + pad * 2;
    // Divides by the number of kinds, so the request must include plans or diary.
    const qreal columnWidth = (m_page.width() - dateWidth) / kinds.size();
    const qreal headHeight = m_cellLine * 1.4;

    // The header row: the pane labels over their columns.
    m_painter.setFont(m_cellFont);
    m_painter.setPen(Qt::black);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const QRectF r(dateWidth + k * columnWidth, y, columnWidth, headHeight);
        m_painter.fillRect(r, CDayCaption::kStripColour);
        m_painter.drawText(r, Qt::AlignCenter, Label(kinds[k]));
    }
    m_painter.fillRect(QRectF(0, y, dateWidth, headHeight), CDayCaption::kStripColour);
    y += headHeight;

    const qreal bottom = m_page.height() - m_footerHeight;
    const qreal rowHeight = (bottom - y) / 7;
    // The padding above and below comes off first: a row 10 lines high with padding of half a line
    // on each side holds 9 lines.
    const int capacity = Capacity(rowHeight - pad * 2, m_cellLine);
    const qreal continuationWidth = m_page.width() - m_mm * 4;
    std::vector<Block> blocks;
    for (int slot = 0; slot < 7; ++slot) {
        const QRectF row(0, y + slot * rowHeight, m_page.width(), rowHeight);
        m_painter.setPen(kRuleColour);
        m_painter.drawRect(row);
        // Draws the left edge of each text column; the right edge of the last one is already part
        // of the row's rectangle.
        for (std::size_t k = 1; k <= kinds.size(); ++k) {
            const qreal x = dateWidth + (k - 1) * columnWidth;
            m_painter.drawLine(QPointF(x, row.top()), QPointF(x, row.bottom()));
        }
        std::size_t i = 0;
        while (i < frame.places.size() && frame.places[i] != slot) ++i;
        // A slot that has no day in this frame keeps its ruled but empty row, so the other
        // weekdays stay in their places.
        if (i == frame.places.size()) continue;
        const CalDate& day = frame.days[i];

        // The date: month and day, the weekday in the caption's colours.
        const QString head = QString::asprintf("%2d月%2d日(", day.month, day.DayNumber());
        const QString weekday = QString::fromUtf8(WeekdayName(day.Weekday()));
        qreal x = pad;
        const qreal baseline = row.top() + pad + cellMetrics.ascent();
        m_painter.setFont(m_cellFont);
        m_painter.setPen(Qt::black);
        m_painter.drawText(QPointF(x, baseline), head);
        x += cellMetrics.horizontalAdvance(head);
        m_painter.setPen(IsHoliday(day) ? CDayCaption::kHolidayColour : CDayCaption::kWorkdayColour);
        m_painter.drawText(QPointF(x, baseline), weekday);
        x += cellMetrics.horizontalAdvance(weekday);
        m_painter.setPen(Qt::black);
        m_painter.drawText(QPointF(x, baseline), QStringLiteral(")"));

        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const PrintPage page = LoadPrintPage(day, kinds[k]);
            const QString text = QString::fromStdU16String(page.text);
            const qreal left = dateWidth + k * columnWidth + pad;
            const WrappedText wrapped = WrapLines(text, m_cellFont, columnWidth - pad * 2, m_device);
            const CellCut cut = CutCell(static_cast<int>(wrapped.lines.size()), capacity);
            PaintLines(wrapped.lines, 0, cut.shown, left, row.top() + pad, m_cellFont);
            if (!page.readOnlyNote.empty()) {
                m_painter.setFont(m_smallFont);
                m_painter.setPen(kQuietColour);
                // Placed in the date column, one line further down per kind, so the notes for
                // plans and diary cannot cover each other.
                m_painter.drawText(QPointF(pad, baseline + cellMetrics.lineSpacing() * (k + 1)),
                                   Label(kinds[k]) + QString::fromUtf8(": 読み取り専用"));
            }
            if (cut.continues) {
                // Set again because the read-only note may have left the small font in place.
                m_painter.setFont(m_cellFont);
                m_painter.setPen(kQuietColour);
                // Goes on the line right after the shown ones, so the cut has to leave room for it
                // within the capacity.
                m_painter.drawText(QPointF(left, row.top() + pad + cellMetrics.ascent() + cut.shown * m_cellLine),
                                   ContinuesNote());
                const QString rest = text.mid(wrapped.starts[cut.rest]);
                blocks.push_back({day, kinds[k], Utf8(page.readOnlyNote), true,
                                  WrapLines(rest, m_bodyFont, continuationWidth, m_device).lines});
            }
        }
    }
    // The rows fill the sheet down to the footer, so continued text begins on a new one.
    PaintBlocks(blocks, 0, false, title);
}

// Paints a month grid whose cells hold one kind of page; cut text, and the diary when both kinds
// are printed, follow on later sheets.
void CSheetPainter::PaintMonthFrame(const SheetFrame& frame) {
    BeginSheet();
    const CalDate& month = frame.first;
    const QString title = QString::asprintf("%d年%d月", month.year, month.month);
    qreal y = PaintTitle(title);

    const qreal columnWidth = m_page.width() / 7;
    const qreal headHeight = m_cellLine * 1.4;
    const QFontMetricsF cellMetrics(m_cellFont, m_device);
    // The weekday header in the month grid's colours: Sunday red, the other days blue.
    m_painter.setFont(m_cellFont);
    for (int c = 0; c < 7; ++c) {
        m_painter.setPen(c == 0 ? CDayCaption::kHolidayColour : CDayCaption::kWorkdayColour);
        m_painter.drawText(QRectF(c * columnWidth, y, columnWidth, headHeight), Qt::AlignCenter,
                           QString::fromUtf8(WeekdayName(c)));
    }
    y += headHeight;

    // A cell has room for one kind: plans when they are requested, otherwise the diary.
    const PaneKind primary = m_request.IncludesPlans() ? KindPlans : KindDiary;
    const bool secondary = m_request.content == PrintContent::Both;
    const int rows = MonthRows(month);
    const qreal bottom = m_page.height() - m_footerHeight;
    // The number of week rows depends on the month, so a month with fewer rows gets taller cells
    // with more lines.
    const qreal rowHeight = (bottom - y) / rows;
    const qreal pad = m_mm * 1;
    // One more line is taken off than in the week grid, because the day number stands above the
    // text in the same cell.
    const int capacity = Capacity(rowHeight - pad * 2 - m_cellLine, m_cellLine);
    const qreal continuationWidth = m_page.width() - m_mm * 4;

    m_painter.setPen(kRuleColour);
    // Every cell is ruled before any day is drawn, including cells that hold no day.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 7; ++c) m_painter.drawRect(QRectF(c * columnWidth, y + r * rowHeight, columnWidth, rowHeight));
    }
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < frame.days.size(); ++i) {
        const CalDate& day = frame.days[i];
        const int cell = MonthCellIndex(month, frame.places[i]);
        // The index runs row by row: cell 16 is column 2 of row 2, both counted from 0.
        const QRectF r((cell % 7) * columnWidth, y + (cell / 7) * rowHeight, columnWidth, rowHeight);
        m_painter.setFont(m_cellFont);
        m_painter.setPen(IsHoliday(day) ? CDayCaption::kHolidayColour : Qt::black);
        m_painter.drawText(QPointF(r.left() + pad, r.top() + pad + cellMetrics.ascent()), QString::number(day.DayNumber()));

        const PrintPage page = LoadPrintPage(day, primary);
        const QString text = QString::fromStdU16String(page.text);
        const WrappedText wrapped = WrapLines(text, m_cellFont, columnWidth - pad * 2, m_device);
        const CellCut cut = CutCell(static_cast<int>(wrapped.lines.size()), capacity);
        // The text begins one line under the day number, the line already taken off the capacity.
        const qreal top = r.top() + pad + m_cellLine;
        PaintLines(wrapped.lines, 0, cut.shown, r.left() + pad, top, m_cellFont);
        if (!page.readOnlyNote.empty()) {
            m_painter.setFont(m_smallFont);
            m_painter.setPen(kQuietColour);
            // Shares the day number's line at the right edge, so it costs no line of text.
            m_painter.drawText(QRectF(r.left(), r.top() + pad, r.width() - pad, m_cellLine), Qt::AlignRight | Qt::AlignTop,
                               QString::fromUtf8("読み取り専用"));
        }
        if (cut.continues) {
            m_painter.setFont(m_cellFont);
            m_painter.setPen(kQuietColour);
            m_painter.drawText(QPointF(r.left() + pad, top + cellMetrics.ascent() + cut.shown * m_cellLine),
                               ContinuesNote());
            // Queued before the same day's diary, so the later sheets run day by day with the
            // plans first.
            blocks.push_back({day, primary, Utf8(page.readOnlyNote), true,
                              WrapLines(text.mid(wrapped.starts[cut.rest]), m_bodyFont, continuationWidth, m_device).lines});
        }
        if (secondary) {
            const PrintPage diary = LoadPrintPage(day, KindDiary);
            // A day without diary text gets no heading of its own. A read-only page can be empty
            // too, for example when its first byte is NUL, and is still listed so that its note
            // gets printed.
            if (!diary.text.empty() || !diary.readOnlyNote.empty()) {
                // False because nothing of the diary stood in the grid: its heading is marked as
                // continued only if the text runs over a sheet.
                blocks.push_back({day, KindDiary, Utf8(diary.readOnlyNote), false,
                                  WrapLines(QString::fromStdU16String(diary.text), m_bodyFont, continuationWidth,
                                            m_device).lines});
            }
        }
    }
    PaintBlocks(blocks, 0, false, title);
}
