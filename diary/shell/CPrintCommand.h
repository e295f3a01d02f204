#pragma once

#include "diary/calendar/CalDate.h"
#include "diary/print/CSheetPainter.h"

class QPagedPaintDevice;
class QProgressDialog;
class QWidget;

// The File menu's 印刷 and PDF に書き出す: the dialog of the range and paper, then the printer
// (Qt's print dialog, or its preview) or the PDF file, laid out sheet by sheet under a progress
// dialog that can be cancelled. Failures are told in one message box.
class CPrintCommand {
public:
    CPrintCommand(QWidget* pFrame, const CalDate& selected);

    void Print();
    void ExportPdf();

    // Tests: how long the work runs before the progress dialog shows (-1: the usual).
    static void SetProgressDelayForTesting(int ms);

private:
    // Paints the request on the device under a progress dialog that shows for long ranges.
    CSheetPainter::Outcome PaintWithProgress(QPagedPaintDevice* device, const PrintRequest& request,
                                             const QString& label);
    static CSheetPainter::Progress MakeProgress(QProgressDialog* dialog);

    QWidget* m_pFrame;
    CalDate m_selected;
};
