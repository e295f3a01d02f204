#include "diary/shell/CDateEdit.h"

#include <QKeyEvent>

namespace {

// Copy, cut, paste and undo, by any of their keys.
bool IsEditKey(QKeyEvent* e) {
    return e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste) ||
           e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
           e->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Insert) ||
           e->keyCombination() == QKeyCombination(Qt::SHIFT, Qt::Key_Insert) ||
           e->keyCombination() == QKeyCombination(Qt::SHIFT, Qt::Key_Delete) ||
           e->keyCombination() == QKeyCombination(Qt::ALT, Qt::Key_Backspace);
}

}  // namespace

CDateEdit::CDateEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("dateEdit"));
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CDateEdit::SetDate(int year, int month, int day) {
    setText(QString::asprintf("%04d", year) + QStringLiteral("年") + QString::asprintf("%02d", month) +
            QStringLiteral("月") + QString::asprintf("%02d", day) + QStringLiteral("日"));
    deselect();
    setCursorPosition(0);
}

bool CDateEdit::event(QEvent* e) {
    // Keep the edit keys here, so that neither the line edit nor a shortcut acts on them.
    if (e->type() == QEvent::ShortcutOverride && IsEditKey(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void CDateEdit::keyPressEvent(QKeyEvent* e) {
    if (IsEditKey(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
