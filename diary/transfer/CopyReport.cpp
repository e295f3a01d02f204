/*
 * Builds the Japanese text shown when an export or import ends, and the full list of failure
 * reasons, both from a filled CopyReport.
 */
#include "diary/transfer/CopyReport.h"

std::string ReportText(const CopyReport& report, bool bImport, std::size_t nMaxReasons) {
    const char* what = bImport ? "インポート" : "エクスポート";
    std::string text = std::string(what) + (report.bCancelled ? "を中止しました。\n" : "が終わりました。\n");
    text += "コピーしたファイル: " + std::to_string(report.nCopied) + " 件\n";
    text += "飛ばしたファイル: " + std::to_string(report.nSkipped) + " 件";
    if (report.nSkipped > 0) text += "（コピー先と同じファイル）";
    text += "\n";
    if (report.bCancelled)
        text += "中止したためコピーしなかったファイル: " + std::to_string(report.nNotReached) + " 件\n";
    text += "コピーできなかったファイル: " + std::to_string(report.nFailed) + " 件\n";
    if (!report.failures.empty()) {
        text += "\n";
        // With three failures and nMaxReasons 2, two messages are listed and the closing line
        // counts the 1 left over.
        const std::size_t shown = std::min(report.failures.size(), nMaxReasons);
        for (std::size_t i = 0; i < shown; ++i) text += report.failures[i].Message() + "\n";
        if (report.failures.size() > shown) text += "ほか " + std::to_string(report.failures.size() - shown) + " 件\n";
    }
    // Every branch above ends its line with a newline, so this drops just the last one.
    text.pop_back();
    return text;
}

std::string ReportReasons(const CopyReport& report) {
    std::string text;
    for (const IoStatus& failure : report.failures) text += failure.Message() + "\n";
    return text;
}
