#pragma once

// What the edit commands (copy, cut, paste, undo) need to know of the window that has the
// keyboard focus. With no focus window, or one that is not a text control, the selection and
// undo facts stay false.
struct EditFocus {
    bool isDateField = false;
    bool hasSelection = false;  // a selection whose start differs from its end
    bool canUndo = false;
    bool clipboardHasText = false;
};

// Whether edit command `id` is enabled for that focus; every other command is always enabled.
bool IsEditCommandEnabled(int id, const EditFocus& focus);
bool IsEditCommand(int id);
