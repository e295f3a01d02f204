#pragma once

#include "diary/shell/HelpFile.h"

#include <QWidget>

class CHelpBrowser;
class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The help window: the contents tree of VIDEVUVA.CNT beside the pages of VIDEVUVA.HLP, with
// back, forward, contents and close on a toolbar and on keys of its own (Alt+Left, Alt+Right,
// Alt+Home, Esc). A window of its own: the main window's keys do not act here.
class CHelpWnd : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWnd(QWidget* parent = nullptr);

    // Reads the two help files from `dir` (the program's folder), or, when they are not both
    // there, from the copy compiled into the program; a pair in `dir` that cannot be read or
    // holds a fault also gives the compiled-in copy, with a note in the window. False, with
    // *error, when no help could be read at all.
    bool LoadHelp(const QString& dir, QString* error);
    // The text of the box that says LoadHelp's `error`, and what to do.
    static QString LoadFailureText(const QString& error);
    bool FromResources() const { return m_bFromResources; }
    QString LoadNote() const;

    // Shows the window at its contents page.
    void Open();
    // Raises the window and gives it the focus, at once when its page has been painted since it
    // was shown, otherwise just after that first paint.
    void Activate();
    void ShowContents();
    void ShowTopic(const QString& id);
    CHelpBrowser* Browser() const { return m_pBrowser; }
    const HelpFile& Help() const { return m_help; }

    static QString ResourceDir();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createActions();
    QToolBar* createToolBar();
    QTreeWidget* createContentsTree();
    void FillContentsTree();
    void OnSourceChanged(const QUrl& url);
    void OnTreeItemActivated(QTreeWidgetItem* item);
    bool LoadFrom(const QString& dir, QString* error);

    HelpFile m_help;
    bool m_bFromResources = false;
    bool m_bPainted = false;  // the page, since the window was last shown
    bool m_bActivateWhenPainted = false;
    CHelpBrowser* m_pBrowser = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pNote = nullptr;
    QAction* m_pContents = nullptr;
    QAction* m_pBack = nullptr;
    QAction* m_pForward = nullptr;
    QAction* m_pClose = nullptr;
};
