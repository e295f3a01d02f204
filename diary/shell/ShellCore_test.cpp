/*
 * Checks the shell's window-independent logic: routing command ids, cycling focus, collecting
 * wheel rotation, enabling edit commands, storing and fitting window placements, catching
 * termination signals and fixing today's date. Much of it runs as tables, where each row holds an
 * input and the exact result expected. Routing is seen through a recording target that turns each
 * call into text. Tests that touch files work in a temporary folder, and those that change
 * process-wide state, such as signal handlers or the source of today, must put it back before the
 * next test.
 */
#include "common/platform/FileSystem.h"
#include "common/platform/ProfileFile.h"
#include "testing/TestDir.h"
#include "diary/calendar/CalDate.h"
#include "diary/shell/CommandRouter.h"
#include "diary/shell/EditCommandState.h"
#include "diary/shell/FocusCycle.h"
#include "diary/shell/Placement.h"
#include "diary/shell/TerminationSignals.h"
#include "diary/shell/TodayOverride.h"
#include "diary/shell/WheelAccumulator.h"
#include "res/diary/DiaryResources.h"
#include "res/diary/Resource.h"

#include <gtest/gtest.h>

#include <climits>

#include <signal.h>

#include <string>
#include <vector>

// ---- Command routing ---------------------------------------------------------------------

// Writes down each operation a command reaches.
class CommandLog : public CommandRouter::Target {
public:
    // Each entry ends in a space and the whole string is compared, so a command that reaches two
    // operations, or one operation twice, fails as surely as one that reaches none.
    std::string log;
    void ToggleThreeYearMode() override { log += "threeYear "; }
    void Move(bool bBackward, MoveKind kind) override {
        // The kind is logged as its enum number, so the expected texts depend on the order of
        // MoveKind: 0 day, 1 week, 2 month, 3 year. Previous year gives "back3 ".
        log += std::string(bBackward ? "back" : "on") + std::to_string(int(kind)) + " ";
    }
    void GoToday() override { log += "today "; }
    void CycleFocus(bool backward) override { log += backward ? "cycleBack " : "cycle "; }
    void ToggleHoliday() override { log += "holiday "; }
    void OnHelpFinder() override { log += "help "; }
    void OnJumpToDate() override { log += "jumpDate "; }
    void FocusDateField() override { log += "dateField "; }
    bool RunSearch(bool bForward, bool bRestart, bool bJumpOnly) override {
        // Three flags make one word: "searchBR " is a backward search that restarts, which is how
        // the last match is asked for, and "jumpFR " is a forward restart that only jumps.
        log += std::string(bJumpOnly ? "jump" : "search") + (bForward ? "F" : "B") + (bRestart ? "R" : "") + " ";
        return true;
    }
    void FocusSearchText() override { log += "searchBox "; }
    // The raw id is logged, so the table also pins the numeric values of the edit ids; renumbering
    // ID_EDIT_COPY away from 57634 fails here.
    void OnEditCommand(int id) override { log += "edit" + std::to_string(id) + " "; }
    void OnImport() override { log += "import "; }
    void OnExport() override { log += "export "; }
    void OnPrint() override { log += "print "; }
    void OnExportPdf() override { log += "pdf "; }
    void OnExit() override { log += "exit "; }
    void OnAbout() override { log += "about "; }
};

