/*
 * Answers from the focus facts alone whether an edit command can run now; other ids pass.
 */
#include "diary/shell/EditCommandState.h"

#include "res/diary/Resource.h"

bool IsEditCommand(int id) {
    return id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_UNDO;
}

bool IsEditCommandEnabled(int id, const EditFocus& f) {
    if (!IsEditCommand(id)) return true;
    // Comes before the switch, so a selection or clipboard text enables nothing here.
    if (f.isDateField) return false;
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT: return f.hasSelection;
    case ID_EDIT_PASTE: return f.clipboardHasText;
    case ID_EDIT_UNDO: return f.canUndo;
    default: return true;
    }
}
