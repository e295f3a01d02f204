/*
 * Builds message boxes with Japanese button labels. `MakeDiaryBox` adds the buttons one by one and
 * takes each label from the caller or, when that is empty, from `JapaneseButtonText`.
 */
#include "common/platform/qt/DiaryMessageBox.h"

#include <QPushButton>

QString JapaneseButtonText(QMessageBox::StandardButton id) {
    switch (id) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("キャンセル");
    case QMessageBox::Retry: return QStringLiteral("再試行(&R)");
    case QMessageBox::Discard: return QStringLiteral("破棄(&D)");
    case QMessageBox::Yes: return QStringLiteral("はい(&Y)");
    case QMessageBox::No: return QStringLiteral("いいえ(&N)");
    case QMessageBox::Close: return QStringLiteral("閉じる(&C)");
    default: return QString();
    }
}

std::unique_ptr<QMessageBox> MakeDiaryBox(QMessageBox::Icon icon, const QString& name, const QString& text,
                                          std::initializer_list<DiaryBoxButton> buttons, QWidget* parent) {
    // Starts with NoButton so that the box holds just the buttons added below, in their order.
    auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Videvuva"), text, QMessageBox::NoButton, parent);
    box->setObjectName(name);
    bool first = true;
    for (const DiaryBoxButton& b : buttons) {
        QPushButton* button = box->addButton(b.id);
        const QString label = b.text.isEmpty() ? JapaneseButtonText(b.id) : b.text;
        // With neither a caller's text nor a Japanese one, the button keeps the label Qt gave it.
        if (button && !label.isEmpty()) button->setText(label);
        if (button && first) box->setDefaultButton(button);
        first = false;
    }
    return box;
}
