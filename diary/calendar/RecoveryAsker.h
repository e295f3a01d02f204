#pragma once

#include "diary/calendar/SaveRule.h"

#include <functional>
#include <string>

// Puts a failed write to the user; once the program has to end (a signal, the session ending)
// it keeps the unwritten text as a recovery copy instead (RecoveryStore) and drops it from the
// window without a question, so that the end is not held up and nothing is lost. Only a copy
// that cannot be kept either is still put to the user.
class RecoveryAsker : public SaveAsker {
public:
    explicit RecoveryAsker(SaveAsker& user) : m_user(user) {}

    // From now on failed writes of data folder `folder` go to recovery copies.
    void EndWithoutAsking(std::string folder) { m_strFolder = std::move(folder); }
    bool IsEnding() const { return !m_strFolder.empty(); }
    // Whether the user is being asked right now (a box is open).
    bool IsAsking() const { return m_bAsking; }
    // Called each time the user has answered; an end asked for while the box was open goes
    // ahead from there.
    void SetAfterAnswer(std::function<void()> afterAnswer) { m_afterAnswer = std::move(afterAnswer); }
    int RecoveredCount() const { return m_nRecovered; }

    SaveChoice AskAfterFailedSave(const FailedWrite& write) override;

private:
    SaveAsker& m_user;
    std::string m_strFolder;
    std::function<void()> m_afterAnswer;
    bool m_bAsking = false;
    int m_nRecovered = 0;
};
