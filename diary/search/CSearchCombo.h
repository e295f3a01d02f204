#pragma once

#include "diary/search/SearchHistory.h"
#include "diary/search/SearchIndex.h"

#include <QComboBox>
#include <QPointer>
#include <QString>

#include <string>

struct SearchRequest;

// The search-string box of the toolbar: an editable drop-down whose text is at most 40 bytes
// of code page 932, with the texts searched since the start in its list (the most recent on
// top) and the index of the days that have pages. Characters that code page 932 cannot hold
// are refused as they are typed or pasted, with the pages' note for the status bar; what would
// pass 40 bytes is cut, the end of a paste as a character typed at the limit. What is typed is
// never completed from the list: "te" after a search for "tea" stays "te".
class CSearchCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CSearchCombo(QWidget* parent = nullptr);
    // In `font` from the start, whatever parent it is moved to (a toolbar takes its widgets out
    // of any parent for a moment): its text is laid out once, in that font.
    CSearchCombo(const QFont& font, QWidget* parent);

    // One search or jump (req as the frame filled it in): a search first puts the box's text
    // into req->strText and on top of the list, and finds nothing for an empty box. 1 when
    // found; req then names the day, the page and the bytes.
    int Search(SearchRequest* req);
    // The box's text to req->strText and on top of the list; 0, touching nothing, when empty.
    int AddToHistory(SearchRequest* req);

    // Sees a key before the window does: for Enter inside the box it notes, in g_pEnterWnd,
    // the window that has the focus. Consumes nothing.
    void PreTranslateMessage(QObject* watched, QEvent* event);

    // The index of days, whose walk of the tree may tell others what it listed.
    SearchIndex& index() { return m_index; }

    // The current search text as code page 932 bytes.
    std::string TextBytes() const;

signals:
    void statusMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();

    SearchIndex m_index;
    SearchHistory m_history;
};

// The window that had the focus when Enter was last pressed inside the search box.
extern QPointer<QWidget> g_pEnterWnd;
