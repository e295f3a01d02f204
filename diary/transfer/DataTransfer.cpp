#include "diary/transfer/DataTransfer.h"

#include "common/platform/DataFolder.h"
#include "diary/pages/PageFile.h"
#include "diary/transfer/CopyTree.h"

namespace {

// Steps 1 to 3 of both commands: the save, the folder, and the folder is not the data folder
// under its own name. false ends the command.
bool ChooseOtherFolder(TransferSink& sink, std::string* strFolder) {
    if (!sink.SaveAll()) return false;
    if (!sink.ChooseFolder(strFolder) || strFolder->empty()) return false;
    return *strFolder != g_strCurDir;
}

CopyReport Copy(TransferSink& sink, const std::string& strSrc, const std::string& strDst) {
    const CopyReport report = CopyTree(
        strSrc, strDst, 0, [&](std::size_t nDone, std::size_t nTotal) { return sink.Progress(nDone, nTotal); });
    sink.CopyEnded();
    return report;
}

void Report(TransferSink& sink, const CopyReport& report, bool bImport) {
    const bool allInText = report.failures.size() <= kReportReasons;
    sink.Report(ReportText(report, bImport), allInText ? std::string() : ReportReasons(report), report.HasProblems());
}

}  // namespace

void ExportDiary(TransferSink& sink) {
    std::string strFolder;
    if (!ChooseOtherFolder(sink, &strFolder)) return;
    if (!sink.Confirm(strFolder + " へ日記データをエクスポートします")) return;
    Report(sink, Copy(sink, g_strCurDir, strFolder), false);
}

void ImportDiary(TransferSink& sink) {
    std::string strFolder;
    if (!ChooseOtherFolder(sink, &strFolder)) return;
    if (!sink.Confirm(strFolder + " から日記データをインポートします")) {
        sink.ShowToday();
        return;
    }
    const CopyReport report = Copy(sink, strFolder, g_strCurDir);
    // Even a cancelled or partly failed import may have brought pages in.
    g_bIndexStale = 1;
    sink.ShowToday();
    Report(sink, report, true);
}
