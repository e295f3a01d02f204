#pragma once

#include "diary/transfer/TransferSink.h"

#include <QElapsedTimer>

#include <memory>

class CCalsView;
class QProgressDialog;
class QWidget;

// The window side of export and import: the folder browser, the question, the progress of a
// copy that takes more than a moment, and the report, each owned by the main window; the
// calendar view saves first and, after an import, returns to today.
class CDataTransfer : private TransferSink {
public:
    CDataTransfer(QWidget* pFrame, CCalsView& calsView);
    ~CDataTransfer() override;

    void Export();
    void Import();

    // Tests: the progress shows after `showAfterMs` and is brought up to date every `stepMs`
    // (negative values restore the defaults).
    static void SetProgressTimingForTesting(int showAfterMs, int stepMs);

private:
    bool SaveAll() override;
    bool ChooseFolder(std::string* strFolder) override;
    bool Confirm(const std::string& strText) override;
    bool Progress(std::size_t nDone, std::size_t nTotal) override;
    void CopyEnded() override;
    void ShowToday() override;
    void Report(const std::string& strText, const std::string& strReasons, bool bProblems) override;

    QWidget* m_pFrame;
    CCalsView& m_calsView;  // saved before a copy, shows today after an import
    std::unique_ptr<QProgressDialog> m_pProgress;
    QElapsedTimer m_sinceUpdate;
};
