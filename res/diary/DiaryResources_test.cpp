/*
 * Holds the diary's resource tables against one another, so that an entry without its counterpart
 * in another table makes a test fail. The menu, toolbar and accelerator tests walk their table and
 * pass each command id to ExpectCommandString, which looks it up in the string table. The key hint
 * test turns a menu text into flags and key through ParseKeyHint and looks for that pair among the
 * accelerators. The rest compare single texts, pane strings and dialog geometry with fixed
 * expectations. The tests share no state and can run in any order.
 */
#include "res/diary/DiaryResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

// `s` must not be null, since strlen reads it; callers assert that first.
int CountNewlines(const char* s) {
    return static_cast<int>(std::count(s, s + std::strlen(s), '\n'));
}

// Every command reachable from the menu, the toolbar or a key has a string "prompt\ntooltip".
void ExpectCommandString(int id, const char* where) {
    const char* s = LoadResString(id);
    // A fatal assertion returns from this helper only: a null string is not read below, and the
    // calling test goes on to its next id.
    ASSERT_NE(s, nullptr) << where << " command " << id << " has no string";
    EXPECT_EQ(CountNewlines(s), 1) << where << " command " << id << ": " << s;
    EXPECT_FALSE(CommandPrompt(id).empty()) << id;
    EXPECT_FALSE(CommandTooltip(id).empty()) << id;
}

// "Shift+F11" -> (flags, key) as the accelerator table writes them.
std::pair<int, int> ParseKeyHint(const std::string& hint) {
    int flags = FVIRTKEY | FNOINVERT;
    std::string rest = hint;
    // Strips modifier prefixes until none is left, in whatever order they come. "Ctrl+P" leaves
    // "P" with 0x01 | 0x02 | 0x08 = 0x0B; "Shift+F11" leaves "F11" with 0x07.
    for (;;) {
        if (rest.rfind("Shift+", 0) == 0) {
            flags |= FSHIFT;
            rest.erase(0, 6);
            continue;
        }
        if (rest.rfind("Ctrl+", 0) == 0) {
            flags |= FCONTROL;
            rest.erase(0, 5);
            continue;
        }
        if (rest.rfind("Alt+", 0) == 0) {
            flags |= FALT;
            rest.erase(0, 4);
            continue;
        }
        break;
    }
    if (rest == "Esc") return {flags, VK_ESCAPE};
    // A lone letter is its own code, so a hint has to be upper case to match. This check stands
    // before the function-key one because stoi would throw on the empty rest of a bare "F".
    if (rest.size() == 1) return {flags, rest[0]};
    // "F11" gives 0x70 + 11 - 1 = 0x7A, which is VK_F11.
    if (rest[0] == 'F') return {flags, VK_F1 + std::stoi(rest.substr(1)) - 1};
    // -1 is no virtual-key code, so an unknown key name ends as a failed lookup in the caller.
    return {flags, -1};
}

}  // namespace

TEST(DiaryResources, EveryMenuItemHasACommandString) {
    for (const MenuPopup& popup : MainMenu()) {
        ASSERT_NE(popup.text, nullptr);
        for (const MenuItem& item : popup.items) {
            if (item.id == ID_SEPARATOR) {
                // The null text is what lets the key hint test below pass over separators.
                EXPECT_EQ(item.text, nullptr);
                continue;
            }
            ExpectCommandString(item.id, "menu");
        }
    }
}

TEST(DiaryResources, EveryToolbarButtonHasACommandStringAndAnImage) {
    auto toolbar = MainToolbar();
    // Fatal, because the fixed indexes 16 and 21 below need this length. 25 entries with 21
    // buttons leave four separators.
    ASSERT_EQ(toolbar.size(), 25u);
    int buttons = 0;
    std::set<std::string> images;
    for (std::size_t i = 0; i < toolbar.size(); ++i) {
        const ToolbarEntry& e = toolbar[i];
        if (e.id == ID_SEPARATOR) {
            EXPECT_EQ(e.image, nullptr) << i;
            continue;
        }
        ++buttons;
        ExpectCommandString(e.id, "toolbar");
        // Fatal too: the set builds a std::string from the pointer, which must not be null.
        ASSERT_NE(e.image, nullptr) << i;
        EXPECT_TRUE(images.insert(e.image).second) << "image used twice: " << e.image;
    }
    EXPECT_EQ(buttons, 21);
    // The two fields sit on entries 16 and 21.
    EXPECT_EQ(toolbar[16].id, ID_SEARCH_TEXT);
    EXPECT_EQ(toolbar[21].id, ID_DATE_FIELD);
}

