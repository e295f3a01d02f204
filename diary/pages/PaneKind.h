#pragma once

// The two kinds of page, and the program's table of strings (UTF-8 here; the widgets show
// them as they are).
enum PaneKind : int { KindPlans = 0, KindDiary = 1 };

// Entry 0 the settings file, k + 1 the extension of kind k, k + 3 its label, w + 5 the name
// of weekday w (0 = Sunday).
inline constexpr const char* kStringTable[12] = {
    "Videvuva.ini", "pla", "dia", "予定 ", "日記 ", "日", "月", "火", "水", "木", "金", "土",
};

inline const char* PaneExtension(int nKind) {
    return kStringTable[(nKind & 1) + 1];
}
inline const char* PaneLabel(int nKind) {
    return kStringTable[(nKind & 1) + 3];
}
inline const char* WeekdayName(int nWeekday) {
    return kStringTable[((nWeekday % 7 + 7) % 7) + 5];
}