TEST(CommandRouter, EachCommandReachesItsOperation) {
    struct Case {
        int id;
        bool shift;
        const char* log;
    };
    // Shift changes the target of just two ids here: ID_FOCUS_CYCLE turns backward and
    // ID_HOLIDAY_OR_HELP switches from help to holiday. ID_SET_HOLIDAY and ID_HELP_FINDER are
    // listed both ways to show that Shift leaves them alone. The last two rows are ids that must
    // reach nothing.
    const Case cases[] = {
        {ID_VIEW_THREEYEAR, false, "threeYear "},
        {ID_SHIFT_PREV_YEAR, false, "back3 "},
        {ID_SHIFT_PREV_MONTH, false, "back2 "},
        {ID_SHIFT_NEXT_MONTH, false, "on2 "},
        {ID_SHIFT_NEXT_YEAR, false, "on3 "},
        {ID_MOVE_TODAY, false, "today "},
        {ID_MOVE_PREV_WEEK, false, "back1 "},
        {ID_MOVE_PREV_DAY, false, "back0 "},
        {ID_MOVE_NEXT_DAY, false, "on0 "},
        {ID_MOVE_NEXT_WEEK, false, "on1 "},
        {ID_FOCUS_CYCLE, false, "cycle "},
        {ID_FOCUS_CYCLE, true, "cycleBack "},
        {ID_SET_HOLIDAY, false, "holiday "},
        {ID_SET_HOLIDAY, true, "holiday "},
        {ID_HOLIDAY_OR_HELP, false, "help "},
        {ID_HOLIDAY_OR_HELP, true, "holiday "},
        {ID_HELP_FINDER, false, "help "},
        {ID_HELP_FINDER, true, "help "},
        {ID_JUMP_DATE, false, "jumpDate "},
        {ID_DATE_FIELD, false, "dateField "},
        {ID_SEARCH_FIRST, false, "searchFR "},
        {ID_SEARCH_FORWARD, false, "searchF "},
        {ID_SEARCH_BACKWARD, false, "searchB "},
        {ID_SEARCH_LAST, false, "searchBR "},
        {ID_JUMP_FIRST, false, "jumpFR "},
        {ID_JUMP_LAST, false, "jumpBR "},
        {ID_SEARCH_TEXT, false, "searchBox "},
        {ID_EDIT_COPY, false, "edit57634 "},
        {ID_EDIT_CUT, false, "edit57635 "},
        {ID_EDIT_PASTE, false, "edit57637 "},
        {ID_EDIT_UNDO, false, "edit57643 "},
        {ID_FILE_IMPORT, false, "import "},
        {ID_FILE_EXPORT, false, "export "},
        {ID_FILE_PRINT, false, "print "},
        {ID_FILE_PDF, false, "pdf "},
        {ID_APP_EXIT, false, "exit "},
        {ID_APP_ABOUT, false, "about "},
        {ID_SEPARATOR, false, ""},
        {ID_INDICATOR_CAPS, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.shift ? " shift" : ""));
        // A new target for each row keeps the log of one command out of the next comparison.
        CommandLog target;
        CommandRouter::Route(c.id, c.shift, target);
        EXPECT_EQ(target.log, c.log);
    }
}

// Guards against an id being added to a menu, accelerator or toolbar table without a route for it.
// Only the fact that something was called is checked; which operation it is belongs to the table
// above.
TEST(CommandRouter, EveryCommandOfMenuKeysAndToolbarGoesSomewhere) {
    std::vector<int> ids;
    for (const MenuPopup& popup : MainMenu())
        for (const MenuItem& item : popup.items) ids.push_back(item.id);
    for (const Accelerator& accel : MainAccelerators()) ids.push_back(accel.id);
    for (const ToolbarEntry& entry : MainToolbar()) ids.push_back(entry.id);
    for (int id : ids) {
        // Separators stand in the same tables as commands but are meant to route nowhere.
        if (id == ID_SEPARATOR) continue;
        SCOPED_TRACE(id);
        CommandLog target;
        CommandRouter::Route(id, false, target);
        EXPECT_FALSE(target.log.empty());
    }
}

// ---- Focus cycle -------------------------------------------------------------------------

TEST(FocusCycle, WalksRowsAcrossBothPanesAndWraps) {
    // Forward from each edit (index kind * 3 + row) in the order plans 0, diary 0, plans 1, ...
    const int order[6] = {0, 3, 1, 4, 2, 5};
    for (int i = 0; i < 6; ++i) {
        // Splits an index back into its pane and row: 4 is kind 1, row 1, the middle diary edit.
        int kind = order[i] / 3, row = order[i] % 3;
        EXPECT_EQ(NextPageInCycle(kind, row, false), order[(i + 1) % 6]) << i;
        // Adding 5 modulo 6 steps back one place without going negative: from i = 0 it gives 5,
        // the last entry of the order.
        EXPECT_EQ(NextPageInCycle(kind, row, true), order[(i + 5) % 6]) << i;
    }
    EXPECT_EQ(NextPageInCycle(1, 2, false), 0);  // diary row 2 -> plans row 0
    EXPECT_EQ(NextPageInCycle(0, 0, true), 5);   // plans row 0 -> diary row 2
}

