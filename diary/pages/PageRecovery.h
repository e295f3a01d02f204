#pragma once

#include "common/platform/IoStatus.h"
#include "common/platform/RecoveryStore.h"

#include <string>

// Recovery copies of pages and holiday files (RecoveryStore) as the diary offers them at the
// next start: what each one is, and putting its text back into its file.

// The data file a copy belongs to, as its path says: a page "YYYY/MM/DD.pla" or ".dia", or a
// month's holidays "YYYY/MM.hol". Any other path is no file of the diary's, and such a copy is
// never written anywhere.
struct RecoveryTarget {
    bool valid = false;
    bool holidays = false;
    int year = 0;
    int month = 0;
    int day = 0;    // 0 for holidays
    int kind = -1;  // KindPlans, KindDiary; -1 for holidays
};
RecoveryTarget RecoveryTargetOf(const std::string& relPath);

// "2001年3月15日の予定", "2001年3月の休日" (UTF-8).
std::string RecoveryTitle(const RecoveryTarget& target);

// Whether the data file was written after the copy was made and now holds something else than
// the copy: saving the copy would then replace that. A file just as the copy knew it, or
// missing, or holding the copy's text already, is no such change. A file that is there but
// cannot be read counts as changed; then *unreadable, when given, says why.
bool FileChangedSinceRecovery(const RecoveryEntry& entry, IoStatus* unreadable = nullptr);

// What a recovery copy of `page` knows of its file: the file as loaded or last saved.
class PageDocument;
RecoveryBase PageRecoveryBase(const PageDocument& page);

// Writes the copy's text to its file below the working directory (the data folder), making
// the year and month folders as a save does, then removes the copy.
[[nodiscard]] IoStatus SaveRecoveredText(const RecoveryEntry& entry);
