#include "diary/calendar/CSaveFailureBox.h"

#include <QMessageBox>
#include <QWidget>

SaveChoice CSaveFailureBox::AskAfterFailedSave(const FailedWrite& write) {
    QMessageBox::StandardButtons buttons = QMessageBox::Retry | QMessageBox::Discard;
    if (write.bCanStay) buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Videvuva"), QString::fromStdString(FailedWriteMessage(write)),
                    buttons, m_pOwner ? m_pOwner->window() : nullptr);
    box.setObjectName(write.what == FailedWrite::What::Holidays ? QStringLiteral("holidaySaveError")
                                                                : QStringLiteral("saveFailedBox"));
    box.setDefaultButton(QMessageBox::Retry);
    if (write.bCanStay) box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Retry: return SaveChoice::Retry;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return write.bCanStay ? SaveChoice::Cancel : SaveChoice::Retry;
    }
}
