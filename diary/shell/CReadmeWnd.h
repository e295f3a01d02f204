#pragma once

#include <QPlainTextEdit>

// The readme shown in a read-only text window of the program (the desktop menu's Readme item,
// "--readme"), in the diary's fixed-pitch face so that its columns line up. Esc closes it.
class CReadmeWnd : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CReadmeWnd(QWidget* parent = nullptr);

    // Shows `text` under the window title `title` (the file's name).
    void ShowText(const QString& title, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