// ---- Wheel -------------------------------------------------------------------------------

struct WheelCase {
    // Also becomes part of the generated test's name, so it must be unique and hold only letters
    // and digits.
    const char* name;
    std::vector<int> rotations;
    // Held for the whole sequence; it picks months instead of days for every message of the case.
    bool shift;
    // A 0 stands for a message that only collects and moves nothing.
    std::vector<int> commands;  // one per message
    int deltaAfter;
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// WheelCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelTest : public ::testing::TestWithParam<WheelCase> {};

// Feeds the rotations to one accumulator, so each message builds on what the earlier ones left.
// With 100, 100, 100 the sum is 100, then 200, which moves once and drops the remaining 80, then
// 100 again, which is what Delta reports.
TEST_P(WheelTest, CollectsAndMovesOncePerMessage) {
    const WheelCase& c = GetParam();
    WheelAccumulator w;
    std::vector<int> got;
    for (int r : c.rotations) got.push_back(w.Add(r, c.shift));
    EXPECT_EQ(got, c.commands);
    EXPECT_EQ(w.Delta(), c.deltaAfter);
}

// The threshold is 120 in either direction: three turns of 40 reach it exactly, while 119 alone
// does not. A positive sum moves to the past, a negative one to the future, and 240 in one message
// is still a single move.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelTest,
    ::testing::Values(WheelCase{"ThreeSmallNotchesAway", {40, 40, 40}, false, {0, 0, ID_MOVE_PREV_DAY}, 0},
                      WheelCase{"OneBigNotchIsOneMove", {240}, false, {ID_MOVE_PREV_DAY}, 0},
                      WheelCase{"TowardsTheUser", {-120}, false, {ID_MOVE_NEXT_DAY}, 0},
                      WheelCase{"ShiftMovesMonths", {120, -120}, true, {ID_SHIFT_PREV_MONTH, ID_SHIFT_NEXT_MONTH}, 0},
                      WheelCase{"OppositeTurnsCancel", {60, -60, 60}, false, {0, 0, 0}, 60},
                      WheelCase{"RestAfterTheMoveIsDropped", {100, 100, 100}, false, {0, ID_MOVE_PREV_DAY, 0}, 100},
                      WheelCase{"OverTurnBackwards", {100, -250}, false, {0, ID_MOVE_NEXT_DAY}, 0},
                      // Rotation and sum are 16 bits wide: 40000 is taken as -25536, and 119 + 32767 wraps
                      // to -32650; both are moves towards the future.
                      WheelCase{"RotationIsSixteenBits", {40000}, false, {ID_MOVE_NEXT_DAY}, 0},
                      WheelCase{"SumWraps", {119, 32767}, false, {0, ID_MOVE_NEXT_DAY}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the reset the two turns would add up to 160 and the second call would return a move.
TEST(Wheel, ResetDropsTheCollectedRotation) {
    WheelAccumulator w;
    EXPECT_EQ(w.Add(80, false), 0);
    w.Reset();
    EXPECT_EQ(w.Add(80, false), 0);
    EXPECT_EQ(w.Delta(), 80);
}

// ---- Edit commands -----------------------------------------------------------------------

TEST(EditCommands, EnabledByTheFocusWindow) {
    // The rows switch on one EditFocus flag at a time: the second flag gives copy and cut, the
    // third undo, the fourth paste. The first flag overrules the others, as the last row shows.
    struct Case {
        EditFocus f;
        bool copy, cut, paste, undo;
    } cases[] = {
        {{false, false, false, false}, false, false, false, false},
        {{false, true, false, false}, true, true, false, false},
        {{false, false, true, false}, false, false, false, true},
        {{false, false, false, true}, false, false, true, false},
        {{true, true, true, true}, false, false, false, false},  // the date field
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsEditCommandEnabled(ID_EDIT_COPY, c.f), c.copy);
        EXPECT_EQ(IsEditCommandEnabled(ID_EDIT_CUT, c.f), c.cut);
        EXPECT_EQ(IsEditCommandEnabled(ID_EDIT_PASTE, c.f), c.paste);
        EXPECT_EQ(IsEditCommandEnabled(ID_EDIT_UNDO, c.f), c.undo);
    }
    // The date field turns off the edit commands only; a move command stays enabled.
    EditFocus dateField{true, false, false, false};
    EXPECT_TRUE(IsEditCommandEnabled(ID_MOVE_NEXT_DAY, dateField));
}

// ---- Placement ---------------------------------------------------------------------------

TEST(Placement, MissingSettingsGiveTheDefaults) {
    TestDir dir;
    Placement p = Placement::Read(dir / "none.ini", "Videvuva");
    // The six numbers are x, y, cx, cy, w0 and w1, the order in which they are also written to the
    // file.
    EXPECT_EQ(p, (Placement{0, 0, 700, 479, 130, 240}));
}

TEST(Placement, RoundTripAndKeyOrder) {
    TestDir dir;
    const std::string path = dir / "Videvuva.ini";
    // All six values differ from the defaults, so a key lost on the way would show up as a
    // default. The negative x checks that the sign survives.
    Placement p{-20, 35, 812, 600, 150, 300};
    ASSERT_TRUE(p.Write(path, "Videvuva", false).ok());
    EXPECT_EQ(Placement::Read(path, "Videvuva"), p);
    // Settings are looked up by section, so another section name in the same file finds nothing
    // and gets the defaults.
    EXPECT_EQ(Placement::Read(path, "Other"), Placement());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, &text).ok());
    EXPECT_EQ(text, "[Videvuva]\nx=-20\ny=35\ncx=812\ncy=600\nw0=150\nw1=300\n");
}

