#include "diary/calendar/SaveRule.h"

bool SaveOrAsk(const std::function<IoStatus()>& save, const std::function<void()>& discard,
               const std::function<std::string()>& pending, FailedWrite what, SaveAsker& asker) {
    for (bool asked = false;; asked = true) {
        what.status = save();
        if (what.status.ok()) {
            if (asked) asker.WrittenAfterAsking(what);
            return true;
        }
        if (pending) what.bytes = pending();
        switch (asker.AskAfterFailedSave(what)) {
        case SaveChoice::Retry: break;
        case SaveChoice::Discard: discard(); return true;
        case SaveChoice::Cancel:
            if (what.bCanStay) return false;
            break;
        }
    }
}

std::string FailedWriteMessage(const FailedWrite& write) {
    const std::string year = std::to_string(write.day.year);
    const std::string month = std::to_string(write.day.month);
    if (write.what == FailedWrite::What::Holidays)
        return year + "年" + month + "月の休日を保存できませんでした。\nファイル: " + write.path +
               "\n理由: " + write.status.Reason();
    return year + "年" + month + "月" + std::to_string(write.day.DayNumber()) + "日の" + write.label +
           "を保存できませんでした。\n" + write.status.Message() +
           "\n\nもう一度試すか、この変更を破棄するか、キャンセルしてこの日の編集を続けてください。";
}
