#pragma once

#include "diary/calendar/CalDate.h"

// Where each command of menu, accelerators and toolbar goes: the routing of the command table,
// apart from the window that carries it out.
class CommandRouter {
public:
    // What the commands are done on; the main frame.
    class Target {
    public:
        virtual ~Target() = default;
        virtual void ToggleThreeYearMode() = 0;
        virtual void Move(bool bBackward, MoveKind kind) = 0;
        virtual void GoToday() = 0;
        virtual void CycleFocus(bool backward) = 0;
        virtual void ToggleHoliday() = 0;
        virtual void OnHelpFinder() = 0;
        virtual void OnJumpToDate() = 0;
        virtual void FocusDateField() = 0;
        virtual bool RunSearch(bool bForward, bool bRestart, bool bJumpOnly) = 0;
        virtual void FocusSearchText() = 0;
        // Copy, cut, paste or undo (their command identifiers) on the focus window.
        virtual void OnEditCommand(int id) = 0;
        virtual void OnImport() = 0;
        virtual void OnExport() = 0;
        virtual void OnPrint() = 0;
        virtual void OnExportPdf() = 0;
        virtual void OnExit() = 0;
        virtual void OnAbout() = 0;
    };

    // Carries out command `id` on `target`; `shift` is the Shift state that came with it. An
    // identifier that is no command does nothing.
    static void Route(int id, bool shift, Target& target);
};
