#include "diary/shell/CMainFrame.h"

#include "common/platform/Cp932.h"
#include "common/platform/DataFolder.h"
#include "common/platform/qt/ClipboardTextQuery.h"
#include "common/platform/qt/DiaryFont.h"
#include "common/platform/qt/DiaryMessageBox.h"
#include "common/platform/qt/KeyState.h"
#include "common/platform/qt/LockIndicators.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CSaveFailureBox.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/calendar/RecoveryAsker.h"
#include "diary/pages/CDataTreeWatcher.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/CPageJournal.h"
#include "diary/pages/ConflictCopies.h"
#include "diary/pages/DayChange.h"
#include "diary/pages/PaneKind.h"
#include "diary/search/CSearchCombo.h"
#include "diary/search/SearchDriver.h"
#include "diary/shell/CDateEdit.h"
#include "diary/shell/CHelpWnd.h"
#include "diary/shell/CMenuItemAccessible.h"
#include "diary/shell/CPrintCommand.h"
#include "diary/shell/CToolBarOverflow.h"
#include "diary/shell/CToolBarStyle.h"
#include "diary/shell/CommandRouter.h"
#include "diary/shell/EditCommandState.h"
#include "diary/shell/FocusCycle.h"
#include "diary/transfer/CDataTransfer.h"
#include "res/diary/CDiaryResources.h"
#include "res/diary/CToolbarIcon.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// The screens' areas for windows, the primary first.
std::vector<ScreenArea> AvailableScreens() {
    std::vector<ScreenArea> screens;
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && all.removeOne(primary)) all.prepend(primary);
    for (const QScreen* screen : all) {
        const QRect r = screen->availableGeometry();
        screens.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return screens;
}

bool g_failNextLoad = false;

constexpr int kToolBarHeight = 26;
constexpr int kSearchBoxEntry = 16;
constexpr int kSearchBoxWidth = 139;
constexpr int kDateFieldEntry = 21;
constexpr int kStatusNoteMs = 5000;
// A button is its 16 x 15 image and a 7-pixel border; separators are 8 pixels wide.
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;

const char* const kMenuNames[] = {"fileMenu", "editMenu", "viewMenu", "moveMenu", "searchMenu", "jumpMenu", "helpMenu"};

// The text control behind a focus window: an editable combo box edits through its line edit.
QWidget* EditTarget(QWidget* focus) {
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) return combo->lineEdit();
    return focus;
}

const char* EditSlotOf(int id) {
    switch (id) {
    case ID_EDIT_COPY: return "copy";
    case ID_EDIT_CUT: return "cut";
    case ID_EDIT_PASTE: return "paste";
    case ID_EDIT_UNDO: return "undo";
    default: return nullptr;
    }
}

}  // namespace

CMainFrame::CMainFrame() {
    setObjectName(QStringLiteral("mainFrame"));
    static const bool menuItemsNamed = (QAccessible::installFactory(&CMenuItemAccessible::Factory), true);
    (void)menuItemsNamed;
}

CMainFrame::~CMainFrame() {
    // The panes are destroyed after this body, and their destruction moves the focus: nothing
    // may reach this half-destroyed frame then. Each pane clears the globals that point at it.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    for (const auto& c : m_focusWatch) disconnect(c);
    m_focusWatch.clear();
    if (m_pCalsView) disconnect(m_pCalsView, nullptr, this, nullptr);
    g_pCalsView = nullptr;
    g_pPageView[KindPlans] = g_pPageView[KindDiary] = nullptr;
    // The panes go first, while the road and the asker they use still exist.
    std::unique_ptr<QWidget> panes(takeCentralWidget());
}

void CMainFrame::FailNextLoadForTesting() {
    g_failNextLoad = true;
}

