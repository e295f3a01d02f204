#include "diary/pages/CPageEdit.h"

#include "common/platform/Cp932.h"
#include "diary/calendar/AccessibleDay.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CPageLayout.h"
#include "diary/pages/DayCaptionText.h"
#include "diary/pages/RefusedCharacterNote.h"
#include "diary/pages/CPageScrollBar.h"
#include "diary/pages/SyncNote.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

CPageEdit* g_pPageEdit[6] = {};
CPageEdit* g_pLastPage = nullptr;

namespace {

// Kept layouts pay for lines drawn again and again (the lines a page shows when it comes in,
// the line being typed); a paragraph longer than this is not kept, for its glyphs would cost
// more memory than shaping its visible lines again costs time.
constexpr int kKeptParagraphLength = 4096;
// A page of up to this many paragraphs keeps a layout for each: Qt measures every paragraph
// again when the widest one gets narrower, and makes a layout for each that has none (a
// stall that grows with the page). A longer page keeps them only for the paragraphs shown.
constexpr int kShortPageParagraphs = 1000;

std::u16string_view ViewOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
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
    auto* doc = new QTextDocument(this);
    auto* layout = new CPageLayout(doc);
    layout->setPaintDevice(viewport());
    doc->setDocumentLayout(layout);
    doc->setDefaultFont(font());
    setDocument(doc);
    auto* bar = new CPageScrollBar;
    setVerticalScrollBar(bar);
    // The edit's own handling of a page step in the bar (it scrolls by whole lines) was
    // connected to the bar it made itself.
    connect(bar, SIGNAL(actionTriggered(int)), this, SLOT(_q_verticalScrollbarActionTriggered(int)));
    // Told before the layout is made, so that a layout kept keeps what that first layout shapes.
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

void CPageEdit::ShowText(const QString& text) {
    setPlainText(text);
    document()->setModified(false);
}

// The page's text decoded straight into the string the edit is given.
QString CPageEdit::PageTextAgain() const {
    QString text(static_cast<qsizetype>(m_page.text().Bytes().size()), Qt::Uninitialized);
    text.resize(static_cast<qsizetype>(m_page.text().WriteEditText(reinterpret_cast<char16_t*>(text.data()))));
    return text;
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
    ShowText(QString());
}

// Lines are laid out as their text comes in; a kept layout need not be made again to draw its
// lines. On a long page, kept only for the paragraphs the edit can show at once from where the
// text changed: each layout costs memory, and a long page has many paragraphs never shown.
void CPageEdit::KeepLayouts(int from, int, int charsAdded) {
    const QTextDocument* doc = document();
    const int shown = doc->blockCount() <= kShortPageParagraphs
                          ? kShortPageParagraphs
                          : viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
    int count = 0;
    for (QTextBlock block = doc->findBlock(from);
         block.isValid() && block.position() <= from + charsAdded && count < shown; block = block.next(), ++count) {
        if (block.length() <= kKeptParagraphLength) {
            block.layout()->setCacheEnabled(true);
        }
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
    EndNote();
    NoteReadOnly();
}

void CPageEdit::LoadPage(const CalDate& day, const char* strExt) {
    ShowRead([&](const PageDocument::TextRoom& room) { return m_page.LoadPage(day, strExt, room); });
    ShowAccessibleDay(&day);
}

void CPageEdit::ShowAccessibleDay(const CalDate* day) {
    setAccessibleName(QString::fromStdString(DayRowAccessibleName(day, m_nKind)));
    setAccessibleDescription(day ? QString::fromStdString(AccessibleDayState(day->SameDay(g_today), day->holiday))
                                 : QString());
}

// Shows what `read` reads, decoded straight into the string the edit is given.
void CPageEdit::ShowRead(const std::function<bool(const PageDocument::TextRoom&)>& read) {
    QString text;
    const auto room = [&text](std::size_t units) {
        text.resize(static_cast<qsizetype>(units));
        return reinterpret_cast<char16_t*>(text.data());
    };
    if (read(room) && m_page.EditLength() > 0) {
        text.resize(static_cast<qsizetype>(m_page.EditLength()));
        ShowText(text);
    } else {
        ShowEmpty();
    }
    ApplyReadOnly();
}

QString CPageEdit::Composing() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout ? layout->preeditAreaText() : QString();
}

void CPageEdit::CommitComposition() {
    const bool withInputMethod = hasFocus() && testAttribute(Qt::WA_InputMethodEnabled);
    if (withInputMethod) {
        QGuiApplication::inputMethod()->commit();
    }
    const QString composing = Composing();
    if (composing.isEmpty() || isReadOnly()) {
        return;
    }
    // Input methods differ in which of commit and reset hands over what they hold: some commit
    // only on a reset, others drop it then.
    if (withInputMethod) {
        const int revision = document()->revision();
        QGuiApplication::inputMethod()->reset();
        if (document()->revision() != revision && Composing().isEmpty()) {
            return;
        }
    }
    // Nobody took it over (there may be no input method at all): commit what the page shows.
    QInputMethodEvent commit;
    commit.setCommitString(composing);
    QCoreApplication::sendEvent(this, &commit);
}

IoStatus CPageEdit::SavePage(bool bClear) {
    CommitComposition();
    if (IsModified()) {
        IoStatus status = m_page.SavePage(ViewOf(toPlainText()));
        if (!status.ok()) {
            return status;
        }
        document()->setModified(false);
        switch (m_page.LastSaveMerge()) {
        case PageDocument::SaveMerge::None: break;
        case PageDocument::SaveMerge::Recreated: NoteSync(static_cast<int>(SyncEvent::Recreated)); break;
        case PageDocument::SaveMerge::Merged:
        case PageDocument::SaveMerge::BothKept:
            // What was written is no longer what the edit shows: the file is shown as written.
            if (!bClear) ShowLoadedInPlace([&](const PageDocument::TextRoom& room) { return m_page.Reload(room); });
            NoteSync(static_cast<int>(m_page.LastSaveMerge() == PageDocument::SaveMerge::Merged ? SyncEvent::Merged
                                                                                                 : SyncEvent::BothKept));
            break;
        }
        emit pageWritten();
    }
    if (bClear) {
        ClearPage();
    }
    return IoStatus::Success();
}

std::string CPageEdit::UnsavedBytes() const {
    std::string bytes;
    (void)m_page.text().BytesFromEditText(ViewOf(toPlainText()), &bytes);
    return bytes;
}

// A page that keeps no bytes is read again: its file is what was loaded or last saved.
void CPageEdit::DiscardChange() {
    if (m_page.text().KeepsBytes()) {
        ShowText(PageTextAgain());
        return;
    }
    ShowRead([&](const PageDocument::TextRoom& room) { return m_page.Reload(room); });
}

void CPageEdit::ClearPage() {
    m_page.Clear();
    ShowEmpty();
    ApplyReadOnly();
    ShowAccessibleDay(nullptr);
}

void CPageEdit::NoteSync(int event) {
    emit statusMessage(QString::fromStdString(SyncNote(static_cast<SyncEvent>(event), m_page.day(), m_nKind)));
}

bool CPageEdit::FollowFile() {
    if (!m_page.HasDay() || IsModified() || !Composing().isEmpty() || !m_page.FileChangedOnDisk()) {
        return false;
    }
    ShowLoadedInPlace([&](const PageDocument::TextRoom& room) { return m_page.Reload(room); });
    NoteSync(static_cast<int>(SyncEvent::Reloaded));
    return true;
}

void CPageEdit::ShowLoadedInPlace(const std::function<bool(const PageDocument::TextRoom&)>& read) {
    const QTextCursor before = textCursor();
    const int line = before.blockNumber();
    const int column = before.positionInBlock();
    const int scroll = verticalScrollBar()->value();
    const bool focused = hasFocus();
    ShowRead(read);
    const QTextBlock block = document()->findBlockByNumber(std::min(line, document()->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(column, std::max(0, block.length() - 1)));
    setTextCursor(cursor);
    verticalScrollBar()->setValue(std::min(scroll, verticalScrollBar()->maximum()));
    if (focused && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

bool CPageEdit::IsModified() const {
    return document()->isModified();
}

// An unchanged page converts offsets in its loaded bytes; a changed one, or one that keeps no
// bytes, needs the edit's text (a copy of the whole page). Offset 0, the one every change of
// day asks for, is position 0 whatever the text.
void CPageEdit::SelectBytes(int nStart, int nEnd) {
    const PageText& page = m_page.text();
    const bool fromText = (nStart > 0 || nEnd > 0) && (IsModified() || !page.KeepsBytes());
    const QString text = fromText ? toPlainText() : QString();
    const auto position = [&](int byte) {
        const std::size_t offset = static_cast<std::size_t>(std::max(0, byte));
        if (offset == 0) return 0;
        return static_cast<int>(fromText ? page.CharFromByte(ViewOf(text), offset) : page.CharFromByte(offset));
    };
    QTextCursor cursor(document());
    cursor.setPosition(position(nStart));
    cursor.setPosition(position(nEnd), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int CPageEdit::ByteOffsetOf(int position) const {
    const PageText& page = m_page.text();
    const std::size_t pos = static_cast<std::size_t>(std::max(0, position));
    if (pos == 0) {
        return 0;
    }
    if (!IsModified() && page.KeepsBytes()) {
        return static_cast<int>(page.ByteFromChar(pos));
    }
    const QString text = toPlainText();
    return static_cast<int>(page.ByteFromChar(ViewOf(text), pos));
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
        emit statusMessage(
            QString::fromStdString(RefusedCharacterNote(QString::fromUcs4(&code, 1).toStdString())));
        return false;
    }
    return true;
}

void CPageEdit::NoteReadOnly() {
    if (m_page.IsReadOnly()) {
        m_strNote = QString::fromStdString(m_page.ReadOnlyNote());
        emit statusMessage(m_strNote);
    }
}

// The note speaks of this page: it goes when the page shows another day or loses the focus.
void CPageEdit::EndNote() {
    if (m_strNote.isEmpty()) return;
    emit statusNoteEnded(m_strNote);
    m_strNote.clear();
}

void CPageEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A menu or a box over the window is no leaving of the page.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) EndNote();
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
