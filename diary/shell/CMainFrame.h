#pragma once

#include "diary/shell/CommandRouter.h"
#include "diary/shell/Placement.h"
#include "diary/shell/WheelAccumulator.h"

#include <QFont>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class CCalsView;
class CDateEdit;
class CHelpWnd;
class CMemsView;
class CSaveFailureBox;
class CPageJournal;
class CDataTreeWatcher;
class RecoveryAsker;
class CSearchCombo;
class ClipboardTextQuery;
class LockIndicators;
class DayChange;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
struct CalDate;
struct SearchRequest;

// The diary's one main window: menu, toolbar with the search box and the date field, status
// bar, and the splitter with the calendar, the plans pane and the diary pane. Every command of
// menu, accelerators and toolbar comes here and is carried out where CommandRouter sends it;
// closing it saves everything.
class CMainFrame : public QMainWindow, private CommandRouter::Target {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window (placement from the settings file, panes, bars) and shows today.
    // False when a part could not be made; the window must then not be shown.
    bool LoadFrame();

    // Placement (with the Shift reset) and all pending holiday marks and pages. False when a
    // page or holiday mark could not be written and the user chose to stay; nothing of the
    // placement is written then.
    bool SaveState(bool bClear = true);
    bool StateSaved() const { return m_bStateSaved; }
    // The program has to end: from now on a page or holiday file that cannot be written is kept
    // as a recovery copy instead of being put to the user.
    void EndWithoutAsking();
    // The asker of failed writes, for the end of the program.
    RecoveryAsker& WriteAsker() const { return *m_saveAsker; }
    // The journal of the pages' unsaved text.
    CPageJournal* Journal() const { return m_pJournal; }
    Placement CurrentPlacement() const;
    // The window has been painted once, and what waits for that (the watch of the data tree,
    // the first look at the clipboard) is done.
    bool StartupDone() const { return m_bStartupDone; }

    void SetDateField(const CalDate* pDate);

    // The six search and jump commands: searches the box's text (or, bJumpOnly, only looks for
    // a page file) from the selection of the page used last, or from the first (forward) or
    // last day with pages; shows the day found and selects the match. Nothing found: the end
    // message for a search, silence for a jump or an empty box. True when something was found.
    bool RunSearch(bool bForward, bool bRestart, bool bJumpOnly) override;

    // Shows pDate's day and, given a search hit, selects its bytes in the found page. An
    // invalid date is answered with a message and changes nothing. True when the day was
    // shown; false also when a page could not be saved and the user chose to stay.
    bool GoToDate(const CalDate* pDate, const SearchRequest* pHit);
    // Jumps to the date typed in the date field (Shift+F8, and Enter in the field); no digit
    // is selected there afterwards.
    void OnJumpToDate() override;
    // Opens the help window at its contents page.
    void OnHelpFinder() override;
    CHelpWnd* HelpWnd() const { return m_pHelpWnd; }

    // Runs a command as menu, toolbar or key would; `shift` is the Shift state that came with it.
    // A disabled command does nothing.
    void OnCommand(int id, bool shift);
    bool IsCommandEnabled(int id) const;
    void CycleFocus(bool backward) override;
    // Import and export of the data tree (commands 32833, 32834).
    void OnImport() override;
    void OnExport() override;
    void OnPrint() override;
    void OnExportPdf() override;
    // Recomputes the enabled states of copy, cut, paste and undo from the focus window.
    void UpdateEditCommands();

    // The action that menu and toolbar share for a command.
    QAction* CommandAction(int id) const;
    int WheelDelta() const { return m_wheel.Delta(); }
    CSearchCombo* SearchCombo() const { return m_wndSearchCombo; }
    CCalsView* CalsView() const { return m_pCalsView; }
    CDateEdit* DateEdit() const { return m_wndDateEdit; }

