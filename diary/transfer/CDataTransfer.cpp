#include "diary/transfer/CDataTransfer.h"

#include "common/folder/CFolderDlg.h"
#include "common/platform/qt/DiaryMessageBox.h"
#include "diary/calendar/CCalsView.h"
#include "diary/transfer/DataTransfer.h"

#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace {

// The progress shows only for a copy that takes longer than this,
constexpr int kShowProgressAfterMs = 500;
// and is brought up to date at most this often: each update lets the window handle its events.
constexpr int kProgressStepMs = 50;
int g_showProgressAfterMs = kShowProgressAfterMs;
int g_progressStepMs = kProgressStepMs;

}  // namespace

CDataTransfer::CDataTransfer(QWidget* pFrame, CCalsView& calsView) : m_pFrame(pFrame), m_calsView(calsView) {}

CDataTransfer::~CDataTransfer() = default;

void CDataTransfer::SetProgressTimingForTesting(int showAfterMs, int stepMs) {
    g_showProgressAfterMs = showAfterMs < 0 ? kShowProgressAfterMs : showAfterMs;
    g_progressStepMs = stepMs < 0 ? kProgressStepMs : stepMs;
}

void CDataTransfer::Export() {
    ExportDiary(*this);
}

void CDataTransfer::Import() {
    ImportDiary(*this);
}

bool CDataTransfer::SaveAll() {
    return m_calsView.SaveAll(false);
}

bool CDataTransfer::ChooseFolder(std::string* strFolder) {
    CFolderDlg dlg(FolderDlgVariant::Diary(), m_pFrame);
    if (dlg.DoModal() != QDialog::Accepted) return false;
    *strFolder = dlg.m_strFolder;
    return true;
}

bool CDataTransfer::Confirm(const std::string& strText) {
    const auto box = MakeDiaryBox(QMessageBox::Warning, QStringLiteral("transferConfirmBox"),
                                  QString::fromStdString(strText), {QMessageBox::Ok, QMessageBox::Cancel}, m_pFrame);
    box->setEscapeButton(QMessageBox::Cancel);
    return box->exec() == QMessageBox::Ok;
}

bool CDataTransfer::Progress(std::size_t nDone, std::size_t nTotal) {
    if (!m_pProgress) {
        m_pProgress = std::make_unique<QProgressDialog>(m_pFrame);
        m_pProgress->setObjectName(QStringLiteral("transferProgress"));
        m_pProgress->setWindowTitle(QStringLiteral("Videvuva"));
        m_pProgress->setCancelButtonText(QStringLiteral("キャンセル"));
        m_pProgress->setWindowModality(Qt::ApplicationModal);
        m_pProgress->setAutoClose(false);
        m_pProgress->setAutoReset(false);
        m_pProgress->setMinimumDuration(g_showProgressAfterMs);
        m_pProgress->setRange(0, static_cast<int>(std::min<std::size_t>(nTotal, INT_MAX)));
        m_pProgress->setValue(0);  // starts the dialog's clock
        m_sinceUpdate.start();
    }
    if (nDone == nTotal) {
        // The copies go in place now, flushed to disk first: no Cancel any more.
        m_pProgress->setLabelText(QStringLiteral("コピーしたファイルをディスクに書き込んでいます（%1 件）").arg(nTotal));
        m_pProgress->setCancelButton(nullptr);
        m_pProgress->setValue(m_pProgress->maximum());
        return true;
    }
    if (m_sinceUpdate.elapsed() >= g_progressStepMs) {
        m_sinceUpdate.restart();
        m_pProgress->setLabelText(QStringLiteral("ファイルをコピーしています（%1 / %2 件）").arg(nDone).arg(nTotal));
        // Once the dialog shows, this also handles the window's events, a click on Cancel among them.
        m_pProgress->setValue(static_cast<int>(std::min<std::size_t>(nDone, INT_MAX)));
    }
    return !m_pProgress->wasCanceled();
}

void CDataTransfer::CopyEnded() {
    m_pProgress.reset();
}

void CDataTransfer::ShowToday() {
    m_calsView.ShowDate(nullptr);
}

void CDataTransfer::Report(const std::string& strText, const std::string& strReasons, bool bProblems) {
    // The window was closed during the copy (the program is being ended): nobody to tell.
    if (!m_pFrame->isVisible()) return;
    const auto box =
        MakeDiaryBox(bProblems ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("transferReportBox"),
                     QString::fromStdString(strText), {QMessageBox::Ok}, m_pFrame);
    if (!strReasons.empty()) box->setDetailedText(QString::fromStdString(strReasons));
    box->exec();
}
