#include "diary/calendar/CSaveFailureBox.h"

#include "common/platform/qt/DiaryMessageBox.h"

#include <QMessageBox>
#include <QWidget>

SaveChoice CSaveFailureBox::AskAfterFailedSave(const FailedWrite& write) {
    const QString name = write.what == FailedWrite::What::Holidays ? QStringLiteral("holidaySaveError")
                                                                   : QStringLiteral("saveFailedBox");
    const QString text = QString::fromStdString(FailedWriteMessage(write));
    QWidget* parent = m_pOwner ? m_pOwner->window() : nullptr;
    const auto box =
        write.bCanStay
            ? MakeDiaryBox(QMessageBox::Warning, name, text,
                           {QMessageBox::Retry, QMessageBox::Discard, QMessageBox::Cancel}, parent)
            : MakeDiaryBox(QMessageBox::Warning, name, text, {QMessageBox::Retry, QMessageBox::Discard}, parent);
    if (write.bCanStay) box->setEscapeButton(QMessageBox::Cancel);
    switch (box->exec()) {
    case QMessageBox::Retry: return SaveChoice::Retry;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return write.bCanStay ? SaveChoice::Cancel : SaveChoice::Retry;
    }
}