    // Tests: makes the next LoadFrame fail as if a pane could not be made.
    static void FailNextLoadForTesting();

signals:
    void aboutRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void ToggleThreeYearMode() override;
    void Move(bool bBackward, MoveKind kind) override;
    void GoToday() override;
    void ToggleHoliday() override;
    void FocusDateField() override;
    void FocusSearchText() override;
    void OnEditCommand(int id) override;
    void OnExit() override;
    void OnAbout() override;

    // The pixels of height the calendar lacks for its three grids at the default window height
    // (0 or less: none), with the bars and the menu as made; lays the window out at that height.
    int CalendarShortfall();
    bool CreateClient();
    void CreateCommandActions();
    void CreateMenu();
    void CreateAccelerators();
    bool CreateToolBar();
    bool CreateStatusBar();
    void ApplyColumnWidths();
    void LayoutColumns();
    void OnSplitterMoved(int pos, int index);
    void FocusLastView();
    void SetCommandEnabled(int id, bool enabled);
    // The focus window as the commands see it: while the menu bar holds the focus (a menu
    // opened from the keyboard), the window that had it before.
    QWidget* CommandFocusWidget() const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    void OnClipboardChanged();
    // What the first paint does not need: the watch of the whole data tree, and the clipboard,
    // which under X is a round trip to its owner.
    void AfterFirstPaint();
    void WatchFocusWidget(QWidget* widget);
    void ShowStatusNote(const QString& text);
    // Takes the note `text` away, if it is still the one shown.
    void EndStatusNote(const QString& text);
    void FitStatusNote();
    void UpdateLockPanes();
    bool OnWheel(QWheelEvent* event);
    bool OnEnterKey(QObject* watched, QEvent* event);

    // Asked when a page or holiday file cannot be written (the box, or a recovery copy once the
    // program has to end); the road of a change of day through the page views. They outlive
    // the panes, which use them.
    std::unique_ptr<CSaveFailureBox> m_saveBox;
    std::unique_ptr<RecoveryAsker> m_saveAsker;
    std::unique_ptr<DayChange> m_dayChange;
    CPageJournal* m_pJournal = nullptr;
    QSplitter* m_wndSplitter = nullptr;
    // The panes the frame made; the splitter owns them.
    CCalsView* m_pCalsView = nullptr;
    CMemsView* m_pPageView[2] = {};
    QFont m_font;
    CSearchCombo* m_wndSearchCombo = nullptr;
    CDateEdit* m_wndDateEdit = nullptr;
    CHelpWnd* m_pHelpWnd = nullptr;
    WheelAccumulator m_wheel;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_wndMessagePane = nullptr;
    // The note standing in the message pane, and when it goes.
    QString m_strNote;
    QTimer* m_pNoteTimer = nullptr;
    // The kana, caps, num and scroll lock panes, in the order of LockIndicators::Indicator.
    QLabel* m_wndLockPanes[4] = {};
    LockIndicators* m_pLockIndicators = nullptr;

    Placement m_placement;
    Placement m_defaults;  // the defaults, for the faces in use (Placement::DefaultsFor)
    bool m_bColumnsApplied = false;
    // The calendar's and the plans column's widths as the user gave them (the settings at the
    // start, or a bar dragged since); the window's width never changes them.
    int m_nCalendarWidth = 0;
    int m_nPlansWidth = 0;
    bool m_bStateSaved = false;
    bool m_bSaving = false;
    // A step of the focus cycle onto a hidden row (its g_pPageEdit index): the focus cannot go
    // there, so the next step goes on from that row while the focus has not moved.
    int m_nCycleHidden = -1;
    std::map<int, QAction*> m_commands;
    std::vector<std::pair<QAction*, int>> m_accelerators;
    std::vector<QMetaObject::Connection> m_focusWatch;
    QPointer<QWidget> m_pFocusBeforeMenu;
    // Whether the clipboard holds text, as of its last change; asked by the query, made at the
    // first question.
    bool m_bClipboardHasText = false;
    ClipboardTextQuery* m_pClipboardQuery = nullptr;
    CDataTreeWatcher* m_pWatcher = nullptr;
    bool m_bPainted = false;
    bool m_bStartupDone = false;
};