TEST(Placement, ResetWritesTheDefaultsWhateverTheWindow) {
    TestDir dir;
    const std::string path = dir / "Videvuva.ini";
    Placement off{5000, 4000, 100, 90, 10, 20};
    // Stores the odd values first, so that the reset below has something to overwrite. With true
    // as the third argument the object's own numbers are ignored.
    ASSERT_TRUE(off.Write(path, "Videvuva", false).ok());
    ASSERT_TRUE(off.Write(path, "Videvuva", true).ok());
    EXPECT_EQ(Placement::Read(path, "Videvuva"), Placement());
}

// A face taller than the one the window is laid out for: only the default height grows, by
// what the calendar lacks; a stored height, however small, stays the user's.
TEST(Placement, DefaultsFollowTheCalendarsShortfall) {
    // The shortfall is added to the default height: 479 + 123 = 602. A negative shortfall counts
    // as none, and a sum beyond the range of int stops at INT_MAX instead of wrapping.
    EXPECT_EQ(Placement::DefaultsFor(0), Placement());
    EXPECT_EQ(Placement::DefaultsFor(-5), Placement());
    EXPECT_EQ(Placement::DefaultsFor(123), (Placement{0, 0, 700, 602, 130, 240}));
    EXPECT_EQ(Placement::DefaultsFor(INT_MAX).cy, INT_MAX);

    TestDir dir;
    const std::string path = dir / "Videvuva.ini";
    const Placement taller = Placement::DefaultsFor(123);
    EXPECT_EQ(Placement::Read(path, "Videvuva", taller), taller);
    // With only x in the file, every other value falls back on its own to the defaults passed in,
    // so the height is 602 while x is 40.
    ASSERT_TRUE(WritePrivateProfileStrings(path, "Videvuva", {{"x", "40"}}).ok());
    EXPECT_EQ(Placement::Read(path, "Videvuva", taller), (Placement{40, 0, 700, 602, 130, 240}));
    ASSERT_TRUE((Placement{40, 30, 800, 300, 150, 260}).Write(path, "Videvuva", false, taller).ok());
    EXPECT_EQ(Placement::Read(path, "Videvuva", taller), (Placement{40, 30, 800, 300, 150, 260}));
    // A stored height of 0 is unusable and is replaced from the given defaults, hence 602 and not
    // 479.
    EXPECT_EQ((Placement{40, 30, 800, 0, 150, 260}).OnScreens({}, taller).cy, 602);
    // The Shift reset writes the defaults the window opened with.
    ASSERT_TRUE((Placement{40, 30, 800, 300, 150, 260}).Write(path, "Videvuva", true, taller).ok());
    // Read without the taller defaults on purpose: a height of 602 can then only come from the
    // file.
    EXPECT_EQ(Placement::Read(path, "Videvuva"), taller);
}

