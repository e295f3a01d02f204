#pragma once

#include "common/platform/RecoveryStore.h"
#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"

#include <functional>
#include <string>

// What the user chooses when a page or a month's holiday marks cannot be written.
enum class SaveChoice { Retry, Discard, Cancel };

// A write that failed: what was being written, where, and why.
struct FailedWrite {
    enum class What { Page, Holidays };
    What what = What::Page;
    std::string label;  // a page's kind as the caption names it ("予定", "日記"); empty for holidays
    CalDate day;        // the page's day; for holidays the month (its 1st)
    std::string path;   // the file that was being written
    std::string bytes;  // what was to be written there (code page 932), for a recovery copy
    RecoveryBase base;  // the file as the text was loaded or last saved (unknown for holidays)
    IoStatus status;
    // The caller can call off what asked for the write (a change of day, a close): Cancel is
    // offered. Otherwise the only ways on are Retry and Discard.
    bool bCanStay = false;
};

// Asks the user what to do about a failed write (the window shows one message box).
class SaveAsker {
public:
    virtual ~SaveAsker() = default;
    virtual SaveChoice AskAfterFailedSave(const FailedWrite& write) = 0;
    // The write that was asked about succeeded at last (after Retry).
    virtual void WrittenAfterAsking(const FailedWrite&) {}
};

// The one rule for every write of pages and holiday marks: `save` is tried until it succeeds
// or the user answers otherwise. After a failure what.bytes is filled from `pending` (what
// `save` was to write), what.status from the failure. Retry tries again; Discard drops the change (`discard`) and
// counts as done; Cancel leaves the change as it is and gives false, so that the caller stays
// where it was. Cancel is offered only with what.bCanStay; where it was not offered it is
// taken as Retry, so that no answer loses a change that was not explicitly discarded.
[[nodiscard]] bool SaveOrAsk(const std::function<IoStatus()>& save, const std::function<void()>& discard,
                             const std::function<std::string()>& pending, FailedWrite what, SaveAsker& asker);

// The text the user is shown for a failed write (UTF-8): which day's page or which month's
// holidays, the file and the reason, and what the answers do.
std::string FailedWriteMessage(const FailedWrite& write);