bool CMainFrame::LoadFrame() {
    if (g_failNextLoad) {
        g_failNextLoad = false;
        return false;
    }
    CDiaryResources::Init();
    // The menus and the status bar in the Japanese desktop's face (the pages, the calendar and
    // the toolbar fields set their own): the default font would be whatever face fontconfig
    // makes of "Sans Serif" for the locale, so the window would differ between locales.
    setFont(DiaryPGothicFont(9));
    // Any place and size that shows the window are taken as they are; others are mended here,
    // so that the close writes back what was shown.
    const ProfileSection stored = ReadProfileSection(PlacementPath(), g_strSection);
    m_placement = Placement::FromSection(stored, Placement()).OnScreens(AvailableScreens());
    move(m_placement.x, m_placement.y);
    resize(m_placement.cx, m_placement.cy);
    // The sizes a window manager draws; the larger ones, for docks and window switchers, come
    // after the first paint (AfterFirstPaint): under X every size goes to the server with the
    // window, 350 KB of pixels of which 330 KB are the three largest.
    setWindowIcon(CDiaryResources::WindowIcon());

    if (!CreateClient()) return false;
    CreateCommandActions();
    CreateMenu();
    CreateAccelerators();
    // The pages' face, in which the toolbar's two fields are made.
    m_font = DiaryGothicFont(9);
    if (!CreateToolBar() || !CreateStatusBar()) return false;
    // The stored size holds however small: the bars and panes are cut off, not the window
    // widened to fit them.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // A face taller than the one the window is laid out for needs a taller window for the
    // calendar's three grids: without a stored height (or at the Shift reset) the window grows
    // by what the calendar lacks at the default height.
    m_defaults = Placement::DefaultsFor(CalendarShortfall());
    if (m_defaults != Placement()) {
        m_placement = Placement::FromSection(stored, m_defaults).OnScreens(AvailableScreens(), m_defaults);
        move(m_placement.x, m_placement.y);
    }
    resize(m_placement.cx, m_placement.cy);

    setWindowTitle(QString::fromStdString(g_strTitle));

    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::OnClipboardChanged);

    m_pCalsView->ShowDate(nullptr);
    SetDateField(&g_selDate);
    UpdateEditCommands();
    return true;
}

int CMainFrame::CalendarShortfall() {
    // The bars' and the menu's heights as laid out at the default height; the calendar is as
    // high as the panes.
    resize(width(), Placement().cy);
    layout()->activate();
    const int bars = height() - m_wndSplitter->height();
    return m_pCalsView->sizeHint().height() - (Placement().cy - bars);
}

bool CMainFrame::CreateClient() {
    m_saveBox = std::make_unique<CSaveFailureBox>(this);
    m_saveAsker = std::make_unique<RecoveryAsker>(*m_saveBox);
    m_saveAsker->SetDataFolder(g_strCurDir);
    m_dayChange = std::make_unique<DayChange>(*m_saveAsker);
    m_wndSplitter = new QSplitter(Qt::Horizontal, this);
    m_wndSplitter->setObjectName(QStringLiteral("mainSplitter"));
    auto* cals = new CCalsView(*m_dayChange, *m_saveAsker, m_wndSplitter);
    auto* plans = new CMemsView(m_wndSplitter);
    auto* diary = new CMemsView(m_wndSplitter);
    if (cals->objectName().isEmpty()) cals->setObjectName(QStringLiteral("calsView"));
    m_wndSplitter->addWidget(cals);
    m_wndSplitter->addWidget(plans);
    m_wndSplitter->addWidget(diary);
    // The third column takes what the window gains or loses.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 0);
    m_wndSplitter->setStretchFactor(2, 1);
    connect(m_wndSplitter, &QSplitter::splitterMoved, this, &CMainFrame::OnSplitterMoved);
    setCentralWidget(m_wndSplitter);

    m_pCalsView = cals;
    m_pPageView[KindPlans] = plans;
    m_pPageView[KindDiary] = diary;
    // For whoever has no view at hand; the frame clears them before the panes go.
    g_pCalsView = cals;
    g_pPageView[KindPlans] = plans;
    g_pPageView[KindDiary] = diary;
    plans->SetKind(0);
    diary->SetKind(1);
    m_dayChange->SetViews(plans, diary);
    // Started after the first paint (AfterFirstPaint).
    auto* watcher = new CDataTreeWatcher(g_strCurDir, this);
    connect(watcher, &CDataTreeWatcher::statusMessage, this, &CMainFrame::ShowStatusNote);
    plans->SetWatcher(watcher);
    diary->SetWatcher(watcher);
    // After the plans view, which takes a sync tool's conflict copy of a holiday file first.
    connect(watcher, &CDataTreeWatcher::foldersChanged, cals, [cals](const QStringList& folders) {
        std::vector<std::string> names;
        for (const QString& folder : folders) names.push_back(folder.toStdString());
        cals->model().FollowHolidayFiles(names);
    });
    m_pWatcher = watcher;
    connect(cals, &CCalsView::focusEntered, this, &CMainFrame::FocusLastView);

    connect(plans, &CMemsView::statusMessage, this, &CMainFrame::ShowStatusNote);
    connect(diary, &CMemsView::statusMessage, this, &CMainFrame::ShowStatusNote);
    for (CMemsView* view : {plans, diary}) {
        connect(view, &CMemsView::focusReturned, this, [this](QWidget* page) { OnFocusChanged(page, page); });
    }
    m_pJournal = new CPageJournal(g_strCurDir, this);
    connect(m_pJournal, &CPageJournal::statusMessage, this, &CMainFrame::ShowStatusNote);
    for (CPageEdit* edit : g_pPageEdit) {
        if (!edit) continue;
        connect(edit, &CPageEdit::statusMessage, this, &CMainFrame::ShowStatusNote);
        connect(edit, &CPageEdit::statusNoteEnded, this, &CMainFrame::EndStatusNote);
        m_pJournal->Watch(edit);
    }
    return m_wndSplitter->count() == 3 &&
           std::all_of(std::begin(g_pPageEdit), std::end(g_pPageEdit), [](CPageEdit* e) { return e != nullptr; });
}

