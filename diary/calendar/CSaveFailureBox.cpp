/*
 * Shows the message box for a failed write and turns the button pressed into a SaveChoice. What
 * failed decides the box's name and its discard question, and whether the caller can stay decides
 * the buttons. With a Cancel button Escape means Cancel; without one, an event filter catches
 * Escape and asks before it presses Discard.
 */
#include "diary/calendar/CSaveFailureBox.h"

#include "common/platform/qt/DiaryMessageBox.h"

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
        // The cast holds because the filter is installed only on the message box below.
        auto* box = static_cast<QMessageBox*>(watched);
        const auto confirm = MakeDiaryBox(QMessageBox::Question, QStringLiteral("confirmDiscardBox"), m_strQuestion,
                                          {QMessageBox::No, QMessageBox::Yes}, box);
        // Clicking the button ends the outer exec() with Discard, as if the user had pressed it.
        // After No the box stays open.
        if (confirm->exec() == QMessageBox::Yes) box->button(QMessageBox::Discard)->click();
        // Escape is consumed whatever the answer, so the box does not act on it as well.
        return true;
    }

private:
    QString m_strQuestion;
};

}  // namespace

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
    // installEventFilter takes no ownership; this local lasts until the function returns, after
    // exec() has ended.
    EscapeConfirmsDiscard escape(
        write.what == FailedWrite::What::Holidays
            ? QStringLiteral("%1年%2月の休日の変更を破棄しますか？").arg(write.day.year).arg(write.day.month)
            : QStringLiteral("%1年%2月%3日の%4の変更を破棄しますか？")
                  .arg(write.day.year)
                  .arg(write.day.month)
                  .arg(write.day.DayNumber())
                  .arg(QString::fromStdString(write.label)));
    if (write.bCanStay)
        box->setEscapeButton(QMessageBox::Cancel);
    else
        box->installEventFilter(&escape);
    switch (box->exec()) {
    case QMessageBox::Retry: return SaveChoice::Retry;
    case QMessageBox::Discard: return SaveChoice::Discard;
    // A box without Cancel that ends in some other way counts as Retry, so a change is dropped
    // only through Discard.
    default: return write.bCanStay ? SaveChoice::Cancel : SaveChoice::Retry;
    }
}