TEST(Placement, AWriteFailureIsReported) {
    TestDir dir;
    // A plain file stands where the path needs a folder, so the settings file cannot be created
    // there.
    ASSERT_TRUE(ReplaceFileAtomically(dir / "file", "not a folder").ok());
    IoStatus s = Placement().Write(dir / "file/Videvuva.ini", "Videvuva", false);
    EXPECT_FALSE(s.ok());
}

// A settings file may hold any numbers: the window is always shown, on a screen.
TEST(Placement, TheWindowIsShownWithAUsableSizeOnAScreen) {
    const std::vector<ScreenArea> one{{0, 0, 1280, 1024}};
    const std::vector<ScreenArea> two{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        const char* name;
        Placement stored;
        const std::vector<ScreenArea>* screens;
        Placement shown;
    };
    // A window that shows enough is left alone; otherwise it is pushed back just far enough. Off
    // the screen, x becomes 1280 - 700 = 580 and y 1024 - 479 = 545. At x = 1250 only 30 pixels
    // show, so x moves to 580 while y stays. Sizes of 0 or less become the defaults, and a window
    // too large shrinks to the screen. The last two numbers, 1 and 2, must pass through untouched.
    const Case cases[] = {
        {"kept as it is", {10, 20, 812, 600, 1, 2}, &one, {10, 20, 812, 600, 1, 2}},
        {"small sizes kept", {10, 20, 60, 40, 1, 2}, &one, {10, 20, 60, 40, 1, 2}},
        {"partly off the right, the top edge held", {1200, 900, 700, 479, 1, 2}, &one, {1200, 900, 700, 479, 1, 2}},
        {"a height of 0", {10, 20, 812, 0, 1, 2}, &one, {10, 20, 812, 479, 1, 2}},
        {"a width of 0", {10, 20, 0, 600, 1, 2}, &one, {10, 20, 700, 600, 1, 2}},
        {"a negative height", {10, 20, 812, -5, 1, 2}, &one, {10, 20, 812, 479, 1, 2}},
        {"off the screen", {5000, 5000, 700, 479, 1, 2}, &one, {580, 545, 700, 479, 1, 2}},
        {"above the screen", {100, -300, 700, 479, 1, 2}, &one, {100, 0, 700, 479, 1, 2}},
        {"only a sliver on the screen", {1250, 100, 700, 479, 1, 2}, &one, {580, 100, 700, 479, 1, 2}},
        {"larger than the screen and off it", {-9000, 0, 3000, 2000, 1, 2}, &one, {0, 0, 1280, 1024, 1, 2}},
        {"on the second screen", {2000, 500, 700, 479, 1, 2}, &two, {2000, 500, 700, 479, 1, 2}},
        {"below the second screen", {2000, 1500, 700, 479, 1, 2}, &two, {2000, 601, 700, 479, 1, 2}},
        {"the limits of int", {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 1, 2}, &one, {0, 0, 1280, 479, 1, 2}},
        {"no screen known: only the size", {5000, 5000, 0, 0, 1, 2}, nullptr, {5000, 5000, 700, 479, 1, 2}},
    };
    const std::vector<ScreenArea> none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty screen list gives nothing to judge a position by, so 5000, 5000 is kept and
        // only the size is repaired.
        EXPECT_EQ(c.stored.OnScreens(c.screens ? *c.screens : none), c.shown);
    }
}

