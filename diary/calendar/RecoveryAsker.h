#pragma once

#include "diary/calendar/SaveRule.h"

#include <functional>
#include <string>

// Puts a failed write to the user, but keeps the unwritten text as a recovery copy
// (RecoveryStore) first, so that nothing is lost while the box waits: an end that comes then
// (a signal, the session ending) ends the program at once. Once the program has to end it asks
// no more: the copy is kept and the text dropped from the window, so that the end is not held
// up. Only where no copy can be kept is the user still asked, and the end waits for the answer.
class RecoveryAsker : public SaveAsker {
public:
    explicit RecoveryAsker(SaveAsker& user) : m_user(user) {}

    // Copies are kept for data folder `folder` (none while it is empty).
    void SetDataFolder(std::string folder) { m_strFolder = std::move(folder); }
    // From now on (or, with false, no longer) failed writes go to recovery copies unasked.
    void EndWithoutAsking(bool bEnding = true) { m_bEnding = bEnding; }
    bool IsEnding() const { return m_bEnding; }
    // Whether the user is being asked right now (a box is open), and whether the text asked
    // about is kept as a copy meanwhile.
    bool IsAsking() const { return m_bAsking; }
    bool IsAskingWithCopy() const { return m_bAsking && m_bKept; }
    // Called each time the user has answered; an end asked for while the box was open goes
    // ahead from there.
    void SetAfterAnswer(std::function<void()> afterAnswer) { m_afterAnswer = std::move(afterAnswer); }
    int RecoveredCount() const { return m_nRecovered; }

    SaveChoice AskAfterFailedSave(const FailedWrite& write) override;
    // The text is in its file: its copy goes.
    void WrittenAfterAsking(const FailedWrite& write) override;

private:
    SaveAsker& m_user;
    std::string m_strFolder;
    std::function<void()> m_afterAnswer;
    bool m_bEnding = false;
    bool m_bAsking = false;
    bool m_bKept = false;
    int m_nRecovered = 0;
};
