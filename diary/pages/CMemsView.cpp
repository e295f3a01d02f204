#include "diary/pages/CMemsView.h"

#include "common/platform/qt/DiaryFont.h"
#include "common/platform/qt/DiaryMessageBox.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PaneKind.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethod>
#include <QMessageBox>
#include <QPalette>
#include <QResizeEvent>

CMemsView* g_pPageView[2] = {};
CMemsView* g_pLastView = nullptr;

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

CMemsView::~CMemsView() {
    for (CMemsView*& p : g_pPageView) {
        if (p == this) p = nullptr;
    }
    if (g_pLastView == this) g_pLastView = nullptr;
}

void CMemsView::createRows() {
    for (int i = 0; i < 3; ++i) {
        m_edit[i] = new CPageEdit(this);
        m_caption[i] = new CDayCaption(this);
        connect(m_edit[i], &CPageEdit::statusMessage, this, &CMemsView::statusMessage);
    }
}

void CMemsView::SetKind(int nKind) {
    g_pPageView[nKind] = this;
    m_nKind = nKind;
    setObjectName(nKind == KindPlans ? QStringLiteral("plansView") : QStringLiteral("diaryView"));
    for (int i = 0; i < 3; ++i) {
        m_caption[i]->SetPosition(nKind, i);
        m_edit[i]->SetPosition(nKind, i);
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

bool CMemsView::ShowDays(int nCurRow, const CalDate* pDays) {
    // Every row is saved first; then each shown row's text is replaced by its new page in one
    // step (emptied only where there is no file), and a hidden row is emptied.
    if (!SavePages(false)) {
        return false;
    }
    m_nCurRow = nCurRow;
    for (int i = 0; i < 3; ++i) {
        if (pDays[i].invalid) {
            m_bHidden[i] = 1;
            m_edit[i]->hide();
        } else if (m_bHidden[i]) {
            m_bHidden[i] = 0;
            m_edit[i]->show();
        }
        m_caption[i]->UpdateCaption(!m_bHidden[i], nCurRow);
        m_caption[i]->update();
        if (m_bHidden[i]) {
            m_edit[i]->ClearPage();
        } else {
            m_edit[i]->LoadPage(pDays[i], PaneExtension(m_nKind));
        }
    }
    return true;
}

bool CMemsView::SavePages(bool bClear) {
    for (int i = 0; i < 3; ++i) {
        for (;;) {
            const IoStatus status = m_edit[i]->SavePage(false);
            if (status.ok()) {
                break;
            }
            const SaveChoice choice = AskAfterFailedSave(i, status);
            if (choice == SaveChoice::Cancel) {
                return false;
            }
            if (choice == SaveChoice::Discard) {
                m_edit[i]->DiscardChange();
                break;
            }
        }
    }
    if (bClear) {
        for (CPageEdit* edit : m_edit) {
            edit->ClearPage();
        }
    }
    return true;
}

CMemsView::SaveChoice CMemsView::AskAfterFailedSave(int nRow, const IoStatus& status) {
    const CalDate& day = m_edit[nRow]->page().day();
    const QString label = QString::fromUtf8(PaneLabel(m_nKind)).trimmed();
    const QString text =
        QStringLiteral("%1年%2月%3日の%4を保存できませんでした。\n%5\n\n"
                       "もう一度試すか、この変更を破棄するか、キャンセルしてこの日の編集を続けてください。")
            .arg(day.year)
            .arg(day.month)
            .arg(day.DayNumber())
            .arg(label, QString::fromStdString(status.Message()));
    const auto box = MakeDiaryBox(QMessageBox::Warning, QStringLiteral("saveFailedBox"), text,
                                  {QMessageBox::Retry, QMessageBox::Discard, QMessageBox::Cancel}, window());
    box->setEscapeButton(QMessageBox::Cancel);
    switch (box->exec()) {
    case QMessageBox::Retry: return SaveChoice::Retry;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return SaveChoice::Cancel;
    }
}

void CMemsView::RepaintCaptions() {
    for (int i = 0; i < 3; ++i) {
        if (!m_bHidden[i]) {
            m_caption[i]->update();
        }
    }
}

void CMemsView::FocusCurrentPage(int nStart, int nEnd) {
    CPageEdit* page = m_edit[m_nCurRow];
    g_pLastPage = page;
    if (isActiveWindow() && isEnabled() && page->isEnabled() && page->isVisible() &&
        QApplication::focusWidget() != this) {
        // What focusInEvent does, without the focus stopping at the view on its way: that
        // repaints the whole view, and the page's leaving and coming back the page again.
        g_pLastView = this;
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
        // The window gives the focus when it becomes active; focusInEvent passes it on then.
        setFocus(Qt::OtherFocusReason);
    }
    page->SelectBytes(nStart, nEnd);
}

void CMemsView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    g_pLastView = this;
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