void CMainFrame::CreateCommandActions() {
    auto make = [this](int id) {
        if (id == ID_SEPARATOR || m_commands.count(id)) return;
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("command%1").arg(id));
        a->setToolTip(CDiaryResources::Tooltip(id));
        a->setStatusTip(CDiaryResources::Prompt(id));
        a->setIconVisibleInMenu(false);
        if (id == ID_VIEW_THREEYEAR) a->setCheckable(true);
        // The Shift of the click or key that chose the item, not of the moment it is handled.
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id, IsShiftDown()); });
        m_commands[id] = a;
    };
    for (const MenuPopup& popup : MainMenu())
        for (const MenuItem& item : popup.items) make(item.id);
    for (const ToolbarEntry& entry : MainToolbar()) make(entry.id);
}

void CMainFrame::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    int i = 0;
    for (const MenuPopup& popup : MainMenu()) {
        QMenu* menu = bar->addMenu(CDiaryResources::Text(popup.text));
        menu->setObjectName(QString::fromLatin1(kMenuNames[i++]));
        menu->setFont(font());  // a popup is a window of its own and inherits no font
        for (const MenuItem& item : popup.items) {
            if (item.id == ID_SEPARATOR) {
                menu->addSeparator();
                continue;
            }
            // The key hint after the tab shows in the menu's key column.
            QAction* a = m_commands.at(item.id);
            a->setText(CDiaryResources::Text(item.text));
            menu->addAction(a);
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateEditCommands);
    }
}

void CMainFrame::CreateAccelerators() {
    int i = 0;
    for (const Accelerator& accel : MainAccelerators()) {
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("accelerator%1").arg(i++));
        a->setShortcut(CDiaryResources::KeySequence(accel));
        // Wherever the focus is in the main window (pages, search box, date field), and only
        // there: the help window has keys of its own.
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = accel.id;
        const bool shift = (accel.flags & FSHIFT) != 0;
        connect(a, &QAction::triggered, this, [this, id, shift] { OnCommand(id, shift); });
        addAction(a);
        m_accelerators.emplace_back(a, id);
    }
}

