#include "diary/pages/CPageEdit.h"

#include "common/platform/Cp932.h"
#include "diary/pages/CPageScrollBar.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

CPageEdit* g_pPageEdit[6] = {};
CPageEdit* g_pLastPage = nullptr;

namespace {

QString QStringFrom(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// What the user typed, with the characters that input methods type in another form than the
// code page holds (WAVE DASH for FULLWIDTH TILDE, ...) in the code page's form.
QString InputForms(QString text) {
    for (QChar& c : text) {
        c = QChar(Cp932InputForm(c.unicode()));
    }
    return text;
}

}  // namespace

CPageEdit::CPageEdit(QWidget* parent) : QPlainTextEdit(parent) {
    auto* bar = new CPageScrollBar;
    setVerticalScrollBar(bar);
    // The edit's own handling of a page step in the bar (it scrolls by whole lines) was
    // connected to the bar it made itself.
    connect(bar, SIGNAL(actionTriggered(int)), this, SLOT(_q_verticalScrollbarActionTriggered(int)));
    // Lines are laid out as their text comes in; kept, the layouts need not be made again to
    // draw the lines (a new page is drawn at once). Told before the layout is made.
    connect(document(), &QTextDocument::contentsChange, this, &CPageEdit::KeepLayouts);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    document()->setDocumentMargin(0);
    setViewportMargins(1, 0, 1, 0);
    setTabChangesFocus(false);
    // The selection stays visible when the focus is elsewhere (a search hit, for one).
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    }
    // The 1-pixel margins beside the text belong to the page: they take its background.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, pal.color(group, QPalette::Base));
    }
    setPalette(pal);
    setAutoFillBackground(true);
    setObjectName(QStringLiteral("pageEdit"));
}

CPageEdit::~CPageEdit() {
    for (CPageEdit*& p : g_pPageEdit) {
        if (p == this) p = nullptr;
    }
    if (g_pLastPage == this) g_pLastPage = nullptr;
}

void CPageEdit::SetPosition(int nKind, int nRow) {
    m_nKind = nKind;
    m_nRow = nRow;
    g_pPageEdit[nKind * 3 + nRow] = this;
    setObjectName(QStringLiteral("pageEdit%1%2").arg(nKind).arg(nRow));
}

void CPageEdit::GetPosition(int* pKind, int* pRow) const {
    *pKind = m_nKind;
    *pRow = m_nRow;
}

void CPageEdit::ShowText(const std::u16string& text) {
    setPlainText(QStringFrom(text));
    document()->setModified(false);
}

// Most days have no page: an edit that is empty already, with nothing to undo and nothing being
// composed, is left as it is rather than laid out and repainted again.
void CPageEdit::ShowEmpty() {
    const QTextDocument* doc = document();
    const QTextLayout* layout = doc->firstBlock().layout();
    if (doc->isEmpty() && !doc->isModified() && !doc->isUndoAvailable() && !doc->isRedoAvailable() &&
        (layout == nullptr || layout->preeditAreaText().isEmpty())) {
        return;
    }
    ShowText(std::u16string());
}

void CPageEdit::KeepLayouts(int from, int, int charsAdded) {
    const QTextDocument* doc = document();
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= from + charsAdded;
         block = block.next()) {
        block.layout()->setCacheEnabled(true);
    }
}

void CPageEdit::ApplyReadOnly() {
    const bool readOnly = m_page.IsReadOnly();
    if (readOnly != isReadOnly()) {
        setReadOnly(readOnly);
        if (readOnly) {
            setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }
    if (readOnly) {
        emit statusMessage(QString::fromStdString(m_page.ReadOnlyReason()));
    }
}

void CPageEdit::LoadPage(const CalDate& day, const char* strExt) {
    if (m_page.LoadPage(day, strExt)) {
        ShowText(m_page.DisplayText());
    } else {
        ShowEmpty();
    }
    ApplyReadOnly();
}

IoStatus CPageEdit::SavePage(bool bClear) {
    if (IsModified()) {
        const QString text = toPlainText();
        IoStatus status = m_page.SavePage(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                              static_cast<std::size_t>(text.size())));
        if (!status.ok()) {
            return status;
        }
        document()->setModified(false);
    }
    if (bClear) {
        ClearPage();
    }
    return IoStatus::Success();
}

std::string CPageEdit::UnsavedBytes() const {
    const QString text = toPlainText();
    std::string bytes;
    (void)m_page.text().BytesFromEditText(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        &bytes);
    return bytes;
}

void CPageEdit::DiscardChange() {
    ShowText(m_page.DisplayText());
}

void CPageEdit::ClearPage() {
    m_page.Clear();
    ShowEmpty();
    ApplyReadOnly();
}

bool CPageEdit::IsModified() const {
    return document()->isModified();
}

void CPageEdit::SelectBytes(int nStart, int nEnd) {
    const std::u16string text = toPlainText().toStdU16String();
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(m_page.CharFromByte(text, static_cast<std::size_t>(std::max(0, nStart)))));
    cursor.setPosition(static_cast<int>(m_page.CharFromByte(text, static_cast<std::size_t>(std::max(0, nEnd)))),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int CPageEdit::ByteOffsetOf(int position) const {
    const std::u16string text = toPlainText().toStdU16String();
    return static_cast<int>(m_page.ByteFromChar(text, static_cast<std::size_t>(std::max(0, position))));
}

bool CPageEdit::Accepts(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Line breaks arrive as CR from the Enter key and as CR LF in pasted text.
        if (c == u'\r' || c == u'\n' || IsCp932Encodable(c)) {
            continue;
        }
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : c;
        emit statusMessage(QStringLiteral("「%1」(U+%2) はページに保存できない文字のため入力できません")
                               .arg(QString::fromUcs4(&code, 1),
                                    QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, u'0')));
        return false;
    }
    return true;
}

void CPageEdit::NoteReadOnly() {
    if (m_page.IsReadOnly()) {
        emit statusMessage(QString::fromStdString(m_page.ReadOnlyReason()));
    }
}

void CPageEdit::focusInEvent(QFocusEvent* event) {
    g_pLastPage = this;
    QPlainTextEdit::focusInEvent(event);
    NoteReadOnly();
}

void CPageEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() || event->text().isEmpty()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = InputForms(event->text());
    if (!Accepts(typed)) {
        event->accept();
        return;
    }
    if (typed != event->text()) {
        insertPlainText(typed);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CPageEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() || event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString committed = InputForms(event->commitString());
    // A refused commit is dropped; the composition goes on.
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    if (Accepts(committed)) {
        kept.setCommitString(committed, event->replacementStart(), event->replacementLength());
    }
    QPlainTextEdit::inputMethodEvent(&kept);
    event->accept();
}

void CPageEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) {
        return;
    }
    QString pasted = InputForms(source->text());
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!Accepts(pasted)) {
        return;
    }
    insertPlainText(pasted);
}