// The help opens whole on the main window's screen: a 760 x 560 help over a main window low on a
// 1024-pixel screen is moved up, not left partly below it.
TEST(Placement, TheHelpIsWholeOnTheMainWindowsScreen) {
    const std::vector<ScreenArea> two{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        const char* name;
        ScreenArea owner;
        ScreenArea shown;
    };
    const ScreenArea help{0, 0, 760, 560};
    // The help is centred on the owner, then pushed inside the screen. For the second row y would
    // be 600 + (400 - 560) / 2 = 520, but 1024 - 560 = 464 is the lowest that fits; x would be -30
    // and becomes 0.
    const Case cases[] = {
        {"centred over the main window", {100, 100, 960, 760}, {200, 200, 760, 560}},
        {"low on the screen", {0, 600, 700, 400}, {0, 464, 760, 560}},
        {"at the right edge of the first screen", {900, 0, 370, 300}, {520, 0, 760, 560}},
        {"on the second screen", {2800, 900, 400, 300}, {2440, 520, 760, 560}},
        {"mostly off every screen", {-2000, 100, 700, 479}, {0, 60, 760, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenArea r = PlaceWholeOnOwnersScreen(help, c.owner, two);
        // Compared as vectors so that a mismatch prints all four numbers.
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.cx, r.cy}), std::vector<int>({c.shown.x, c.shown.y, c.shown.cx, c.shown.cy}));
    }
    // A help larger than the screen cannot be whole at its own size, so it is cut to 1280 x 1024
    // at the screen's corner.
    const ScreenArea big = PlaceWholeOnOwnersScreen({0, 0, 1600, 1200}, {10, 10, 300, 200}, two);
    EXPECT_EQ(std::vector<int>({big.x, big.y, big.cx, big.cy}), std::vector<int>({0, 0, 1280, 1024}));
}

TEST(Placement, PathIsInTheSettingsFolder) {
    TestDir dir;
    dir.SetEnv("XDG_CONFIG_HOME", dir.Path());
    EXPECT_EQ(PlacementPath(), dir / "Videvuva.ini");
}

// ---- Termination signals -----------------------------------------------------------------

TEST(TerminationSignals, SignalsArriveOnThePipeAndHandlersAreRestored) {
    struct sigaction before {};
    // A null new action only queries, so the handler in force before the install is recorded
    // unchanged.
    sigaction(SIGHUP, nullptr, &before);
    {
        // Lives in an inner block because its destructor must have put the handlers back before
        // they are read again below.
        TerminationSignals signals;
        ASSERT_TRUE(signals.Install());
        // With nothing pending the call returns 0 at once instead of waiting.
        EXPECT_EQ(signals.TakeSignal(), 0);
        // If the install had not taken effect, the default action of this signal would end the
        // test process; hence the ASSERT above. The signals must come out in the order raised.
        raise(SIGTERM);
        raise(SIGHUP);
        raise(SIGINT);
        EXPECT_EQ(signals.TakeSignal(), SIGTERM);
        EXPECT_EQ(signals.TakeSignal(), SIGHUP);
        EXPECT_EQ(signals.TakeSignal(), SIGINT);
        EXPECT_EQ(signals.TakeSignal(), 0);
    }
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// ---- Fixed today -------------------------------------------------------------------------

TEST(TodayOverride, ParsesOnlyWholeValidDates) {
    // The text must be exactly four, two and two digits and name a real day. 2000 is a leap year
    // and 2001 is not; 1752-09-05 falls among the days skipped when Britain changed to the
    // Gregorian calendar.
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {"2001-03-15", true, 2001, 3, 15}, {"0001-01-01", true, 1, 1, 1},  {"9999-12-31", true, 9999, 12, 31},
        {"2000-02-29", true, 2000, 2, 29}, {"2001-02-29", false, 0, 0, 0}, {"1752-09-05", false, 0, 0, 0},
        {"0000-01-01", false, 0, 0, 0},    {"2001-13-01", false, 0, 0, 0}, {"2001-3-15", false, 0, 0, 0},
        {"2001-03-15x", false, 0, 0, 0},   {"", false, 0, 0, 0},           {nullptr, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int y = 0, m = 0, d = 0;
        // Null is one of the inputs, and streaming a null char pointer is undefined, so the
        // message replaces it.
        EXPECT_EQ(ParseTodayOverride(c.text, &y, &m, &d), c.ok) << (c.text ? c.text : "null");
        if (c.ok) {
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(m, c.m);
            EXPECT_EQ(d, c.d);
        }
    }
}

TEST(TodayOverride, BecomesTheTodayOfTheCalendar) {
    ASSERT_TRUE(InstallTodayOverride("2001-03-15"));
    CalDate today;
    today.SetToday(nullptr);
    EXPECT_EQ(today.year, 2001);
    EXPECT_EQ(today.month, 3);
    EXPECT_EQ(today.DayNumber(), 15);
    EXPECT_FALSE(InstallTodayOverride("tomorrow"));
    // The source of today is shared by the whole process; left in place, the fixed date would leak
    // into tests that run later.
    SetTodaySource(nullptr);
}