bool CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setFloatable(false);
    m_wndToolBar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
    m_wndToolBar->toggleViewAction()->setVisible(false);
    // Its spacing, margins and separators (a style sheet would do the same, at a cost at every
    // polish and paint of the toolbar and all its children).
    auto* style = new CToolBarStyle;
    style->setParent(this);
    m_wndToolBar->setStyle(style);
    m_wndToolBar->setFixedHeight(kToolBarHeight);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    // What a screen reader names each control by: the command's tooltip without its key; the
    // status-bar prompt describes it.
    const auto describe = [](QWidget* w, int id) {
        w->setAccessibleName(QString::fromStdString(CommandAccessibleName(id)));
        w->setAccessibleDescription(CDiaryResources::Prompt(id));
    };
    CToolBarOverflow::Describe(m_wndToolBar);
    int index = 0;
    for (const ToolbarEntry& entry : MainToolbar()) {
        if (index == kSearchBoxEntry) {
            m_wndSearchCombo = new CSearchCombo(m_font, m_wndToolBar);
            describe(m_wndSearchCombo, ID_SEARCH_TEXT);
            if (m_wndSearchCombo->lineEdit()) describe(m_wndSearchCombo->lineEdit(), ID_SEARCH_TEXT);
            m_wndSearchCombo->setFixedWidth(kSearchBoxWidth);
            connect(m_wndSearchCombo, &CSearchCombo::statusMessage, this, &CMainFrame::ShowStatusNote);
            m_wndToolBar->addWidget(m_wndSearchCombo);
        } else if (index == kDateFieldEntry) {
            // Its width fits its text in its font.
            m_wndDateEdit = new CDateEdit(m_font, m_wndToolBar);
            describe(m_wndDateEdit, ID_DATE_FIELD);
            m_wndToolBar->addWidget(m_wndDateEdit);
        } else if (entry.id == ID_SEPARATOR) {
            if (QWidget* separator = m_wndToolBar->widgetForAction(m_wndToolBar->addSeparator()))
                separator->setStyle(style);
        } else {
            QAction* a = m_commands.at(entry.id);
            const QImage image = CDiaryResources::Image(entry.image);
            if (image.isNull()) return false;
            a->setIcon(QIcon(new CToolbarIcon(image)));
            m_wndToolBar->addAction(a);
            if (QWidget* button = m_wndToolBar->widgetForAction(a)) {
                button->setObjectName(QStringLiteral("button%1").arg(entry.id));
                button->setFixedSize(kButtonWidth, kButtonHeight);
                describe(button, entry.id);
            }
        }
        ++index;
    }
    return m_wndSearchCombo != nullptr && m_wndDateEdit != nullptr;
}

bool CMainFrame::CreateStatusBar() {
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(m_wndStatusBar);
    for (int id : MainIndicators()) {
        if (id == ID_SEPARATOR) {
            // Shown whenever no prompt or note stands in the bar.
            m_wndMessagePane = new QLabel(CDiaryResources::String(AFX_IDS_IDLEMESSAGE), m_wndStatusBar);
            m_wndMessagePane->setObjectName(QStringLiteral("messagePane"));
            // It takes the room the indicators leave, however long its text.
            m_wndMessagePane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_wndStatusBar->addWidget(m_wndMessagePane, 1);
            continue;
        }
        auto* pane = new QLabel(CDiaryResources::String(id), m_wndStatusBar);
        pane->setObjectName(QStringLiteral("indicator%1").arg(id));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        m_wndStatusBar->addPermanentWidget(pane);
        switch (id) {
        case ID_INDICATOR_KANA: m_wndLockPanes[LockIndicators::Kana] = pane; break;
        case ID_INDICATOR_CAPS: m_wndLockPanes[LockIndicators::Caps] = pane; break;
        case ID_INDICATOR_NUM: m_wndLockPanes[LockIndicators::Num] = pane; break;
        case ID_INDICATOR_SCRL: m_wndLockPanes[LockIndicators::Scroll] = pane; break;
        default: break;
        }
    }
    m_pNoteTimer = new QTimer(this);
    m_pNoteTimer->setSingleShot(true);
    connect(m_pNoteTimer, &QTimer::timeout, this, [this] {
        m_strNote.clear();
        FitStatusNote();
    });
    m_pLockIndicators = new LockIndicators(this);
    connect(m_pLockIndicators, &LockIndicators::changed, this, &CMainFrame::UpdateLockPanes);
    UpdateLockPanes();
    return m_wndMessagePane != nullptr;
}

// A lit indicator's pane shows its text; an unlit one, or one that cannot be read (no X
// server), greys it.
void CMainFrame::UpdateLockPanes() {
    for (int i = 0; i < LockIndicators::kCount; ++i) {
        if (m_wndLockPanes[i]) m_wndLockPanes[i]->setEnabled(m_pLockIndicators->On(LockIndicators::Indicator(i)));
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_bColumnsApplied) ApplyColumnWidths();
}

void CMainFrame::ApplyColumnWidths() {
    m_bColumnsApplied = true;
    m_nCalendarWidth = m_placement.w0;
    m_nPlansWidth = m_placement.w1;
    LayoutColumns();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_bColumnsApplied) LayoutColumns();
}

