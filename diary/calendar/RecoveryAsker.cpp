#include "diary/calendar/RecoveryAsker.h"

#include "common/platform/RecoveryStore.h"

SaveChoice RecoveryAsker::AskAfterFailedSave(const FailedWrite& write) {
    if (IsEnding() && WriteRecovery(m_strFolder, write.path, write.bytes).ok()) {
        ++m_nRecovered;
        return SaveChoice::Discard;
    }
    m_bAsking = true;
    const SaveChoice choice = m_user.AskAfterFailedSave(write);
    m_bAsking = false;
    if (m_afterAnswer) m_afterAnswer();
    return choice;
}
