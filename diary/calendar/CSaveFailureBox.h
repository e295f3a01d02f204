#pragma once

#include "diary/calendar/SaveRule.h"

class QWidget;

// Asks, in one "Videvuva" message box owned by the window of `owner`, what to do about a
// page or a month's holidays that could not be written: Retry, Discard, and Cancel where the
// caller can stay.
class CSaveFailureBox : public SaveAsker {
public:
    explicit CSaveFailureBox(QWidget* owner) : m_pOwner(owner) {}

    SaveChoice AskAfterFailedSave(const FailedWrite& write) override;

private:
    QWidget* m_pOwner;
};