// From the left, the calendar and the plans column take the widths the user gave them as far
// as the window has room; the diary column takes what is left. A window too narrow for them
// cuts the plans column off, and widened again it shows them as they were.
void CMainFrame::LayoutColumns() {
    const QList<int> sizes = m_wndSplitter->sizes();
    if (sizes.size() != 3) return;
    const int room = sizes[0] + sizes[1] + sizes[2];
    const int calendar = std::clamp(m_nCalendarWidth, 0, room);
    const int plans = std::clamp(m_nPlansWidth, 0, room - calendar);
    const QList<int> wanted{calendar, plans, room - calendar - plans};
    if (wanted != sizes) m_wndSplitter->setSizes(wanted);
}

// Each bar sets the width of the column on its left; the other stays as the user gave it.
void CMainFrame::OnSplitterMoved(int, int index) {
    const QList<int> sizes = m_wndSplitter->sizes();
    if (sizes.size() != 3) return;
    if (index == 1)
        m_nCalendarWidth = sizes[0];
    else
        m_nPlansWidth = sizes[1];
    LayoutColumns();
}

QMenu* CMainFrame::createPopupMenu() {
    return nullptr;  // the toolbar cannot be hidden
}

void CMainFrame::SetDateField(const CalDate* pDate) {
    m_wndDateEdit->SetDate(pDate->year, pDate->month, pDate->DayNumber());
}

bool CMainFrame::RunSearch(bool bForward, bool bRestart, bool bJumpOnly) {
    if (m_wndSearchCombo == nullptr) return false;
    // The page used last, even while the focus is in the search box.
    SearchDriver::StartPage from;
    if (g_pLastPage != nullptr) {
        g_pLastPage->GetPosition(&from.nKind, &from.nRow);
        const QTextCursor cursor = g_pLastPage->textCursor();
        from.nStart = g_pLastPage->ByteOffsetOf(cursor.selectionStart());
        from.nEnd = g_pLastPage->ByteOffsetOf(cursor.selectionEnd());
    }
    SearchRequest req =
        SearchDriver::Request(bForward, bRestart, bJumpOnly, g_pLastPage != nullptr ? &from : nullptr, g_pageDates);
    if (m_wndSearchCombo->Search(&req)) {
        const CalDate date = SearchDriver::FoundDay(req);
        GoToDate(&date, &req);
        return true;
    }
    if (!req.strText.empty()) {
        std::u16string text;
        DecodeCp932(req.strText, &text);
        MakeDiaryBox(QMessageBox::Information, QStringLiteral("searchEndBox"),
                     QString::fromStdU16String(text) + QStringLiteral(" の検索が終了しました。"), {QMessageBox::Ok},
                     this)
            ->exec();
    }
    return false;
}

bool CMainFrame::GoToDate(const CalDate* pDate, const SearchRequest* pHit) {
    if (pDate == nullptr || m_pCalsView == nullptr) return false;
    if (pDate->invalid) {
        MakeDiaryBox(QMessageBox::Information, QStringLiteral("invalidDateBox"), QStringLiteral("日付が不正です。"),
                     {QMessageBox::Ok}, this)
            ->exec();
        return false;
    }
    // The caret goes straight to the hit, or to the start of the plans: the focus moves once.
    CaretTarget caret;
    if (pHit != nullptr) caret = {pHit->nKind, pHit->nStart, pHit->nEnd};
    return m_pCalsView->ShowDate(pDate, caret);
}

void CMainFrame::OnJumpToDate() {
    m_wndDateEdit->ClearSelection();
    // Text and format are both code page 932 bytes, as Parse reads them.
    const std::string text = m_wndDateEdit->TextBytes();
    CalDate d;
    d.Parse(text.c_str(), kDateFieldFormat);
    GoToDate(&d, nullptr);
}

void CMainFrame::OnHelpFinder() {
    if (m_pHelpWnd == nullptr) {
        auto wnd = std::make_unique<CHelpWnd>(this);
        QString error;
        if (!wnd->LoadHelp(QCoreApplication::applicationDirPath(), &error)) {
            MakeDiaryBox(QMessageBox::Warning, QStringLiteral("helpFailedBox"),
                         CHelpWnd::LoadFailureText(error), {QMessageBox::Ok}, this)
                ->exec();
            return;
        }
        m_pHelpWnd = wnd.release();  // owned by the frame from now on
    }
    if (!m_pHelpWnd->isVisible()) {
        // Placed by the program, not the window manager, so that it is whole on this window's
        // screen; its frame is taken to be as wide as this window's.
        const QRect frame = frameGeometry();
        const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                               frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
        const QSize size = m_pHelpWnd->size().grownBy(margins);
        const ScreenArea r = PlaceWholeOnOwnersScreen({0, 0, size.width(), size.height()},
                                                      {frame.x(), frame.y(), frame.width(), frame.height()},
                                                      AvailableScreens());
        m_pHelpWnd->resize(QSize(r.cx, r.cy).shrunkBy(margins));
        m_pHelpWnd->move(r.x, r.y);
    }
    m_pHelpWnd->Open();
    m_pHelpWnd->Activate();
}

