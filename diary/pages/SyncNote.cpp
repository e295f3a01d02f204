/*
 * Builds a one-sentence Japanese note by putting the page's title in front of a fixed ending
 * chosen by the event.
 */
#include "diary/pages/SyncNote.h"

#include "diary/pages/PageFile.h"

std::string SyncNote(SyncEvent event, const CalDate& day, int nKind) {
    const std::string page = PageTitle(day.year, day.month, day.DayNumber(), nKind);
    switch (event) {
    case SyncEvent::Reloaded: return page + "がほかの場所で変更されたため、読み込み直しました";
    case SyncEvent::Merged: return page + "はほかの場所でも変更されていたため、両方の変更をまとめて保存しました";
    case SyncEvent::BothKept:
        return page + "はほかの場所でも同じ行が変更されていたため、両方の行を残して保存しました（ほかの場所の行が先）";
    case SyncEvent::Recreated: return page + "はほかの場所で削除されていましたが、このページの内容で保存し直しました";
    case SyncEvent::CopyTaken: return page + "に同期ツールの競合コピーの行を取り込み、競合コピーは控えの置き場所へ移しました";
    }
    // Reached only with a value that is none of the enumerators; the note is then the bare title.
    return page;
}
