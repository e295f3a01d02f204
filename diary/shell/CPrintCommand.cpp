/*
 * Runs printing and PDF export from the range dialog to the finished output. Both ask CPrintDlg
 * for a PrintRequest, then hand the painting code a progress callback that moves a progress dialog
 * and reports back whether the user cancelled. Everything runs within the call, so the dialogs,
 * the printer and the request can live on the stack.
 */
#include "diary/shell/CPrintCommand.h"

#include "common/platform/qt/DiaryMessageBox.h"
#include "diary/print/CPdfExport.h"
#include "diary/shell/CPrintDlg.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace {

constexpr int kShowProgressAfterMs = 500;
int g_progressDelayMs = kShowProgressAfterMs;

std::unique_ptr<QProgressDialog> MakeProgressDialog(QWidget* parent, const QString& label) {
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setObjectName(QStringLiteral("printProgress"));
    dialog->setWindowTitle(QStringLiteral("Videvuva"));
    dialog->setLabelText(label);
    dialog->setCancelButtonText(QStringLiteral("キャンセル"));
    dialog->setWindowModality(Qt::ApplicationModal);
    // Reaching the maximum would otherwise reset and hide the dialog; here it stays until its
    // owner destroys it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(g_progressDelayMs);
    dialog->setValue(0);  // starts the dialog's clock
    return dialog;
}

}  // namespace

// Any negative value restores the usual delay. The setting is shared by all commands and applies
// to progress dialogs made afterwards.
void CPrintCommand::SetProgressDelayForTesting(int ms) {
    g_progressDelayMs = ms < 0 ? kShowProgressAfterMs : ms;
}

CPrintCommand::CPrintCommand(QWidget* pFrame, const CalDate& selected) : m_pFrame(pFrame), m_selected(selected) {}

CSheetPainter::Progress CPrintCommand::MakeProgress(QProgressDialog* dialog) {
    // The callback keeps a bare pointer, so the dialog must outlive the painting that calls it.
    // The total is learned from the calls themselves, and a false return asks the painter to stop.
    return [dialog](int done, int total) {
        if (dialog->maximum() != total) dialog->setMaximum(total);
        dialog->setValue(done);  // lets the window handle its events, the cancel button's too
        return !dialog->wasCanceled();
    };
}

CSheetPainter::Outcome CPrintCommand::PaintWithProgress(QPagedPaintDevice* device, const PrintRequest& request,
                                                        const QString& label) {
    const auto dialog = MakeProgressDialog(m_pFrame, label);
    CSheetPainter painter(device, request);
    return painter.PaintAll(MakeProgress(dialog.get()));
}

void CPrintCommand::Print() {
    CPrintDlg dlg(CPrintDlg::Purpose::Print, m_selected, m_pFrame);
    if (dlg.exec() != QDialog::Accepted) return;
    const PrintRequest request = dlg.Request();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Videvuva ") + QString::fromStdString(RangeText(request.from, request.to)));
    // Applied before either dialog opens, so preview and print dialog both start from the paper
    // chosen in the request.
    CSheetPainter::ApplyPaper(&printer, request);
    const QString label = QStringLiteral("印刷しています...");
    if (dlg.PreviewAsked()) {
        QPrintPreviewDialog preview(&printer, m_pFrame);
        preview.setObjectName(QStringLiteral("printPreviewDialog"));
        // The preview can ask for its pages more than once, for instance after a change of page
        // setup, and each time the whole request is painted again. Capturing the request by
        // reference works because exec() returns before it goes out of scope.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [this, &request](QPrinter* p) {
            (void)PaintWithProgress(p, request, QStringLiteral("プレビューを作っています..."));
        });
        preview.exec();
        // The print dialog below is not shown after a preview, which has a print button of its
        // own.
        return;
    }
    QPrintDialog printDialog(&printer, m_pFrame);
    printDialog.setObjectName(QStringLiteral("qtPrintDialog"));
    if (printDialog.exec() != QDialog::Accepted) return;
    const CSheetPainter::Outcome outcome = PaintWithProgress(&printer, request, label);
    // A stopped run discards the job where the printing system still allows it, and shows no
    // message.
    if (outcome == CSheetPainter::Outcome::Stopped) {
        printer.abort();
    } else if (outcome == CSheetPainter::Outcome::Failed) {
        MakeDiaryBox(QMessageBox::Critical, QStringLiteral("printFailedBox"),
                     QStringLiteral("印刷を始められませんでした。プリンターの設定を確かめてください。"), {QMessageBox::Ok},
                     m_pFrame)
            ->exec();
    }
}

void CPrintCommand::ExportPdf() {
    // A file that could not be written brings the dialog back as it was, to name another.
    CPrintDlg dlg(CPrintDlg::Purpose::Pdf, m_selected, m_pFrame);
    while (dlg.exec() == QDialog::Accepted) {
        const PrintRequest request = dlg.Request();
        CPdfExport::Result result;
        {
            const auto dialog = MakeProgressDialog(m_pFrame, QStringLiteral("PDF に書き出しています..."));
            // The path is turned into the bytes the file system uses for names, as the writer
            // takes a plain byte string.
            result = CPdfExport::Write(QFile::encodeName(dlg.FilePath()).toStdString(), request,
                                       MakeProgress(dialog.get()));
        }
        if (result.status.ok()) return;
        MakeDiaryBox(QMessageBox::Critical, QStringLiteral("pdfFailedBox"),
                     QStringLiteral("PDF を書き出せませんでした。\n") + QString::fromStdString(result.status.Message()),
                     {QMessageBox::Ok}, m_pFrame)
            ->exec();
    }
}