Placement CMainFrame::CurrentPlacement() const {
    Placement p = m_placement;
    const QRect r = normalGeometry();
    // normalGeometry() is the inside of the frame; the position kept is the frame's.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    // A Wayland client is never told where its window is (Qt answers 0, 0): the stored place
    // stays as it was.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        p.x = r.x() - frameOffset.x();
        p.y = r.y() - frameOffset.y();
    }
    p.cx = r.width();
    p.cy = r.height();
    if (m_bColumnsApplied) {
        p.w0 = m_nCalendarWidth;
        p.w1 = m_nPlansWidth;
    }
    return p;
}

void CMainFrame::EndWithoutAsking() {
    m_saveAsker->EndWithoutAsking();
}

bool CMainFrame::SaveState(bool bClear) {
    // Taken at the moment of the close, from the window system: no key or click of the window
    // belongs to a close. Written only once the pages are safe, so that a close the user
    // called off writes nothing.
    const bool reset = IsShiftDownNow();
    const Placement placement = CurrentPlacement();
    if (m_pCalsView && !m_pCalsView->SaveAll(bClear)) return false;
    // A settings file that cannot be written costs only the placement; nothing to tell.
    (void)placement.Write(PlacementPath(), g_strSection, reset, m_defaults);
    if (bClear) m_bStateSaved = true;
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A close asked for while a save is asking the user (a signal, say) waits for that answer.
    if (m_bSaving) {
        event->ignore();
        return;
    }
    m_bSaving = true;
    const bool saved = m_bStateSaved || SaveState(true);
    m_bSaving = false;
    if (saved)
        event->accept();
    else
        event->ignore();
}

bool CMainFrame::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The frame never keeps the focus. Handed on once the focus-in is over, so that the input
    // method ends up told of the page (see CMemsView::event).
    if (event->type() == QEvent::FocusIn && QApplication::focusWidget() == this) FocusLastView();
    return handled;
}

void CMainFrame::FocusLastView() {
    QWidget* view = LastView() ? LastView() : m_pPageView[KindPlans];
    if (view) view->setFocus(Qt::OtherFocusReason);
}

QAction* CMainFrame::CommandAction(int id) const {
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second;
}

QWidget* CMainFrame::CommandFocusWidget() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus == menuBar() ? m_pFocusBeforeMenu.data() : focus;
}

bool CMainFrame::IsCommandEnabled(int id) const {
    if (!IsEditCommand(id)) return true;
    EditFocus facts;
    QWidget* focus = CommandFocusWidget();
    facts.isDateField = focus != nullptr && focus == m_wndDateEdit;
    facts.clipboardHasText = m_bClipboardHasText;
    QWidget* target = EditTarget(focus);
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        facts.hasSelection = line->hasSelectedText();
        facts.canUndo = line->isUndoAvailable();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        facts.hasSelection = plain->textCursor().hasSelection();
        facts.canUndo = !plain->isReadOnly() && plain->document()->isUndoAvailable();
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        facts.hasSelection = rich->textCursor().hasSelection();
        facts.canUndo = !rich->isReadOnly() && rich->document()->isUndoAvailable();
    }
    return IsEditCommandEnabled(id, facts);
}

void CMainFrame::SetCommandEnabled(int id, bool enabled) {
    if (QAction* a = CommandAction(id)) a->setEnabled(enabled);
    for (auto& [action, accelId] : m_accelerators)
        if (accelId == id) action->setEnabled(enabled);
}

void CMainFrame::UpdateEditCommands() {
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO}) SetCommandEnabled(id, IsCommandEnabled(id));
}

// The clipboard is asked only when it changes: under X each question is a round trip to the
// clipboard's owner, too many for every change of day or focus.
void CMainFrame::OnClipboardChanged() {
    if (m_pClipboardQuery == nullptr) {
        m_pClipboardQuery = new ClipboardTextQuery(this);
        connect(m_pClipboardQuery, &ClipboardTextQuery::answered, this, [this](bool hasText) {
            m_bClipboardHasText = hasText;
            UpdateEditCommands();
        });
    }
    m_pClipboardQuery->Ask();
}

