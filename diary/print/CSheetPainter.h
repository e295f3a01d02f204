#pragma once

#include "diary/print/PrintRequest.h"
#include "diary/print/SheetPlanner.h"
#include "diary/print/TextFlow.h"
#include "diary/pages/PaneKind.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QPagedPaintDevice;

// Puts a range of the diary on paper, sheet by sheet, on a PDF writer or a printer: the layout
// rules are the core's (SheetPlanner, CutCell, FlowBlocks); this class measures, wraps and
// draws. Only one frame (a day, a week or a month) is read and laid out at a time.
class CSheetPainter {
public:
    // Frames done and the frames of the whole range; returns false to stop.
    using Progress = std::function<bool(int done, int total)>;

    // Sets the device's paper, orientation and margins from the request.
    static void ApplyPaper(QPagedPaintDevice* device, const PrintRequest& request);

    CSheetPainter(QPagedPaintDevice* device, const PrintRequest& request);

    // Paints every sheet of the range. Stopped: the progress callback stopped it, and the
    // device holds what was painted so far; Failed: the painter could not begin on the device.
    enum class Outcome { Done, Stopped, Failed };
    Outcome PaintAll(const Progress& progress = {});
    int Sheets() const { return m_nSheets; }

    // A text wrapped to a width, one string a printed line, with the offset in the text where
    // each line starts; an empty text has no lines.
    struct WrappedText {
        QStringList lines;
        std::vector<int> starts;
    };
    static WrappedText WrapLines(const QString& text, const QFont& font, qreal width, QPaintDevice* device);

private:
    struct Block {
        CalDate day;
        PaneKind kind;
        QString note;      // the read-only note
        bool fromCell;     // the rest of a page whose first lines stand in a cell
        QStringList lines;
    };

    void BeginSheet();
    void PaintFooter();
    void PaintDayFrame(const SheetFrame& frame);
    void PaintWeekFrame(const SheetFrame& frame);
    void PaintMonthFrame(const SheetFrame& frame);
    void PaintBlocks(std::vector<Block>& blocks, qreal top, bool firstOnBegunSheet, const QString& sheetTitle);
    void PaintStrip(const QRectF& r, const CalDate& day, const QString& suffix, const QString& label);
    void PaintLines(const QStringList& lines, int first, int count, qreal x, qreal y, const QFont& font);
    qreal PaintTitle(const QString& title);
    bool IsHoliday(const CalDate& day);

    QPagedPaintDevice* m_device;
    PrintRequest m_request;
    QPainter m_painter;
    QRectF m_page;      // the printable area in device pixels
    qreal m_mm = 1;     // device pixels per millimetre
    QFont m_bodyFont;   // page text of day sheets and continuations
    QFont m_cellFont;   // page text in the cells of week and month sheets
    QFont m_smallFont;  // footer, notes
    QFont m_titleFont;
    qreal m_bodyLine = 1;
    qreal m_cellLine = 1;
    qreal m_footerHeight = 0;
    qreal m_titleHeight = 0;  // a sheet's title line
    qreal m_stripHeight = 0;  // a day sheet's caption strip
    QString m_strRange;
    int m_nSheets = 0;
    std::map<int, uint32_t> m_holidays;  // holiday marks by year * 100 + month, read once a print
};
