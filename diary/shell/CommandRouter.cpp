/*
 * Turns a command identifier into a single call on the target and keeps no state of its own. What
 * tells related commands apart is fixed here as literal arguments, so one target method serves
 * several identifiers. The Shift state matters to just two cases, the focus cycle and the combined
 * holiday/help command.
 */
#include "diary/shell/CommandRouter.h"

#include "res/diary/Resource.h"

void CommandRouter::Route(int id, bool shift, Target& target) {
    switch (id) {
    case ID_VIEW_THREEYEAR: target.ToggleThreeYearMode(); break;
    // The first argument means backward, so true goes to the earlier date.
    case ID_SHIFT_PREV_YEAR: target.Move(true, MoveYear); break;
    case ID_SHIFT_PREV_MONTH: target.Move(true, MoveMonth); break;
    case ID_SHIFT_NEXT_MONTH: target.Move(false, MoveMonth); break;
    case ID_SHIFT_NEXT_YEAR: target.Move(false, MoveYear); break;
    case ID_MOVE_TODAY: target.GoToday(); break;
    case ID_MOVE_PREV_WEEK: target.Move(true, MoveWeek); break;
    case ID_MOVE_PREV_DAY: target.Move(true, MoveDay); break;
    case ID_MOVE_NEXT_DAY: target.Move(false, MoveDay); break;
    case ID_MOVE_NEXT_WEEK: target.Move(false, MoveWeek); break;
    // Shift held becomes the backward argument, reversing the cycle.
    case ID_FOCUS_CYCLE: target.CycleFocus(shift); break;
    case ID_SET_HOLIDAY: target.ToggleHoliday(); break;
    case ID_HOLIDAY_OR_HELP:
        if (shift)
            target.ToggleHoliday();
        else
            target.OnHelpFinder();
        break;
    case ID_HELP_FINDER: target.OnHelpFinder(); break;
    case ID_JUMP_DATE: target.OnJumpToDate(); break;
    case ID_DATE_FIELD: target.FocusDateField(); break;
    // Here the first flag means forward, the opposite sense to Move; "last" is therefore a
    // backward search with restart set. The bool result is dropped.
    case ID_SEARCH_FIRST: target.RunSearch(true, true, false); break;
    case ID_SEARCH_FORWARD: target.RunSearch(true, false, false); break;
    case ID_SEARCH_BACKWARD: target.RunSearch(false, false, false); break;
    case ID_SEARCH_LAST: target.RunSearch(false, true, false); break;
    case ID_JUMP_FIRST: target.RunSearch(true, true, true); break;
    case ID_JUMP_LAST: target.RunSearch(false, true, true); break;
    case ID_SEARCH_TEXT: target.FocusSearchText(); break;
    // These four share one call, so the identifier goes along for the target to tell them apart.
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO: target.OnEditCommand(id); break;
    case ID_FILE_IMPORT: target.OnImport(); break;
    case ID_FILE_EXPORT: target.OnExport(); break;
    case ID_FILE_PRINT: target.OnPrint(); break;
    case ID_FILE_PDF: target.OnExportPdf(); break;
    case ID_APP_EXIT: target.OnExit(); break;
    case ID_APP_ABOUT: target.OnAbout(); break;
    default: break;
    }
}
