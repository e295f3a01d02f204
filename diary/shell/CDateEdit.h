#pragma once

#include <QLineEdit>

// The toolbar's date field. For now it shows the date it was given and takes no input: the
// digit cursor and the jump come with their own rules. The edit commands do nothing here.
class CDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr);

    // Shows "%04d年%02d月%02d日"; no digit is selected afterwards.
    void SetDate(int year, int month, int day);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