void CMainFrame::OnFocusChanged(QWidget* old, QWidget* now) {
    if (now != nullptr && now == menuBar()) {
        // The menu works on the window it took the focus from; that window stays watched.
        if (old != now) m_pFocusBeforeMenu = old;
        UpdateEditCommands();
        return;
    }
    m_pFocusBeforeMenu = nullptr;
    m_nCycleHidden = -1;
    WatchFocusWidget(now);
    UpdateEditCommands();
}

void CMainFrame::AfterFirstPaint() {
    setWindowIcon(CDiaryResources::ProgramIcon());
    m_pWatcher->Start();
    // The index's walk lists every folder of the tree: one without a conflict copy need not be
    // listed again at a change of day. The walk runs on this thread and adds no watch, so a
    // folder watched when it is told of was watched while it was listed, and a copy arriving
    // since is reported as a change in it.
    if (m_wndSearchCombo) {
        DataTreeWatch& watch = m_pWatcher->watch();
        m_wndSearchCombo->index().SetFolderListed(
            [&watch](const std::string& folder, const std::vector<DirEntry>& entries) {
                if (!HoldsConflictCopy(entries)) watch.NoteWithoutConflictCopies(folder);
            });
    }
    OnClipboardChanged();
    m_bStartupDone = true;
}

// Selection and undo states change without a change of focus; follow the focus window's.
void CMainFrame::WatchFocusWidget(QWidget* widget) {
    for (const auto& c : m_focusWatch) disconnect(c);
    m_focusWatch.clear();
    QWidget* target = EditTarget(widget);
    auto update = [this] { UpdateEditCommands(); };
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        m_focusWatch.push_back(connect(line, &QLineEdit::selectionChanged, this, update));
        m_focusWatch.push_back(connect(line, &QLineEdit::textChanged, this, update));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        m_focusWatch.push_back(connect(plain, &QPlainTextEdit::selectionChanged, this, update));
        m_focusWatch.push_back(connect(plain, &QPlainTextEdit::undoAvailable, this, update));
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        m_focusWatch.push_back(connect(rich, &QTextEdit::selectionChanged, this, update));
        m_focusWatch.push_back(connect(rich, &QTextEdit::undoAvailable, this, update));
    }
}

// A note (a refused character, why a page is read-only) stands in the message pane for a few
// seconds in place of the idle text.
void CMainFrame::ShowStatusNote(const QString& text) {
    m_strNote = text;
    m_pNoteTimer->start(kStatusNoteMs);
    FitStatusNote();
}

void CMainFrame::EndStatusNote(const QString& text) {
    if (text != m_strNote) return;  // a later note stays
    m_strNote.clear();
    m_pNoteTimer->stop();
    FitStatusNote();
}

// The note whole when it fits the pane; else its first part, up to the ": " before a reason,
// and cut only when even that does not fit. The pane's tooltip always holds all of it.
void CMainFrame::FitStatusNote() {
    if (m_strNote.isEmpty()) {
        m_wndMessagePane->setText(CDiaryResources::String(AFX_IDS_IDLEMESSAGE));
        m_wndMessagePane->setToolTip(QString());
        return;
    }
    const QFontMetrics metrics(m_wndMessagePane->font());
    const int room = m_wndMessagePane->contentsRect().width();
    QString shown = m_strNote;
    if (metrics.horizontalAdvance(shown) > room) {
        if (const qsizetype reason = shown.indexOf(QStringLiteral(": ")); reason > 0) shown.truncate(reason);
        if (metrics.horizontalAdvance(shown) > room) shown = metrics.elidedText(shown, Qt::ElideRight, room);
    }
    m_wndMessagePane->setText(shown);
    m_wndMessagePane->setToolTip(m_strNote);
}

void CMainFrame::OnCommand(int id, bool shift) {
    if (!IsCommandEnabled(id) || m_pCalsView == nullptr) return;
    CommandRouter::Route(id, shift, *this);
}

void CMainFrame::ToggleThreeYearMode() {
    // Refused when a page could not be saved and the user chose to stay: the display, and so
    // the check mark, stay as they were.
    (void)m_pCalsView->SetThreeYearMode(!m_pCalsView->IsThreeYearMode());
    CommandAction(ID_VIEW_THREEYEAR)->setChecked(m_pCalsView->IsThreeYearMode());
}

