/*
 * Repeats a write, putting each failure to the asker, until it succeeds or is given up, and builds
 * the Japanese message that describes such a failure.
 */
#include "diary/calendar/SaveRule.h"

bool SaveOrAsk(const std::function<IoStatus()>& save, const std::function<void()>& discard,
               const std::function<std::string()>& pending, FailedWrite what, SaveAsker& asker) {
    for (bool asked = false;; asked = true) {
        what.status = save();
        if (what.status.ok()) {
            // Told only when a question came before, so a first-try success leaves the asker
            // uncalled.
            if (asked) asker.WrittenAfterAsking(what);
            return true;
        }
        // An empty std::function would throw when called; what.bytes then stays as the caller
        // passed it.
        if (pending) what.bytes = pending();
        switch (asker.AskAfterFailedSave(what)) {
        case SaveChoice::Retry: break;
        case SaveChoice::Discard: discard(); return true;
        case SaveChoice::Cancel:
            if (what.bCanStay) return false;
            // Leaves the switch, not the loop, so save runs again.
            break;
        }
    }
}

std::string FailedWriteMessage(const FailedWrite& write) {
    const bool holidays = write.what == FailedWrite::What::Holidays;
    const std::string month = std::to_string(write.day.year) + "年" + std::to_string(write.day.month) + "月";
    // Gives "2001年3月の休日" for holidays, "2001年2月5日の予定" for a page.
    std::string text = holidays ? month + "の休日"
                                : month + std::to_string(write.day.DayNumber()) + "日の" + write.label;
    text += "を保存できませんでした。\nファイル: " + write.path + "\n理由: " + write.status.Explanation() +
            "\n\n原因を取り除いて［再試行］を押すと、もう一度保存します。\n［破棄］を押すと、" +
            (holidays ? "この休日の変更" : "このページの変更") + "を捨てます（ファイルは前の内容のままです）。";
    if (write.bCanStay) text += "\n［キャンセル］を押すと、保存せずにこの日のページに戻ります。";
    return text;
}
