#include "diary/calendar/CSaveFailureBox.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

namespace {

// Escape on a box without Cancel: the change is discarded once the user confirms it.
class EscapeConfirmsDiscard : public QObject {
public:
    explicit EscapeConfirmsDiscard(QString question) : m_strQuestion(std::move(question)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        auto* box = static_cast<QMessageBox*>(watched);
        QMessageBox confirm(QMessageBox::Question, QStringLiteral("Videvuva"), m_strQuestion,
                            QMessageBox::Yes | QMessageBox::No, box);
        confirm.setObjectName(QStringLiteral("confirmDiscardBox"));
        confirm.setDefaultButton(QMessageBox::No);
        if (confirm.exec() == QMessageBox::Yes) box->button(QMessageBox::Discard)->click();
        return true;
    }

private:
    QString m_strQuestion;
};

}  // namespace

SaveChoice CSaveFailureBox::AskAfterFailedSave(const FailedWrite& write) {
    QMessageBox::StandardButtons buttons = QMessageBox::Retry | QMessageBox::Discard;
    if (write.bCanStay) buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Videvuva"), QString::fromStdString(FailedWriteMessage(write)),
                    buttons, m_pOwner ? m_pOwner->window() : nullptr);
    box.setObjectName(write.what == FailedWrite::What::Holidays ? QStringLiteral("holidaySaveError")
                                                                : QStringLiteral("saveFailedBox"));
    box.setDefaultButton(QMessageBox::Retry);
    EscapeConfirmsDiscard escape(
        write.what == FailedWrite::What::Holidays
            ? QStringLiteral("%1年%2月の休日の変更を破棄しますか？").arg(write.day.year).arg(write.day.month)
            : QStringLiteral("この変更を破棄しますか？"));
    if (write.bCanStay)
        box.setEscapeButton(QMessageBox::Cancel);
    else
        box.installEventFilter(&escape);
    switch (box.exec()) {
    case QMessageBox::Retry: return SaveChoice::Retry;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return write.bCanStay ? SaveChoice::Cancel : SaveChoice::Retry;
    }
}
