/*
 * Checks the texts IoStatus makes for failures and for success. The first test looks at the parts
 * and the whole message, the second runs a table of code and step pairs under several locales, and
 * the third covers codes and steps without an entry of their own. The locale is state of the whole
 * process, so the table test sets it back when it is done.
 */
#include "common/platform/IoStatus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace {

TEST(IoStatus, MessageNamesPathStepAndReasonInJapanese) {
    const IoStatus failed = IoStatus::Failure(ENOSPC, "write", "2001/02/05.pla");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.Reason(), "ディスクの空きがありません");
    EXPECT_EQ(failed.StepText(), "ファイルに書き込めませんでした");
    EXPECT_EQ(failed.Message(), "2001/02/05.pla: ファイルに書き込めませんでした（ディスクの空きがありません）");
    // An empty path leaves out the ": " too, so the message starts with the step text.
    EXPECT_EQ(IoStatus::Failure(EACCES, "lock", "").Message(), "ロックできませんでした（アクセスする権限がありません）");

    const IoStatus fine = IoStatus::Success();
    EXPECT_TRUE(fine.ok());
    EXPECT_EQ(fine.Message(), "");
    EXPECT_EQ(fine.Explanation(), "");
}

// The errors a diary meets have the program's own Japanese text, under any locale; the steps
// of the code read as Japanese sentences.
TEST(IoStatus, TheErrorsADiaryMeetsAreJapaneseWhateverTheLocale) {
    struct Case {
        int code;
        const char* step;
        const char* reason;
        const char* stepText;
    };
    // The step can outrank the code: ELOOP gives the link-loop reason with "follow link" but the
    // step's own reason with "write through link".
    const Case cases[] = {
        {EACCES, "open", "アクセスする権限がありません", "ファイルを開けませんでした"},
        {EPERM, "rename", "アクセスする権限がありません", "ファイルを置き換えられませんでした"},
        {ENOSPC, "fsync", "ディスクの空きがありません", "ファイルをディスクに書き込めませんでした"},
        {EROFS, "create", "読み取り専用のファイルシステムです", "新しいファイルを作成できませんでした"},
        {EDQUOT, "write", "ディスクの使用量が割り当ての上限に達しています", "ファイルに書き込めませんでした"},
        {ENOENT, "mkdir", "ファイルまたはフォルダーが見つかりません", "フォルダーを作成できませんでした"},
        {EISDIR, "read folder", "ファイルではなくフォルダーです", "ファイルを読み込めませんでした"},
        {EINVAL, "read FIFO", "通常のファイルではなく、名前付きパイプです", "ファイルを読み込めませんでした"},
        {EINVAL, "replace device", "通常のファイルではなく、デバイスです", "ファイルを置き換えられませんでした"},
        {EINVAL, "read special file", "通常のファイルではありません", "ファイルを読み込めませんでした"},
        {ENAMETOOLONG, "stat", "名前が長すぎます", "ファイルを調べられませんでした"},
        {ELOOP, "follow link", "リンクが多すぎるか、リンクが輪になっています", "リンクの先をたどれませんでした"},
        {EMLINK, "copy", "リンクの数が上限に達しています", "ファイルをコピーできませんでした"},
        {EIO, "read", "ディスクの読み書きでエラーが起きました", "ファイルを読み込めませんでした"},
        {EPERM, "write read-only page", "読み取り専用で表示しているページです", "読み取り専用のページには書き込めません"},
        {EILSEQ, "encode", "シフトJISにない文字があります", "シフトJISに変換できませんでした"},
        {ELOOP, "write through link", "書き込み先がシンボリックリンクです", "リンクを通しては書き込みません"},
        {EACCES, "follow link out of the folder", "リンクの先が選んだフォルダーの外にあります",
         "フォルダーの外を指すリンクはたどりません"},
        {EACCES, "check", "自分だけのフォルダーではありません（ほかのユーザーのものか、ほかのユーザーも書き込めます）",
         "フォルダーを使えませんでした"},
        {ENOTDIR, "check", "フォルダーのあるべき場所にファイルがあります", "フォルダーを使えませんでした"},
    };
    // The C standard guarantees the "C" locale, so the table runs at least once even where the
    // others are missing.
    for (const char* locale : {"C", "C.UTF-8", "ja_JP.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) continue;  // a locale the machine lacks
        for (const Case& c : cases) {
            const IoStatus status = IoStatus::Failure(c.code, c.step, "2001/03/15.pla");
            EXPECT_EQ(status.Reason(), c.reason) << locale << " " << c.step << " " << c.code;
            EXPECT_EQ(status.StepText(), c.stepText) << locale << " " << c.step;
        }
    }
    // Programs start in the "C" locale; without this call later tests would run in the last one
    // set.
    std::setlocale(LC_ALL, "C");
}

// A rare error keeps the system's own text; a step the table does not know still reads as Japanese.
TEST(IoStatus, RareErrorsKeepTheSystemsText) {
    const IoStatus rare = IoStatus::Failure(EPROTO, "frobnicate", "x");
    // Both sides follow the current locale, so the test needs no fixed wording; EPROTO has no case
    // in OwnReason.
    EXPECT_EQ(rare.Reason(), std::strerror(EPROTO));
    EXPECT_EQ(rare.StepText(), "ファイルを扱えませんでした");
    // EINVAL of a step that names no refused kind is no "not a regular file".
    EXPECT_EQ(IoStatus::Failure(EINVAL, "open folder", "x").Reason(), std::strerror(EINVAL));
}

}  // namespace