void CMainFrame::Move(bool bBackward, MoveKind kind) {
    m_pCalsView->Move(bBackward, kind);
}

void CMainFrame::GoToday() {
    m_pCalsView->GoToday();
}

void CMainFrame::ToggleHoliday() {
    m_pCalsView->ToggleHoliday();
}

void CMainFrame::FocusDateField() {
    m_wndDateEdit->FocusAndSelect(0, 1);
}

void CMainFrame::FocusSearchText() {
    m_wndSearchCombo->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::OnEditCommand(int id) {
    QWidget* target = EditTarget(CommandFocusWidget());
    const char* slot = EditSlotOf(id);
    if (target && slot && target->metaObject()->indexOfMethod((QByteArray(slot) + "()").constData()) >= 0)
        QMetaObject::invokeMethod(target, slot);
    UpdateEditCommands();
}

void CMainFrame::OnExit() {
    close();
}

void CMainFrame::OnAbout() {
    emit aboutRequested();
}

void CMainFrame::OnImport() {
    CDataTransfer(this, *m_pCalsView).Import();
}

void CMainFrame::OnExport() {
    CDataTransfer(this, *m_pCalsView).Export();
}

void CMainFrame::OnPrint() {
    // What is on the screen is what goes on paper: the pages are saved first, as for an export.
    if (m_pCalsView && !m_pCalsView->SaveAll(false)) return;
    CPrintCommand(this, g_selDate).Print();
}

void CMainFrame::OnExportPdf() {
    if (m_pCalsView && !m_pCalsView->SaveAll(false)) return;
    CPrintCommand(this, g_selDate).ExportPdf();
}

void CMainFrame::CycleFocus(bool backward) {
    if (g_pLastPage == nullptr) return;
    CPageEdit* target = g_pLastPage;
    if (CommandFocusWidget() == g_pLastPage) {
        CPageEdit* from = m_nCycleHidden >= 0 ? g_pPageEdit[m_nCycleHidden] : g_pLastPage;
        int kind = 0, row = 0;
        from->GetPosition(&kind, &row);
        const int next = NextPageInCycle(kind, row, backward);
        target = g_pPageEdit[next];
        if (target == nullptr) return;
        if (target->isHidden()) {
            m_nCycleHidden = next;
            return;
        }
    }
    m_nCycleHidden = -1;
    target->setFocus(Qt::OtherFocusReason);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_bPainted) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            m_bPainted = true;
            // Once the paint has reached the screen and what was queued behind it is done.
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &CMainFrame::AfterFirstPaint); });
        }
    }
    // A note given before the window was laid out is fitted again to the room it gets.
    if (event->type() == QEvent::Resize && watched == m_wndMessagePane && !m_strNote.isEmpty()) FitStatusNote();
    if (event->type() == QEvent::KeyPress && OnEnterKey(watched, event)) return true;
    if (event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) return OnWheel(static_cast<QWheelEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

// Enter in the date field jumps to its date, before the field sees the key. Enter in the search
// box searches towards the past and leaves the focus in the box; the box notes first where the
// key was pressed, as it sees the key before the window does.
bool CMainFrame::OnEnterKey(QObject* watched, QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers().testFlag(Qt::AltModifier))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || m_wndSearchCombo == nullptr) return false;
    if (widget == m_wndDateEdit && QApplication::focusWidget() == m_wndDateEdit) {
        OnJumpToDate();
        return true;
    }
    m_wndSearchCombo->PreTranslateMessage(watched, event);
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus != g_pEnterWnd) return false;
    OnCommand(ID_SEARCH_BACKWARD, false);
    m_wndSearchCombo->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// The wheel over the calendar moves the selected day (with Shift, the months); anywhere else
// it does what it does there, and what was collected is dropped.
bool CMainFrame::OnWheel(QWheelEvent* event) {
    if (m_pCalsView == nullptr) return false;
    const QRect calendar(m_pCalsView->mapToGlobal(QPoint(0, 0)), m_pCalsView->size());
    if (!calendar.contains(event->globalPosition().toPoint())) {
        m_wheel.Reset();
        return false;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (const int command = m_wheel.Add(event->angleDelta().y(), shift)) OnCommand(command, shift);
    event->accept();
    return true;
}
