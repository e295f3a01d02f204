#include "diary/search/CSearchCombo.h"

#include "common/platform/Cp932.h"
#include "diary/pages/RefusedCharacterNote.h"
#include "diary/search/SearchRequest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

QPointer<QWidget> g_pEnterWnd;

namespace {

std::u16string_view Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Keeps of every change of the line edit what the box can hold: the characters of the code
// page, 40 bytes of them (the rest of what came in is cut), with a note for a refused character.
class SearchTextValidator : public QValidator {
public:
    explicit SearchTextValidator(CSearchCombo* combo) : QValidator(combo), m_combo(combo) {}

    State validate(QString& input, int& pos) const override {
        // What input methods type in another form than the code page holds (WAVE DASH for
        // FULLWIDTH TILDE, ...) is taken in the code page's form; the length stays the same.
        for (QChar& c : input) {
            c = QChar(Cp932InputForm(c.unicode()));
        }
        std::size_t cursor = static_cast<std::size_t>(std::max(0, pos));
        std::u16string refused;
        const std::u16string kept = FitSearchText(Units(input), &cursor, &refused);
        if (!refused.empty()) {
            const QString character = QString::fromStdU16String(refused);
            emit m_combo->statusMessage(QString::fromStdString(RefusedCharacterNote(character.toStdString())));
        }
        if (kept.size() != static_cast<std::size_t>(input.size())) {
            input = QString::fromStdU16String(kept);
            pos = static_cast<int>(cursor);
        }
        return Acceptable;
    }

private:
    CSearchCombo* m_combo;
};

}  // namespace

CSearchCombo::CSearchCombo(QWidget* parent) : QComboBox(parent) {
    Init();
}

CSearchCombo::CSearchCombo(const QFont& font, QWidget* parent) : QComboBox(parent) {
    setFont(font);
    Init();
}

void CSearchCombo::Init() {
    setObjectName(QStringLiteral("searchCombo"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The list is the history: most recent on top, never sorted, never completed from.
    setCompleter(nullptr);
    lineEdit()->setObjectName(QStringLiteral("searchEdit"));
    lineEdit()->setValidator(new SearchTextValidator(this));
    view()->installEventFilter(this);
}

bool CSearchCombo::eventFilter(QObject* watched, QEvent* event) {
    // Esc in the open list closes the list and does nothing else: the window's Esc (back to
    // today) would otherwise take the key first.
    if (watched == view() && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

int CSearchCombo::Search(SearchRequest* req) {
    if (!req->bJumpOnly && !AddToHistory(req)) return 0;
    return m_index.Search(req);
}

int CSearchCombo::AddToHistory(SearchRequest* req) {
    const QString typed = currentText();
    req->strText = TextBytes();
    const int removed = m_history.AddToHistory(req->strText);
    if (removed == -2) return 0;
    // The same text again (F6 after F6): the list stays as it is, and the box is not redrawn.
    if (removed == 0 && itemText(0) == typed && currentText() == typed) return 1;
    if (removed >= 0) removeItem(removed);
    insertItem(0, typed);
    // Taking an old item out may have put another's text into the field.
    if (currentText() != typed) setEditText(typed);
    return 1;
}

void CSearchCombo::PreTranslateMessage(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == this || isAncestorOf(widget)) g_pEnterWnd = QApplication::focusWidget();
}

std::string CSearchCombo::TextBytes() const {
    std::string bytes;
    EncodeCp932(Units(currentText()), &bytes);
    return bytes;
}
