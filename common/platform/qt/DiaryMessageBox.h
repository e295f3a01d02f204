#pragma once

#include <QMessageBox>

#include <initializer_list>
#include <memory>
#include <utility>

// One button of a message box: its standard identity (what exec() answers) and its text.
struct DiaryBoxButton {
    DiaryBoxButton(QMessageBox::StandardButton button, QString label = QString())
        : id(button), text(std::move(label)) {}
    QMessageBox::StandardButton id;
    QString text;  // empty: the usual Japanese text of that button
};

// The usual Japanese text of a standard button (OK, キャンセル, 再試行(&R), ...); empty for
// one without such a text here.
QString JapaneseButtonText(QMessageBox::StandardButton id);

// The program's message box: captioned "Videvuva", named `name` (tests find it by that), with
// the buttons in the order given under their Japanese texts. The first button is the default.
std::unique_ptr<QMessageBox> MakeDiaryBox(QMessageBox::Icon icon, const QString& name, const QString& text,
                                          std::initializer_list<DiaryBoxButton> buttons, QWidget* parent);
