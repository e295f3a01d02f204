#include "diary/shell/CDateEdit.h"

#include "common/platform/Cp932.h"
#include "diary/shell/DateFieldText.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace {

// The line edit keeps this margin on each side of its text, inside its frame, and needs one
// pixel more than the text's width before it scrolls.
constexpr int kLineEditTextMargin = 2;

// Copy, cut, paste and undo, by any of their keys.
bool IsEditKey(QKeyEvent* e) {
    return e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste) ||
           e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
           e->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Insert) ||
           e->keyCombination() == QKeyCombination(Qt::SHIFT, Qt::Key_Insert) ||
           e->keyCombination() == QKeyCombination(Qt::SHIFT, Qt::Key_Delete) ||
           e->keyCombination() == QKeyCombination(Qt::ALT, Qt::Key_Backspace);
}

DateFieldText::Key KeyOf(int qtKey) {
    using Key = DateFieldText::Key;
    switch (qtKey) {
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Delete: return Key::Delete;
    default: return Key::Other;
    }
}

// The one ASCII character a key types, or 0 (Ctrl and Alt combinations type nothing).
char TypedChar(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QString text = e->text();
    if (text.size() != 1 || text[0].unicode() >= 0x80) return 0;
    return static_cast<char>(text[0].unicode());
}

}  // namespace

CDateEdit::CDateEdit(QWidget* parent) : QLineEdit(parent) {
    Init();
}

CDateEdit::CDateEdit(const QFont& font, QWidget* parent) : QLineEdit(parent) {
    setFont(font);
    Init();
}

void CDateEdit::Init() {
    setObjectName(QStringLiteral("dateEdit"));
    setReadOnly(true);
    // The pointer keeps the shape it has over the toolbar: no text cursor over the field.
    unsetCursor();
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    // The focus comes only from a click that the field takes or from Shift+F9, never from Tab
    // (which would select the whole text) nor from a Shift+click, which the field refuses.
    setFocusPolicy(Qt::NoFocus);
    SetDate(1, 1, 1);
    setFixedWidth(FittingWidth());
}

void CDateEdit::SetDate(int year, int month, int day) {
    DateFieldText field;
    field.SetDate(year, month, day);
    Show(field);
}

void CDateEdit::FocusAndSelect(int nStart, int nEnd) {
    setFocus(Qt::OtherFocusReason);
    DateFieldText field;
    if (!ReadState(&field)) return;
    field.Select(nStart, nEnd);
    Show(field);
}

void CDateEdit::ClearSelection() {
    DateFieldText field;
    if (!ReadState(&field)) return;
    field.ClearSelection();
    Show(field);
}

std::string CDateEdit::TextBytes() const {
    std::string bytes;
    const QString t = text();
    // The field holds only digits, 年, 月 and 日, all of them in code page 932.
    (void)EncodeCp932(std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), t.size()), &bytes);
    return bytes;
}

int CDateEdit::SelStart() const {
    return DateFieldText::ByteFromChar(hasSelectedText() ? selectionStart() : cursorPosition());
}

int CDateEdit::SelEnd() const {
    return DateFieldText::ByteFromChar(hasSelectedText() ? selectionEnd() : cursorPosition());
}

int CDateEdit::FittingWidth() const {
    // Any date in the field's font (eight of its widest digit, so that a proportional font
    // does not make the field change its width as digits are typed), with what the line edit
    // puts around it: its margins inside the frame, the text margins, and the frame as the
    // style draws it at the present size.
    const QFontMetricsF fm(font());
    qreal widestDigit = 0, leftBearing = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        widestDigit = std::max(widestDigit, fm.horizontalAdvance(QChar(d)));
        leftBearing = std::min(leftBearing, fm.leftBearing(QChar(d)));
    }
    const qreal text = 8 * widestDigit + fm.horizontalAdvance(QStringLiteral("年月日")) - leftBearing +
                       std::max<qreal>(0, -fm.rightBearing(QChar(u'日')));
    int needed = static_cast<int>(std::ceil(text)) + 1 + 2 * kLineEditTextMargin;
    const QMargins margins = textMargins();
    needed += margins.left() + margins.right();
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    needed += width() - style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).width();
    return std::max(kMinWidth, needed);
}

bool CDateEdit::ReadState(DateFieldText* field) const {
    return field->SetState(TextBytes(), SelStart(), SelEnd());
}

void CDateEdit::Show(const DateFieldText& field) {
    std::u16string shown;
    if (!DecodeCp932(field.Bytes(), &shown)) return;
    const QString t = QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
    if (t != text()) setText(t);
    const int start = DateFieldText::CharFromByte(field.SelStart());
    const int end = DateFieldText::CharFromByte(field.SelEnd());
    if (end > start) {
        setSelection(start, end - start);  // the caret at the selection's end
    } else {
        deselect();
        setCursorPosition(end);
    }
}

bool CDateEdit::event(QEvent* e) {
    // Keep the edit keys here, so that neither the line edit nor a shortcut acts on them.
    if (e->type() == QEvent::ShortcutOverride && IsEditKey(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    // Tab would move the focus on before the key reached the field: the field refuses it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CDateEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) setFixedWidth(FittingWidth());
}

// The field's OnKeyDown and OnChar, after its PreTranslateMessage: Shift is the state that
// came with the key.
void CDateEdit::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (IsEditKey(e)) return;
    DateFieldText field;
    if (!ReadState(&field)) return;
    const bool shift = e->modifiers().testFlag(Qt::ShiftModifier);
    if (field.KeyPress(KeyOf(e->key()), shift, TypedChar(e))) Show(field);
}

// Never QLineEdit's: read-only or not, it would put the committed text into the field as it is.
void CDateEdit::inputMethodEvent(QInputMethodEvent* e) {
    e->accept();
    const QString committed = e->commitString();
    if (committed.isEmpty()) return;
    DateFieldText field;
    if (!ReadState(&field)) return;
    if (field.TypeText(std::u16string_view(reinterpret_cast<const char16_t*>(committed.utf16()), committed.size())))
        Show(field);
}

QVariant CDateEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

// OnLButtonDown: the click's own Shift state; a refused click does not even take the focus.
void CDateEdit::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    DateFieldText field;
    if (!ReadState(&field)) return;
    const int caret = DateFieldText::ByteFromChar(cursorPositionAt(e->position().toPoint()));
    if (!field.OnLButtonDown(caret, e->modifiers().testFlag(Qt::ShiftModifier))) return;
    setFocus(Qt::MouseFocusReason);
    Show(field);
}

// No drag selection, no double-click selection, no middle-button paste.
void CDateEdit::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void CDateEdit::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void CDateEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}
