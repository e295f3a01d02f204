#include "diary/pages/CMemsView.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/pages/CDataTreeWatcher.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/ConflictCopies.h"
#include "diary/pages/SyncNote.h"
#include "diary/pages/PageRecovery.h"
#include "diary/pages/PaneKind.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethod>
#include <QPalette>
#include <QResizeEvent>

CMemsView* g_pPageView[2] = {};

CMemsView::CMemsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::ClickFocus);
    // The lines between the rows show the view's own window background, white like a page.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(DiaryGothicFont(9));
    const QFontMetrics fm(font());
    m_nCaptionHeight = ((fm.height() + fm.leading()) * 4) / 3;
    createRows();
}

CMemsView::~CMemsView() = default;

CMemsView* LastView() {
    return g_pLastPage ? qobject_cast<CMemsView*>(g_pLastPage->parentWidget()) : nullptr;
}

void CMemsView::createRows() {
    for (int i = 0; i < 3; ++i) {
        m_edit[i] = new CPageEdit(this);
        m_caption[i] = new CDayCaption(this);
        connect(m_edit[i], &CPageEdit::statusMessage, this, &CMemsView::statusMessage);
    }
}

void CMemsView::SetKind(int nKind) {
    m_nKind = nKind;
    setObjectName(nKind == KindPlans ? QStringLiteral("plansView") : QStringLiteral("diaryView"));
    for (int i = 0; i < 3; ++i) {
        m_caption[i]->SetPosition(nKind, i);
        m_edit[i]->SetPosition(nKind, i);
    }
}

void CMemsView::SetWatcher(CDataTreeWatcher* watcher) {
    m_pWatcher = watcher;
    connect(watcher, &CDataTreeWatcher::foldersChanged, this, &CMemsView::OnFoldersChanged);
    // The folders of rows shown before the watch began.
    connect(watcher, &CDataTreeWatcher::started, this, &CMemsView::WatchShownDays);
}

void CMemsView::WatchShownDays() {
    if (!m_pWatcher) return;
    std::vector<std::string> folders;
    for (int i = 0; i < 3; ++i) {
        if (!m_bHidden[i] && m_edit[i]->page().HasDay()) folders.push_back(m_edit[i]->page().path().substr(0, 7));
    }
    m_pWatcher->watch().WatchShown(folders);
}

void CMemsView::OnFoldersChanged(const QStringList& folders) {
    for (int i = 0; i < 3; ++i) {
        if (m_bHidden[i] || !m_edit[i]->page().HasDay()) continue;
        const QString path = QString::fromStdString(m_edit[i]->page().path());
        // The month folder, or a year or the data folder in which it may just have appeared.
        if (folders.contains(path.left(7)) || folders.contains(path.left(4)) || folders.contains(QStringLiteral("."))) {
            TakeConflictCopies(i);
            m_edit[i]->FollowFile();
        }
    }
}

void CMemsView::TakeConflictCopies(int nRow) {
    CPageEdit* edit = m_edit[nRow];
    if (!m_pWatcher || !edit->page().HasDay() || edit->IsModified() || edit->page().IsReadOnly()) return;
    DataTreeWatch& watch = m_pWatcher->watch();
    // A folder that held no copies and has not changed since is not listed again.
    const auto take = [&](const std::string& file, int* taken) {
        const std::string folder = file.substr(0, file.rfind('/'));
        if (watch.IsWithoutConflictCopies(folder)) return IoStatus::Success();
        bool copiesLeft = true;
        IoStatus status = ::TakeConflictCopies(m_pWatcher->dataFolder(), file, taken, &copiesLeft);
        if (status.ok() && !copiesLeft) watch.NoteWithoutConflictCopies(folder);
        return status;
    };
    const std::string& path = edit->page().path();
    int taken = 0;
    int takenHolidays = 0;
    IoStatus status = take(path, &taken);
    // The month's holidays once, by the plans view.
    if (status.ok() && m_nKind == KindPlans) status = take(path.substr(0, 7) + ".hol", &takenHolidays);
    if (!status.ok()) {
        emit statusMessage(QStringLiteral("同期ツールの競合コピーを取り込めませんでした: %1")
                               .arg(QString::fromStdString(status.Explanation())));
    }
    if (taken > 0 && edit->FollowFile()) {
        emit statusMessage(QString::fromStdString(SyncNote(SyncEvent::CopyTaken, edit->page().day(), m_nKind)));
    }
}

void CMemsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int cx = width();
    m_nRowHeight = height() / 3;
    for (int i = 0; i < 3; ++i) {
        const int y = i * m_nRowHeight;
        m_caption[i]->setGeometry(0, y, cx, m_nCaptionHeight);
        m_edit[i]->setGeometry(0, y + m_nCaptionHeight + 1, cx, std::max(0, m_nRowHeight - m_nCaptionHeight - 2));
    }
}

void CMemsView::ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) {
    // Each shown row's text is replaced by its new page in one step (emptied only where there
    // is no file); a hidden row is emptied.
    m_nCurRow = nCurRow;
    for (int i = 0; i < 3; ++i) {
        if (pDays[i].invalid) {
            m_bHidden[i] = true;
            m_edit[i]->hide();
        } else if (m_bHidden[i]) {
            m_bHidden[i] = false;
            m_edit[i]->show();
        }
        m_caption[i]->UpdateCaption(pDays[i], !m_bHidden[i], nCurRow, today);
        m_caption[i]->update();
        if (m_bHidden[i]) {
            m_edit[i]->ClearPage();
        } else {
            m_edit[i]->LoadPage(pDays[i], PaneExtension(m_nKind));
        }
    }
    // Watched first: a copy that comes after the look for copies is then reported.
    WatchShownDays();
    for (int i = 0; i < 3; ++i) {
        if (!m_bHidden[i]) TakeConflictCopies(i);
    }
}

IoStatus CMemsView::SaveRow(int nRow) {
    return m_edit[nRow]->SavePage(false);
}

std::string CMemsView::UnsavedBytes(int nRow) const {
    return m_edit[nRow]->UnsavedBytes();
}

void CMemsView::DiscardRow(int nRow) {
    m_edit[nRow]->DiscardChange();
}

CalDate CMemsView::RowDay(int nRow) const {
    return m_edit[nRow]->page().day();
}

RecoveryBase CMemsView::RowBase(int nRow) const {
    return PageRecoveryBase(m_edit[nRow]->page());
}

void CMemsView::ClearRows() {
    for (CPageEdit* edit : m_edit) edit->ClearPage();
}

void CMemsView::RepaintCaptions(const CalDate* pDays, const CalDate& today) {
    for (int i = 0; i < 3; ++i) {
        if (m_bHidden[i]) continue;
        m_caption[i]->UpdateCaption(pDays[i], true, m_nCurRow, today);
        m_caption[i]->update();
        m_edit[i]->ShowAccessibleDay(&pDays[i]);
    }
}

void CMemsView::FocusCurrentPage(int nStart, int nEnd) {
    CPageEdit* page = m_edit[m_nCurRow];
    g_pLastPage = page;
    if (isActiveWindow() && isEnabled() && page->isEnabled() && page->isVisible() &&
        QApplication::focusWidget() != this) {
        // What the view's focus-in does, without the focus stopping at the view on its way: that
        // repaints the whole view, and the page's leaving and coming back the page again.
        if (QApplication::focusWidget() == page) {
            if (page->testAttribute(Qt::WA_InputMethodEnabled)) {
                QGuiApplication::inputMethod()->commit();
            }
            page->NoteReadOnly();
            emit focusReturned(page);
        } else {
            page->setFocus(Qt::OtherFocusReason);
        }
    } else {
        // The window gives the focus when it becomes active; event() passes it on then.
        setFocus(Qt::OtherFocusReason);
    }
    page->SelectBytes(nStart, nEnd);
}

bool CMemsView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The focus goes on to the page only once the view's focus-in is over: Qt tells the input
    // method where the focus widget is at the end of each focus-in, and the last it is told
    // must be the page, or the candidate list opens at the view's top.
    if (event->type() == QEvent::FocusIn && QApplication::focusWidget() == this) {
        CPageEdit* target = g_pLastPage && !g_pLastPage->isHidden() ? g_pLastPage : m_edit[m_nCurRow];
        target->setFocus(Qt::OtherFocusReason);
    }
    return handled;
}
