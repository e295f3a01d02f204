/*
 * Paints a print request into a PDF through a staged output and commits that output only after
 * painting and flushing have succeeded. The steps are nested by lifetime: the staged output owns
 * the descriptor, the QFile borrows it, and the PDF writer must be gone before the file is
 * flushed. Every earlier return skips the commit.
 */
#include "diary/print/CPdfExport.h"

#include "diary/print/StagedOutput.h"

#include <QFile>
#include <QPdfWriter>

#include <cerrno>

CPdfExport::Result CPdfExport::Write(const std::string& path, const PrintRequest& request,
                                     const CSheetPainter::Progress& progress) {
    Result result;
    StagedOutput output;
    if (result.status = output.Open(path); !result.status.ok()) return result;
    QFile file;
    // DontCloseHandle leaves the descriptor open when the QFile closes, since the staged output
    // still needs it for the commit.
    if (!file.open(output.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        result.status = IoStatus::Failure(EIO, "open", path);
        return result;
    }
    {
        QPdfWriter writer(&file);
        // Set before painting, because the painter takes all its measures from the device's
        // resolution and page layout.
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Videvuva"));
        writer.setTitle(QString::fromStdString(RangeText(request.from, request.to)));
        CSheetPainter::ApplyPaper(&writer, request);
        CSheetPainter painter(&writer, request);
        const CSheetPainter::Outcome outcome = painter.PaintAll(progress);
        // Stored before the outcome is examined, so a failed or cancelled export also reports the
        // sheets begun.
        result.sheets = painter.Sheets();
        if (outcome == CSheetPainter::Outcome::Failed) {
            result.status = IoStatus::Failure(EIO, "write", path);
            return result;
        }
        if (outcome == CSheetPainter::Outcome::Stopped) {
            // The status stays ok here; callers have to look at cancelled to tell this from a
            // finished export.
            result.cancelled = true;
            return result;
        }
    }
    // The writer has finished the file when it goes; what the device could not write shows
    // here, since the PDF engine does not report it.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        result.status = IoStatus::Failure(errno != 0 ? errno : EIO, "write", path);
        return result;
    }
    file.close();
    result.status = output.Commit();
    return result;
}
