#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageDocument.h"

#include <QPlainTextEdit>

#include <functional>

class QMimeData;

// The edit of one day row: the page's text. The document's modification state is the page's
// "changed since load or save"; only the user's editing sets it. Characters that code page
// 932 cannot hold are refused as they are typed, pasted, dropped or committed by an input
// method, with a note on statusMessage.
class CPageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CPageEdit(QWidget* parent = nullptr);
    ~CPageEdit() override;

    // Stores kind and row and makes this the edit g_pPageEdit[nKind * 3 + nRow].
    void SetPosition(int nKind, int nRow);
    void GetPosition(int* pKind, int* pRow) const;

    // Shows the page of `day` in place of what the edit held: the file's text, or an empty
    // page when there is no file. A page that cannot be stored back unchanged is read-only.
    void LoadPage(const CalDate& day, const char* strExt);
    // Writes a changed page to the file of the day it shows, then empties the edit when
    // bClear. Text still being composed by an input method counts as typed. A failure leaves
    // text and modification as they were and says why.
    [[nodiscard]] IoStatus SavePage(bool bClear);
    // Makes what an input method is still composing in this page typed text, as the input
    // method would on its commit.
    void CommitComposition();
    // The bytes SavePage would write for the text shown now.
    std::string UnsavedBytes() const;
    // Drops the change: the text goes back to the page as it was loaded or last saved.
    void DiscardChange();
    // Empties the edit; it then shows no day and writes nothing.
    void ClearPage();
    // What a screen reader names and describes the page by: its day (none: null) and kind,
    // whether that day is today and a holiday. Set by the loads; again when the marks change.
    void ShowAccessibleDay(const CalDate* day);

    // Reads the page's file again when it changed elsewhere (PageDocument::FileChangedOnDisk)
    // and the user has not changed the page: nothing typed, nothing being composed by an input
    // method. The caret and the scroll position stay as near as the new text allows. Returns
    // whether it did.
    bool FollowFile();

    bool IsModified() const;
    // The note a read-only page gives when it is loaded and when it gets the focus.
    void NoteReadOnly();
    const PageDocument& page() const { return m_page; }

    // Selects the bytes nStart up to nEnd of the page's text (the caret at nEnd) and scrolls
    // the caret into view; and the byte offset of an edit position, for the search.
    void SelectBytes(int nStart, int nEnd);
    int ByteOffsetOf(int position) const;

signals:
    void statusMessage(const QString& text);
    // A changed page was written to its file (page().path()).
    void pageWritten();
    // The read-only note `text` given before no longer holds (another day, the focus elsewhere).
    void statusNoteEnded(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // What an input method is composing, shown at the caret.
    QString Composing() const;
    // Whether code page 932 holds every character of `text`; if not, says so.
    bool Accepts(const QString& text);
    // Program-set text, unmodified, with no undo history.
    void ShowText(const QString& text);
    void ShowRead(const std::function<bool(const PageDocument::TextRoom&)>& read);
    QString PageTextAgain() const;
    void ShowEmpty();
    void KeepLayouts(int from, int charsRemoved, int charsAdded);
    void ApplyReadOnly();
    void EndNote();
    // Shows what `read` reads in place of the text, the caret and the scroll kept near.
    void ShowLoadedInPlace(const std::function<bool(const PageDocument::TextRoom&)>& read);
    void NoteSync(int event);

    int m_nKind = 0;
    int m_nRow = 0;
    PageDocument m_page;
    QString m_strNote;  // the read-only note given and not yet ended
};

// The six page edits by kind * 3 + row, and the one that last had the keyboard focus (null
// until a page first gets it). They own nothing.
extern CPageEdit* g_pPageEdit[6];
extern CPageEdit* g_pLastPage;
