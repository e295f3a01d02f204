#pragma once

#include <QLineEdit>

#include <string>

class DateFieldText;

// The toolbar's date field: always a date "%04d年%02d月%02d日", one highlighted digit (the digit
// cursor) that the next digit typed replaces. The rules of every key and click are those of
// DateFieldText; this widget maps events onto them and shows the result. Its state is the line
// edit's text and selection, read back at each event.
//
// The line edit is read-only to Qt: it never edits by itself, draws no text caret (the
// highlighted digit is all the user sees), takes no input method, paste, drop or context
// menu, and keeps the pointer shape of the toolbar around it. Enter is the frame's: it jumps.
// Text that an input method commits all the same (one that was on when the field got the
// focus) is typed under the digit rule, full-width digits as digits; a composition is not shown.
class CDateEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 92;

    explicit CDateEdit(QWidget* parent = nullptr);
    // In `font` from the start, whatever parent it is moved to (a toolbar takes its widgets out
    // of any parent for a moment): its text is laid out and its width fitted once, in that font.
    CDateEdit(const QFont& font, QWidget* parent);

    // Shows "%04d年%02d月%02d日"; no digit is selected afterwards.
    void SetDate(int year, int month, int day);
    // Takes the keyboard focus and selects the bytes [nStart, nEnd); (0, 1) puts the cursor on
    // the first year digit.
    void FocusAndSelect(int nStart, int nEnd);
    // No digit selected; the caret stays where the cursor was.
    void ClearSelection();

    // The text as its 14 bytes of code page 932.
    std::string TextBytes() const;
    // The selection in byte offsets (start = end = the caret when no digit is selected).
    int SelStart() const;
    int SelEnd() const;

    // The input method is off in the field.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The width that shows any date whole in the field's font, and at least kMinWidth.
    int FittingWidth() const;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void Init();
    bool ReadState(DateFieldText* field) const;
    void Show(const DateFieldText& field);
};
