/*
 * Checks the report text of a cancelled import and the complete reason list, using a CopyReport
 * filled by hand, so no files are copied.
 */
#include "diary/transfer/CopyReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace {

TEST(CopyReportText, CancelAndFailuresWithTheirReasons) {
    CopyReport report;
    report.nCopied = 3;
    // Differs from the three failures below on purpose: the text prints this counter, not the
    // length of the list.
    report.nFailed = 12;
    report.nNotReached = 7;
    report.bCancelled = true;
    report.failures.push_back(IoStatus::Failure(ENOSPC, "write", "/media/usb/2001/03/15.dia"));
    report.failures.push_back(IoStatus::Failure(EACCES, "mkdir", "/media/usb/2002"));
    report.failures.push_back(IoStatus::Failure(ENOENT, "open", "/home/u/Diary/2003/01/01.pla"));
    // A limit of 2 leaves the third failure to the closing count; with nSkipped at 0, the note
    // about identical files is absent.
    EXPECT_EQ(ReportText(report, true, 2), "インポートを中止しました。\n"
                                           "コピーしたファイル: 3 件\n"
                                           "飛ばしたファイル: 0 件\n"
                                           "中止したためコピーしなかったファイル: 7 件\n"
                                           "コピーできなかったファイル: 12 件\n"
                                           "\n"
                                           "/media/usb/2001/03/15.dia: ファイルに書き込めませんでした"
                                           "（ディスクの空きがありません）\n"
                                           "/media/usb/2002: フォルダーを作成できませんでした"
                                           "（アクセスする権限がありません）\n"
                                           "ほか 1 件");
    const std::string reasons = ReportReasons(report);
    EXPECT_NE(reasons.find("/home/u/Diary/2003/01/01.pla: ファイルを開けませんでした"), std::string::npos);
    // One newline per reason, the last included, unlike ReportText.
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), '\n'), 3);
}

}  // namespace
