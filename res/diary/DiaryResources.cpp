/*
 * Holds the program's texts, menus, accelerators, toolbar, status indicators and About box as
 * constant tables, and hands them out. The command id joins them: the same id names a menu item, a
 * key, a button and the text in kStrings. The spans and pointers returned refer to static data, so
 * callers neither free them nor need to copy them. Prompt, tooltip and accessible name are all cut
 * from the one text of a command.
 */
#include "res/diary/DiaryResources.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A command's text is "prompt\ntooltip"; a text without a newline has no tooltip. Ids must be
// unique, because the lookup stops at the first match. The shortcuts in parentheses are plain text
// that repeats kAccelerators and has to be changed along with it. They must stay at the very end
// of the tooltip, where CommandAccessibleName cuts them off.
constexpr ResString kStrings[] = {
    {IDR_MAINFRAME, "Videvuva"},
    {AFX_IDS_APP_TITLE, "Videvuva"},
    {AFX_IDS_IDLEMESSAGE, "ﾍﾙﾌﾟを表示するには [F11] を押してください"},
    {ID_INDICATOR_KANA, "ｶﾅ"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_VIEW_THREEYEAR, "３年表示に切り替える\n３年表示 (Shift+Esc)"},
    {ID_SHIFT_PREV_YEAR, "表示を過去に年シフトする\n過去へ年シフト (Shift+F1)"},
    {ID_SHIFT_PREV_MONTH, "表示を過去に月シフトする\n過去へ月シフト (Shift+F2)"},
    {ID_SHIFT_NEXT_MONTH, "表示を未来に月シフトする\n未来へ月シフト (Shift+F3)"},
    {ID_SHIFT_NEXT_YEAR, "表示を未来に年シフトする\n未来へ年シフト (Shift+F4)"},
    {ID_MOVE_TODAY, "日付を今日に戻す\n今日に戻す (Esc)"},
    {ID_MOVE_PREV_WEEK, "日付を先週へ移動する\n先週へ移動(F1)"},
    {ID_MOVE_PREV_DAY, "日付を昨日に移動する\n昨日へ移動 (F2)"},
    {ID_MOVE_NEXT_DAY, "日付を明日に移動する\n明日へ移動 (F3)"},
    {ID_MOVE_NEXT_WEEK, "日付を来週へ移動する\n来週へ移動 (F4)"},
    {ID_FOCUS_CYCLE, "フォーカスを順番(ｼﾌﾄ：逆順)に移動する\nフォーカスの移動 (F12)"},
    {ID_SET_HOLIDAY, "選択した日付に休日の設定をする\n休日の設定 (Shift+F11)"},
    {ID_HOLIDAY_OR_HELP, "ｼﾌﾄ：選択した日付に休日の設定をする\nｼﾌﾄ：休日の設定 (Shift+F11)"},
    {ID_SEARCH_FIRST, "最初から検索する\n最初から検索 (F5)"},
    {ID_SEARCH_FORWARD, "未来に向かって検索する\n未来へ検索 (F6)"},
    {ID_SEARCH_BACKWARD, "過去に向かって検索する\n過去へ検索 (F7)"},
    {ID_SEARCH_LAST, "最後から検索する\n最後から検索 (F8)"},
    {ID_SEARCH_TEXT, "検索の文字列を指定する\n検索文字列 (F9)"},
    {ID_JUMP_FIRST, "最初の日付にジャンプする\n最初にジャンプ (Shift+F6)"},
    {ID_JUMP_LAST, "最後の日付にジャンプする\n最後にジャンプ (Shift+F7)"},
    {ID_JUMP_DATE, "指定の日付にジャンプする\n日付にジャンプ (Shift+F8)"},
    {ID_DATE_FIELD, "目的の日付を指定する\n日付の指定 (Shift+F9)"},
    {ID_FILE_IMPORT, "日記ﾃﾞｰﾀのｲﾝﾎﾟｰﾄをする\nｲﾝﾎﾟｰﾄ"},
    {ID_FILE_EXPORT, "日記ﾃﾞｰﾀのｴｸｽﾎﾟｰﾄをする\nｴｸｽﾎﾟｰﾄ"},
    {ID_FILE_PRINT, "日、週または月の予定と日記を印刷する\n印刷 (Ctrl+P)"},
    {ID_FILE_PDF, "日、週または月の予定と日記を PDF に書き出す\nPDF に書き出す"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
    {ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟｰ"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_HELP_FINDER, "ﾍﾙﾌﾟ ﾄﾋﾟｯｸの一覧\nﾍﾙﾌﾟ ﾄﾋﾟｯｸ (F11)"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
};

// In the labels & stands before the mnemonic letter, and a tab parts the label from its shortcut.
// The shortcut is only text here; the keys themselves are in kAccelerators. Separators have a null
// text, so check the id before using it.
constexpr MenuItem kFileMenu[] = {
    {ID_FILE_IMPORT, "ｲﾝﾎﾟｰﾄ(&M)"},
    {ID_FILE_EXPORT, "ｴｸｽﾎﾟｰﾄ(&E)"},
    {ID_SEPARATOR, nullptr},
    {ID_FILE_PRINT, "印刷(&P)...\tCtrl+P"},
    {ID_FILE_PDF, "PDF に書き出す(&D)..."},
    {ID_SEPARATOR, nullptr},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
};

// Only one shortcut is shown for each command, though kAccelerators gives each of these a second
// one, such as Ctrl+Insert for copying.
constexpr MenuItem kEditMenu[] = {
    {ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"},  {ID_SEPARATOR, nullptr},
    {ID_EDIT_CUT, "切り取り(&T)\tCtrl+X"},   {ID_EDIT_COPY, "ｺﾋﾟｰ(&C)\tCtrl+C"},
    {ID_EDIT_PASTE, "貼り付け(&P)\tCtrl+V"},
};

constexpr MenuItem kViewMenu[] = {
    {ID_VIEW_THREEYEAR, "３年表示(&3)\tShift+Esc"},
    {ID_SEPARATOR, nullptr},
    {ID_SHIFT_PREV_YEAR, "過去へ年ｼﾌﾄ(&L)\tShift+F1"},
    {ID_SHIFT_PREV_MONTH, "過去へ月ｼﾌﾄ(&P)\tShift+F2"},
    {ID_SHIFT_NEXT_MONTH, "未来へ月ｼﾌﾄ(&N)\tShift+F3"},
    {ID_SHIFT_NEXT_YEAR, "未来へ年ｼﾌﾄ(&R)\tShift+F4"},
    {ID_SEPARATOR, nullptr},
    {ID_SET_HOLIDAY, "休日の設定\tShift+F11"},
};

// F1 to F4 move the date; with Shift the same keys shift the view, in the same order from far past
// to far future.
constexpr MenuItem kMoveMenu[] = {
    {ID_MOVE_TODAY, "今日に戻す(&T)\tEsc"},
    {ID_SEPARATOR, nullptr},
    {ID_MOVE_PREV_WEEK, "先週へ移動(&L)\tF1"},
    {ID_MOVE_PREV_DAY, "昨日へ移動(&P)\tF2"},
    {ID_MOVE_NEXT_DAY, "明日へ移動(&N)\tF3"},
    {ID_MOVE_NEXT_WEEK, "来週へ移動(&R)\tF4"},
    {ID_SEPARATOR, nullptr},
    {ID_FOCUS_CYCLE, "ﾌｫｰｶｽの移動\tF12"},
};

constexpr MenuItem kSearchMenu[] = {
    {ID_SEARCH_FIRST, "最初から検索(&S)\tF5"},
    {ID_SEARCH_FORWARD, "未来へ検索(&N)\tF6"},
    {ID_SEARCH_BACKWARD, "過去へ検索(&P)\tF7"},
    {ID_SEARCH_LAST, "最後から検索(&E)\tF8"},
    {ID_SEPARATOR, nullptr},
    {ID_SEARCH_TEXT, "検索文字列(&F)\tF9"},
};

// These use Shift with F6 to F9, the keys that search when pressed alone, so a change to one
// menu's keys touches the other.
constexpr MenuItem kJumpMenu[] = {
    {ID_JUMP_FIRST, "最初にｼﾞｬﾝﾌﾟ(&S)\tShift+F6"}, {ID_JUMP_LAST, "最後にｼﾞｬﾝﾌﾟ(&E)\tShift+F7"},
    {ID_JUMP_DATE, "日付にｼﾞｬﾝﾌﾟ(&J)\tShift+F8"},  {ID_SEPARATOR, nullptr},
    {ID_DATE_FIELD, "日付の指定(&D)\tShift+F9"},
};

// F11 is shown beside ID_HELP_FINDER, but the key itself sends ID_HOLIDAY_OR_HELP.
constexpr MenuItem kHelpMenu[] = {
    {ID_HELP_FINDER, "ﾄﾋﾟｯｸの検索(&H)...\tF11"},
    {ID_SEPARATOR, nullptr},
    {ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

// The order here is the order of the menu bar. Each popup refers to an array above, and the
// mnemonic letters F, E, V, M, S, J and H must stay distinct.
constexpr MenuPopup kMenu[] = {
    {"ﾌｧｲﾙ(&F)", kFileMenu},   {"編集(&E)", kEditMenu},   {"表示(&V)", kViewMenu}, {"移動(&M)", kMoveMenu},
    {"検索(&S)", kSearchMenu}, {"ｼﾞｬﾝﾌﾟ(&J)", kJumpMenu}, {"ﾍﾙﾌﾟ(&H)", kHelpMenu},
};

// FVIRTKEY says that the key is a virtual-key code and not a character, which is why letters are
// written as capitals.
constexpr int kPlain = FVIRTKEY | FNOINVERT;

// A pair of flags and key may stand here once only, but a command may have several keys. F11 and
// F12 send the same command with and without Shift, so the id alone does not tell which was
// pressed. A key that CDiaryResources::KeySequence cannot map would give an empty shortcut, so a
// new kind of key has to be added there too.
constexpr Accelerator kAccelerators[] = {
    {kPlain, VK_ESCAPE, ID_MOVE_TODAY},
    {kPlain, VK_F1, ID_MOVE_PREV_WEEK},
    {kPlain, VK_F2, ID_MOVE_PREV_DAY},
    {kPlain, VK_F3, ID_MOVE_NEXT_DAY},
    {kPlain, VK_F4, ID_MOVE_NEXT_WEEK},
    {kPlain, VK_F5, ID_SEARCH_FIRST},
    {kPlain, VK_F6, ID_SEARCH_FORWARD},
    {kPlain, VK_F7, ID_SEARCH_BACKWARD},
    {kPlain, VK_F8, ID_SEARCH_LAST},
    {kPlain, VK_F9, ID_SEARCH_TEXT},
    {kPlain | FSHIFT, VK_ESCAPE, ID_VIEW_THREEYEAR},
    {kPlain | FSHIFT, VK_F1, ID_SHIFT_PREV_YEAR},
    {kPlain | FSHIFT, VK_F2, ID_SHIFT_PREV_MONTH},
    {kPlain | FSHIFT, VK_F3, ID_SHIFT_NEXT_MONTH},
    {kPlain | FSHIFT, VK_F4, ID_SHIFT_NEXT_YEAR},
    {kPlain | FSHIFT, VK_F6, ID_JUMP_FIRST},
    {kPlain | FSHIFT, VK_F7, ID_JUMP_LAST},
    {kPlain | FSHIFT, VK_F8, ID_JUMP_DATE},
    {kPlain | FSHIFT, VK_F9, ID_DATE_FIELD},
    {kPlain, VK_F12, ID_FOCUS_CYCLE},
    {kPlain | FSHIFT, VK_F12, ID_FOCUS_CYCLE},
    {kPlain, VK_F11, ID_HOLIDAY_OR_HELP},
    {kPlain | FSHIFT, VK_F11, ID_HOLIDAY_OR_HELP},
    {kPlain | FCONTROL, 'C', ID_EDIT_COPY},
    {kPlain | FCONTROL, 'P', ID_FILE_PRINT},
    {kPlain | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {kPlain | FCONTROL, 'X', ID_EDIT_CUT},
    {kPlain | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {kPlain | FCONTROL, 'V', ID_EDIT_PASTE},
    {kPlain | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
    {kPlain | FCONTROL, 'Z', ID_EDIT_UNDO},
    {kPlain | FALT, VK_BACK, ID_EDIT_UNDO},
};

// Buttons from left to right: 21 of them in five groups, parted by four separators without an
// image. A new button also needs a text in kStrings, and the image test has to learn its count and
// picture. Compiled-in images are found by comparing the whole path, so the spelling must match
// exactly.
constexpr ToolbarEntry kToolbar[] = {
    {ID_VIEW_THREEYEAR, ":/diary/toolbar/three_year.xpm"},
    {ID_SHIFT_PREV_YEAR, ":/diary/toolbar/prev_year.xpm"},
    {ID_SHIFT_PREV_MONTH, ":/diary/toolbar/prev_month.xpm"},
    {ID_SHIFT_NEXT_MONTH, ":/diary/toolbar/next_month.xpm"},
    {ID_SHIFT_NEXT_YEAR, ":/diary/toolbar/next_year.xpm"},
    {ID_SEPARATOR, nullptr},
    {ID_MOVE_TODAY, ":/diary/toolbar/today.xpm"},
    {ID_MOVE_PREV_WEEK, ":/diary/toolbar/prev_week.xpm"},
    {ID_MOVE_PREV_DAY, ":/diary/toolbar/prev_day.xpm"},
    {ID_MOVE_NEXT_DAY, ":/diary/toolbar/next_day.xpm"},
    {ID_MOVE_NEXT_WEEK, ":/diary/toolbar/next_week.xpm"},
    {ID_SEPARATOR, nullptr},
    {ID_SEARCH_FIRST, ":/diary/toolbar/search_first.xpm"},
    {ID_SEARCH_FORWARD, ":/diary/toolbar/search_forward.xpm"},
    {ID_SEARCH_BACKWARD, ":/diary/toolbar/search_backward.xpm"},
    {ID_SEARCH_LAST, ":/diary/toolbar/search_last.xpm"},
    {ID_SEARCH_TEXT, ":/diary/toolbar/search_text.xpm"},
    {ID_SEPARATOR, nullptr},
    {ID_JUMP_FIRST, ":/diary/toolbar/jump_first.xpm"},
    {ID_JUMP_LAST, ":/diary/toolbar/jump_last.xpm"},
    {ID_JUMP_DATE, ":/diary/toolbar/jump_date.xpm"},
    {ID_DATE_FIELD, ":/diary/toolbar/date_field.xpm"},
    {ID_SEPARATOR, nullptr},
    {ID_HOLIDAY_OR_HELP, ":/diary/toolbar/holiday_help.xpm"},
    {ID_FOCUS_CYCLE, ":/diary/toolbar/focus_cycle.xpm"},
};

// As in MFC, the leading ID_SEPARATOR is the pane for messages; the other ids have their labels in
// kStrings.
constexpr int kIndicators[] = {
    ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

// In the icon's row the text is an image path, not words to show. The numbers are x, y, width and
// height: the button ends at 178 + 50 = 228, inside the dialog's width of 235.
constexpr DialogControl kAboutControls[] = {
    {DialogControlKind::Icon, IDC_STATIC, ":/diary/videvuva.xpm", 11, 17, 20, 20},
    {DialogControlKind::Text, IDC_STATIC, "Videvuva Version 2.10", 40, 10, 119, 8},
    {DialogControlKind::DefaultButton, IDOK, "OK", 178, 7, 50, 14},
};

constexpr DialogTemplate kAbout = {
    IDD_ABOUTBOX, "Videvuva - ﾊﾞｰｼﾞｮﾝ情報", "ＭＳ Ｐゴシック", 9, 235, 55, kAboutControls,
};

}  // namespace

// The same path is written out in kAboutControls, so both must change together if the image moves.
const char* const kProgramIcon = ":/diary/videvuva.xpm";

std::span<const ResString> StringTable() {
    return kStrings;
}

// Returns null for an id that is not in the table, and the callers below test for it before
// building a view.
const char* LoadResString(int id) {
    auto it = std::find_if(std::begin(kStrings), std::end(kStrings), [id](const ResString& s) { return s.id == id; });
    return it == std::end(kStrings) ? nullptr : it->text;
}

std::string_view CommandPrompt(int id) {
    const char* text = LoadResString(id);
    if (text == nullptr) return {};
    std::string_view s(text);
    // Without a newline find gives npos, and substr then returns the whole text: "CAP" stays
    // "CAP".
    return s.substr(0, s.find('\n'));
}

std::string_view CommandTooltip(int id) {
    const char* text = LoadResString(id);
    if (text == nullptr) return {};
    std::string_view s(text);
    auto nl = s.find('\n');
    // Here a missing newline gives an empty view and not the whole text, so a prompt is not
    // mistaken for a tooltip. For ID_MOVE_TODAY the result is "今日に戻す (Esc)".
    return nl == std::string_view::npos ? std::string_view{} : s.substr(nl + 1);
}

// Makes a name without the shortcut from the tooltip, and an empty one where there is no tooltip.
std::string CommandAccessibleName(int id) {
    // This button stands for two commands, so its name joins theirs: "ﾍﾙﾌﾟ ﾄﾋﾟｯｸ、ｼﾌﾄ：休日の設定". The
    // calls go one level deep, as neither of those ids comes back to this branch.
    if (id == ID_HOLIDAY_OR_HELP)
        return CommandAccessibleName(ID_HELP_FINDER) + "、ｼﾌﾄ：" + CommandAccessibleName(ID_SET_HOLIDAY);
    std::string_view s = CommandTooltip(id);
    // Only a parenthesis that closes the text is cut: "今日に戻す (Esc)" becomes "今日に戻す " and the loop
    // below drops the space. "先週へ移動(F1)", which has no space, works as well.
    if (const auto open = s.rfind('('); open != std::string_view::npos && s.ends_with(')')) s = s.substr(0, open);
    while (s.ends_with(' ')) s.remove_suffix(1);
    return std::string(s);
}

std::span<const MenuPopup> MainMenu() {
    return kMenu;
}
std::span<const Accelerator> MainAccelerators() {
    return kAccelerators;
}
std::span<const ToolbarEntry> MainToolbar() {
    return kToolbar;
}
std::span<const int> MainIndicators() {
    return kIndicators;
}
const DialogTemplate& AboutDialog() {
    return kAbout;
}