TEST(DiaryResources, EveryAcceleratorHasACommandStringAndIsUnique) {
    std::set<std::pair<int, int>> keys;
    for (const Accelerator& a : MainAccelerators()) {
        ExpectCommandString(a.id, "accelerator");
        EXPECT_EQ(a.flags & (FVIRTKEY | FNOINVERT), FVIRTKEY | FNOINVERT) << a.id;
        // Flags are part of the key, so F11 (0x03, 0x7A) and Shift+F11 (0x07, 0x7A) are two
        // entries.
        EXPECT_TRUE(keys.insert({a.flags, a.key}).second) << "key used twice, command " << a.id;
    }
}

// A key hint in a menu item names a key of the accelerator table that runs that item's command
// (the holiday item's Shift+F11 and the help item's F11 both run the holiday-or-help command,
// which looks at Shift).
TEST(DiaryResources, MenuKeyHintsMatchTheAccelerators) {
    int hints = 0;
    for (const MenuPopup& popup : MainMenu()) {
        for (const MenuItem& item : popup.items) {
            if (item.text == nullptr) continue;
            std::string text = item.text;
            auto tab = text.find('\t');
            if (tab == std::string::npos) continue;
            ++hints;
            auto [flags, key] = ParseKeyHint(text.substr(tab + 1));
            auto accels = MainAccelerators();
            auto it = std::find_if(accels.begin(), accels.end(),
                                   [&](const Accelerator& a) { return a.flags == flags && a.key == key; });
            ASSERT_NE(it, accels.end()) << text;
            bool viaF11 = item.id == ID_SET_HOLIDAY || item.id == ID_HELP_FINDER;
            int expected = viaF11 ? ID_HOLIDAY_OR_HELP : item.id;
            EXPECT_EQ(it->id, expected) << text;
        }
    }
    // Without a count the loops would also pass when no item had a hint.
    EXPECT_EQ(hints, 27);  // the design's 26 and 印刷's Ctrl+P
}

TEST(DiaryResources, PromptAndTooltipSplitAtTheNewline) {
    EXPECT_EQ(CommandPrompt(ID_MOVE_TODAY), "日付を今日に戻す");
    EXPECT_EQ(CommandTooltip(ID_MOVE_TODAY), "今日に戻す (Esc)");
    EXPECT_EQ(CommandPrompt(ID_FILE_IMPORT), "日記ﾃﾞｰﾀのｲﾝﾎﾟｰﾄをする");
    EXPECT_EQ(CommandTooltip(ID_FILE_IMPORT), "ｲﾝﾎﾟｰﾄ");
    EXPECT_TRUE(CommandPrompt(12345).empty());
    EXPECT_TRUE(CommandTooltip(12345).empty());
    EXPECT_EQ(LoadResString(12345), nullptr);
}

TEST(DiaryResources, AccessibleNamesAreTheTooltipsWithoutTheirKeys) {
    const std::pair<int, const char*> cases[] = {
        {ID_MOVE_TODAY, "今日に戻す"},           // "今日に戻す (Esc)"
        {ID_MOVE_PREV_WEEK, "先週へ移動"},       // "先週へ移動(F1)", no space before the key
        {ID_FILE_IMPORT, "ｲﾝﾎﾟｰﾄ"},              // no key
        {ID_HOLIDAY_OR_HELP, "ﾍﾙﾌﾟ ﾄﾋﾟｯｸ、ｼﾌﾄ：休日の設定"},
        {12345, ""},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(CommandAccessibleName(id), name) << id;
    for (const ToolbarEntry& e : MainToolbar()) {
        if (e.id == ID_SEPARATOR) continue;
        const std::string name = CommandAccessibleName(e.id);
        EXPECT_FALSE(name.empty()) << e.id;
        EXPECT_EQ(name.find_first_of("&\t()"), std::string::npos) << name;
    }
}

TEST(DiaryResources, IndicatorsHaveTheirTexts) {
    auto panes = MainIndicators();
    ASSERT_EQ(panes.size(), 5u);
    EXPECT_EQ(panes[0], ID_SEPARATOR);
    // Starts at 1: pane 0 is the message pane, not an indicator. An indicator's string is no
    // prompt and tooltip pair, so it holds no newline.
    for (std::size_t i = 1; i < panes.size(); ++i) {
        ASSERT_NE(LoadResString(panes[i]), nullptr) << panes[i];
        EXPECT_EQ(CountNewlines(LoadResString(panes[i])), 0);
    }
}

TEST(DiaryResources, AboutBoxControlsLieInsideTheDialog) {
    const DialogTemplate& d = AboutDialog();
    ASSERT_EQ(d.controls.size(), 3u);
    int defaults = 0;
    for (const DialogControl& c : d.controls) {
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        // Right and bottom edges may touch the dialog's own: x + cx equal to d.cx passes.
        EXPECT_LE(c.x + c.cx, d.cx) << c.text;
        EXPECT_LE(c.y + c.cy, d.cy) << c.text;
        if (c.kind == DialogControlKind::DefaultButton) {
            ++defaults;
            EXPECT_EQ(c.id, IDOK);
        }
    }
    EXPECT_EQ(defaults, 1);
}
