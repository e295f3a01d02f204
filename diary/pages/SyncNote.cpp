#include "diary/pages/SyncNote.h"

#include "diary/pages/PaneKind.h"

#include <cstdio>

std::string SyncNote(SyncEvent event, const CalDate& day, int nKind) {
    char date[32];
    std::snprintf(date, sizeof date, "%d/%02d/%02d", day.year, day.month, day.DayNumber());
    const std::string page = std::string(date) + " の" + (nKind == KindPlans ? "予定" : "日記");
    switch (event) {
    case SyncEvent::Reloaded: return page + "がほかの場所で変更されたため、読み込み直しました";
    case SyncEvent::Merged: return page + "はほかの場所でも変更されていたため、両方の変更をまとめて保存しました";
    case SyncEvent::BothKept:
        return page + "はほかの場所でも同じ行が変更されていたため、両方の行を残して保存しました (ほかの場所の行が先)";
    case SyncEvent::Recreated: return page + "はほかの場所で削除されていましたが、このページの内容で保存し直しました";
    case SyncEvent::CopyTaken: return page + "に同期ツールの競合コピーの行を取り込み、コピーは復元用の保管場所へ移しました";
    }
    return page;
}
