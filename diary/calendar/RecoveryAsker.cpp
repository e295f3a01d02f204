#include "diary/calendar/RecoveryAsker.h"

#include "common/platform/RecoveryStore.h"

SaveChoice RecoveryAsker::AskAfterFailedSave(const FailedWrite& write) {
    const bool kept = !m_strFolder.empty() && WriteRecovery(m_strFolder, write.path, write.bytes, write.base).ok();
    if (IsEnding() && kept) {
        ++m_nRecovered;
        return SaveChoice::Discard;
    }
    m_bAsking = true;
    m_bKept = kept;
    SaveChoice choice = m_user.AskAfterFailedSave(write);
    m_bAsking = false;
    m_bKept = false;
    if (IsEnding() && kept) {
        // The end came while the box was open (and closed it): the copy holds the text.
        ++m_nRecovered;
        choice = SaveChoice::Discard;
    } else if (kept && choice == SaveChoice::Discard) {
        // The user dropped the change: so goes its copy.
        (void)RemoveRecovery(m_strFolder, write.path);
    }
    if (m_afterAnswer) m_afterAnswer();
    return choice;
}

void RecoveryAsker::WrittenAfterAsking(const FailedWrite& write) {
    if (!m_strFolder.empty()) (void)RemoveRecovery(m_strFolder, write.path);
}
