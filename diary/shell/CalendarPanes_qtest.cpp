// The calendar view wired to the two page views as the main frame wires them: a change of
// day through clicks and moves, holiday marks, failed writes, and the focus.
#include "common/platform/FileSystem.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CMonthGrid.h"
#include "diary/calendar/CSaveFailureBox.h"
#include "testing/CalendarTestSupport.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/DayChange.h"
#include "diary/pages/PaneKind.h"
#include "testing/TestDay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The marker tells a missing file from an empty one and shows up in the output of a failed
// comparison.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A pixel counts as red when its red part is more than 80 above both green and blue: (200, 100,
// 100) counts, while white, black and grey do not, as their parts are equal. Softened edges of
// dark text are thus mostly kept out.
int CountRed(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > qGreen(c) + 80 && qRed(c) > qBlue(c) + 80) ++n;
        }
    }
    return n;
}

// What a message box showed, and the answer given to it.
struct Answered {
    QString objectName;
    QString title;
    QString text;
};

}  // namespace

// Each test gets a new folder, window and set of views from init, with 15 March 2001 in the middle
// page. The g_ variables checked below are the program's shared dates: one per month grid, one per
// page row, and the selected day.
class CalendarPanesTest : public QObject {
    Q_OBJECT

private slots:
    // The order follows the references: the failure box needs the window, the day change needs the
    // box, and the calendar needs both.
    void init() {
        m_dir = std::make_unique<CalendarTestFolder>();
        QVERIFY(m_dir->ok());

        m_window = std::make_unique<QWidget>();
        m_asker = std::make_unique<CSaveFailureBox>(m_window.get());
        m_road = std::make_unique<DayChange>(*m_asker);
        auto* layout = new QHBoxLayout(m_window.get());
        m_view = new CCalsView(*m_road, *m_asker, m_window.get());
        auto* plans = m_pages[KindPlans] = new CMemsView(m_window.get());
        auto* diary = m_pages[KindDiary] = new CMemsView(m_window.get());
        plans->SetKind(KindPlans);
        diary->SetKind(KindDiary);
        // The day change learns of the page views only now, so this must come before the first
        // ShowDate.
        m_road->SetViews(plans, diary);
        // Stands in for the main frame: focus that reaches the calendar goes on to the page view
        // used last, if there is one.
        connect(m_view, &CCalsView::focusEntered, [] {
            if (LastView()) LastView()->setFocus(Qt::OtherFocusReason);
        });
        layout->addWidget(m_view);
        layout->addWidget(plans);
        layout->addWidget(diary);
        m_window->resize(700, 479);
        m_window->show();
        m_window->activateWindow();
        // Without an active window there is no focus widget, and the focus checks would fail.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(m_view->ShowDate(nullptr));
    }
    void cleanup() {
        // A fault left over from a test that stopped early must not hit the next one.
        InjectWriteFaultForTesting(0);
        // The window goes first, because the calendar in it refers to the day change and the
        // failure box; the day change goes before the box for the same reason. The folder goes
        // last, when nothing that writes to it is left.
        m_window.reset();
        m_road.reset();
        m_asker.reset();
        m_dir.reset();
    }

    void startUpShowsTodayWithTheFocusInItsPlans() {
        QCOMPARE(m_view->objectName(), QStringLiteral("calsView"));
        for (int i = 0; i < 3; ++i) QVERIFY(m_view->findChild<CMonthGrid*>(QStringLiteral("monthGrid%1").arg(i)));
        // The three grids show February to April, the three rows 14 to 16 March, so the selected
        // day is in the middle of both.
        QCOMPARE(g_gridDates[0].month, 2);
        QCOMPARE(g_gridDates[2].month, 4);
        QCOMPARE(g_pageDates[0].DayNumber(), 14);
        QCOMPARE(g_pageDates[1].DayNumber(), 15);
        QCOMPARE(g_pageDates[2].DayNumber(), 16);
        QCOMPARE(m_pages[KindPlans]->curRow(), 1);
        QCOMPARE(m_pages[KindDiary]->curRow(), 1);
        // The focus arrives through the event loop, so the check is repeated until it holds or
        // times out.
        QTRY_COMPARE(QApplication::focusWidget(), m_pages[KindPlans]->edit(1));
        // The grid geometry follows the font.
        const CMonthGrid* bottom = m_view->grid(2);
        // The bottom grid starts 16 rows down, twice its own height of 8 rows, and is 7 columns
        // wide.
        QCOMPARE(bottom->geometry(),
                 QRect(2, 16 * m_view->rowHeight(), 7 * m_view->colWidth(), 8 * m_view->rowHeight()));
    }

    // Grid 2 is April. The clicked day moves to the middle row, the day before it to the first,
    // and the focus ends up in the middle plans page.
    void aClickShowsTheDayInBothViews() {
        ClickDay(2, 2);
        QCOMPARE(g_selDate.month, 4);
        QCOMPARE(g_selDate.DayNumber(), 2);
        QCOMPARE(g_pageDates[0].DayNumber(), 1);
        QCOMPARE(m_pages[KindDiary]->caption(1)->text(), m_pages[KindPlans]->caption(1)->text());
        QVERIFY(m_pages[KindPlans]->caption(1)->IsCurrent());
        QTRY_COMPARE(QApplication::focusWidget(), m_pages[KindPlans]->edit(1));
    }

    // Of three years in a row at most one has a 29 February, so at least two rows have no day to
    // show. Here the middle row remains and is the current one.
    void threeYearDisplayHidesTheRowsWithout29February() {
        QVERIFY(m_view->SetThreeYearMode(true));
        QVERIFY(m_view->IsThreeYearMode());
        const CalDate february = Day(2001, 2, 15);
        QVERIFY(m_view->ShowDate(&february));
        ClickDay(1, 29);
        for (CMemsView* view : m_pages) {
            QVERIFY(view->IsHidden(0));
            QVERIFY(!view->IsHidden(1));
            QVERIFY(view->IsHidden(2));
            QCOMPARE(view->curRow(), 1);
        }
    }

    void ctrlClickWritesTheFileAndRecoloursTheCaption() {
        const CalDate date = Day(2001, 3, 16);
        QVERIFY(m_view->ShowDate(&date));
        CDayCaption* saturday = m_pages[KindPlans]->caption(2);  // 17 March
        // The baseline: no red before the toggle, so red found later comes from the new holiday
        // mark.
        QCOMPARE(CountRed(saturday->grab().toImage()), 0);
        ClickDay(1, 17, Qt::ControlModifier);
        // 4, 11, 18 and 25 are the Sundays of March 2001; the toggled 17 is put among them in
        // order.
        QCOMPARE(FileBytes("2001/03.hol"), QByteArray("04\r\n11\r\n17\r\n18\r\n25\r\n"));
        QCOMPARE(g_pageDates[2].holiday, 1);
        QVERIFY(CountRed(saturday->grab().toImage()) > 0);
        // The click with Ctrl marks a day without selecting it, so the 16th is still the selected
        // day.
        QCOMPARE(g_selDate.DayNumber(), 16);

        m_view->ToggleHoliday();  // the holiday command on the selected day
        QCOMPARE(FileBytes("2001/03.hol"), QByteArray("04\r\n11\r\n16\r\n17\r\n18\r\n25\r\n"));
    }

    // Both rows meet the same obstacle and differ only in the answer given to the box.
    void aFailedHolidayWriteAsksRetryOrDiscard_data() {
        QTest::addColumn<bool>("retry");
        QTest::newRow("retry after the obstacle is gone") << true;
        QTest::newRow("discard") << false;
    }
    void aFailedHolidayWriteAsksRetryOrDiscard() {
        QFETCH(bool, retry);
        const CalDate date = Day(2001, 3, 16);
        QVERIFY(m_view->ShowDate(&date));
        QVERIFY(ReplaceFileAtomically("2001", "in the way").ok());  // where the year folder goes
        Answered seen;
        // Queued before the click, because the click does not return until the box is closed. For
        // a retry the blocking file is removed while the box is open, so that the second attempt
        // succeeds.
        AnswerNextBox(retry ? QMessageBox::Retry : QMessageBox::Discard, &seen, [retry] {
            if (retry) std::remove("2001");
        });
        ClickDay(1, 17, Qt::ControlModifier);
        QCOMPARE(seen.objectName, QStringLiteral("holidaySaveError"));
        QCOMPARE(seen.title, QStringLiteral("Videvuva"));
        QVERIFY2(seen.text.contains(QStringLiteral("2001/03.hol")), qPrintable(seen.text));
        // The expected reason comes from the same IoStatus code as the message, so the check does
        // not depend on the wording of the system's error text.
        QVERIFY2(seen.text.contains(QString::fromLocal8Bit(IoStatus::Failure(ENOTDIR, "", "").Reason())),
                 qPrintable(seen.text));
        const MonthLayout& layout = m_view->model().layout(1);
        if (retry) {
            QCOMPARE(FileBytes("2001/03.hol"), QByteArray("04\r\n11\r\n17\r\n18\r\n25\r\n"));
            // Cells count from 0, so cell 16 is 17 March.
            QCOMPARE(layout.cell(16).useColour, 1);
            QCOMPARE(g_pageDates[2].holiday, 1);
        } else {
            // After a discard the obstacle is untouched, and grid and page show the day unmarked
            // as before the click.
            QCOMPARE(FileBytes("2001"), QByteArray("in the way"));
            QCOMPARE(layout.cell(16).useColour, 0);
            QCOMPARE(g_pageDates[2].holiday, 0);
        }
    }

    // The holiday box has no Cancel (the toggle cannot be called off): Escape discards the
    // change once the user confirms it, and No goes back to the box.
    void escapeOnTheHolidayBoxDiscardsAfterAsking() {
        const CalDate date = Day(2001, 3, 16);
        QVERIFY(m_view->ShowDate(&date));
        QVERIFY(ReplaceFileAtomically("2001", "in the way").ok());
        // Collects the boxes in the order they appear; a round is the failure box followed by its
        // confirmation.
        QStringList seen;
        int escapes = 0;
        auto* timer = new QTimer(this);
        timer->setInterval(20);
        // Runs every 20 ms and looks at whichever modal box is in front, since two kinds of box
        // follow one another inside a single click.
        connect(timer, &QTimer::timeout, [&seen, &escapes, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (modal->objectName() == QStringLiteral("holidaySaveError")) {
                // A box seen on two ticks in a row is noted once only.
                if (seen.isEmpty() || seen.last() != modal->objectName()) seen << modal->objectName();
                ++escapes;
                // From a timer of its own: the confirmation's loop runs inside the key press.
                QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
            } else if (modal->objectName() == QStringLiteral("confirmDiscardBox")) {
                auto* box = static_cast<QMessageBox*>(modal);
                seen << box->objectName() + QLatin1Char(' ') + box->text();
                // No the first time, Yes the second.
                box->button(seen.count(QStringLiteral("holidaySaveError")) == 1 ? QMessageBox::No : QMessageBox::Yes)
                    ->click();
                // Two rounds of two boxes make four entries, and then nothing is left to answer.
                if (seen.size() == 4) timer->stop();
            }
        });
        timer->start();
        ClickDay(1, 17, Qt::ControlModifier);
        // Stopped before a failed check can leave the function, since the slot refers to the local
        // variables `seen` and `escapes`.
        timer->stop();
        QCOMPARE(seen, (QStringList{QStringLiteral("holidaySaveError"),
                                    QStringLiteral("confirmDiscardBox 2001年3月の休日の変更を破棄しますか？"),
                                    QStringLiteral("holidaySaveError"),
                                    QStringLiteral("confirmDiscardBox 2001年3月の休日の変更を破棄しますか？")}));
        // Two, one for each time the failure box was up: a single Escape was enough to bring up
        // the confirmation.
        QCOMPARE(escapes, 2);
        QCOMPARE(FileBytes("2001"), QByteArray("in the way"));
        QCOMPARE(m_view->model().layout(1).cell(16).useColour, 0);
        QCOMPARE(g_pageDates[2].holiday, 0);
    }

    // A change of day writes the modified page first; if that fails and the user cancels, the
    // selection, the shown day and the unsaved text all stay.
    void aPageThatCannotBeSavedKeepsTheDay() {
        CPageEdit* page = m_pages[KindPlans]->edit(1);
        QTRY_COMPARE(QApplication::focusWidget(), page);
        QTest::keyClicks(page, QStringLiteral("plans"));
        QVERIFY(page->IsModified());

        InjectWriteFaultForTesting(ENOSPC);
        Answered seen;
        AnswerNextBox(QMessageBox::Cancel, &seen);
        ClickDay(1, 20);
        QCOMPARE(seen.objectName, QStringLiteral("saveFailedBox"));
        QCOMPARE(g_selDate.DayNumber(), 15);
        QCOMPARE(m_view->model().selCell(), (CellRef{1, 15}));
        QCOMPARE(g_pageDates[1].DayNumber(), 15);
        QVERIFY(page->IsModified());

        // Set again, because an injected fault does not outlast the failed attempt: the last click
        // below succeeds without clearing it.
        InjectWriteFaultForTesting(ENOSPC);
        AnswerNextBox(QMessageBox::Cancel, &seen);
        // Moving by command obeys the same rule as a click and reports the cancelled change by
        // returning false.
        QVERIFY(!m_view->Move(false, MoveDay));
        QCOMPARE(g_selDate.DayNumber(), 15);

        ClickDay(1, 20);  // no fault now: written, then the day changes
        QCOMPARE(g_selDate.DayNumber(), 20);
        QCOMPARE(FileBytes("2001/03/15.pla"), QByteArray("plans"));
    }

    // SaveAll(true) empties the pages when it succeeds, so a cancelled one must leave the text in
    // both views, also in the one that had no trouble.
    void aCancelledSaveAllKeepsBothViewsOnTheirDay() {
        CPageEdit* plans = m_pages[KindPlans]->edit(1);
        CPageEdit* diary = m_pages[KindDiary]->edit(1);
        QTRY_COMPARE(QApplication::focusWidget(), plans);
        QTest::keyClicks(plans, QStringLiteral("plans"));
        diary->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), diary);
        QTest::keyClicks(diary, QStringLiteral("diary"));
        // A folder with the name of the page's file makes writing that file fail without any
        // injected fault.
        QVERIFY(QDir().mkpath(QStringLiteral("2001/03/15.dia")));  // in the way of the diary page

        Answered seen;
        AnswerNextBox(QMessageBox::Cancel, &seen);
        QVERIFY(!m_view->SaveAll(true));
        QCOMPARE(seen.objectName, QStringLiteral("saveFailedBox"));
        QCOMPARE(plans->toPlainText(), QStringLiteral("plans"));
        QCOMPARE(diary->toPlainText(), QStringLiteral("diary"));
        QVERIFY(diary->IsModified());

        QVERIFY(QDir().rmdir(QStringLiteral("2001/03/15.dia")));
        // Puts the cursor behind the existing text, so that the typed words are appended to it.
        plans->moveCursor(QTextCursor::End);
        QTest::keyClicks(plans, QStringLiteral(" more"));
        QVERIFY(m_view->SaveAll(true));
        QCOMPARE(FileBytes("2001/03/15.pla"), QByteArray("plans more"));
        QCOMPARE(FileBytes("2001/03/15.dia"), QByteArray("diary"));
        // Only now, with both files written, has the page been emptied.
        QVERIFY(plans->toPlainText().isEmpty());
    }

    // The calendar does not keep the focus, whether it is set by code or by a click; it returns to
    // the very page that had it last, here first a plans page and then a diary page.
    void theCalendarHandsTheFocusBackToThePages() {
        CPageEdit* page = m_pages[KindPlans]->edit(1);
        QTRY_COMPARE(QApplication::focusWidget(), page);
        m_view->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page);
        m_pages[KindDiary]->edit(2)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_pages[KindDiary]->edit(2));
        // The grids start at x = 2, so a click at x = 1 reaches the calendar view itself and not a
        // grid.
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 3));  // beside the grids
        QTRY_COMPARE(QApplication::focusWidget(), m_pages[KindDiary]->edit(2));
        QVERIFY(!m_view->hasFocus());
    }

    // Around and below the grids the view shows the window colour, white like the pages.
    void theViewAroundTheGridsIsWhiteLikeThePages() {
        const QColor page = m_pages[KindPlans]->edit(1)->palette().color(QPalette::Base);
        const QImage image = m_view->grab().toImage();
        // bottom() is the last pixel row inside the grid, so two more is clearly outside it.
        const int below = m_view->grid(2)->geometry().bottom() + 2;
        QVERIFY(below < image.height());
        // Samples the strip left of the grids, the space just under the bottom one and the lower
        // edge of the view.
        for (const QPoint at : {QPoint(0, 3), QPoint(1, below), QPoint(image.width() / 2, image.height() - 1)})
            QCOMPARE(QColor(image.pixel(at)), page);
    }

    // Row 0 is the day before the selected one, so its text belongs in the file of the 14th
    // although the 15th is the current day.
    void saveAllWritesThePages() {
        CPageEdit* page = m_pages[KindDiary]->edit(0);
        page->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page);
        QTest::keyClicks(page, QStringLiteral("diary"));
        QVERIFY(m_view->SaveAll(false));
        QCOMPARE(FileBytes("2001/03/14.dia"), QByteArray("diary"));
    }

private:
    // Clicks the centre of a day's cell. The day number is first turned into its position in the
    // month, which differs in September 1752, where days were left out; otherwise day 17 has
    // position 17 and thus cell 16.
    void ClickDay(int grid, int day, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const MonthLayout& layout = m_view->model().layout(grid);
        const int p = DayIndexFromNumber(day, g_gridDates[grid].isSep1752);
        const CellRect& r = layout.cell(p - 1).cellRect;
        QTest::mouseClick(m_view->grid(grid), Qt::LeftButton, modifiers,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // Answers the next modal message box with `button`, after `before`, noting what it said.
    void AnswerNextBox(QMessageBox::StandardButton button, Answered* seen, std::function<void()> before = {}) {
        *seen = {};
        // The function schedules itself again, so it has to reach itself after AnswerNextBox has
        // returned; the shared pointer it captures keeps it alive between the timer shots.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [=]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                // No box yet: look again in 10 ms.
                QTimer::singleShot(10, *poll);
                return;
            }
            // Noted before the click, after which the box may be gone. `seen` must outlive the
            // box, so tests keep it as a local next to the call that opens it.
            seen->objectName = box->objectName();
            seen->title = box->windowTitle();
            seen->text = box->text();
            if (before) before();
            // A box without the expected button is rejected, so that the test goes on to a failed
            // comparison instead of hanging in the box.
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
            *poll = nullptr;  // ends the cycle
        };
        // The first look happens in the event loop, so the caller can go on and trigger the box.
        QTimer::singleShot(0, *poll);
    }

    std::unique_ptr<CalendarTestFolder> m_dir;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<CSaveFailureBox> m_asker;
    std::unique_ptr<DayChange> m_road;
    // The window owns the calendar and both page views, so these pointers are valid only between
    // init and cleanup.
    CCalsView* m_view = nullptr;
    CMemsView* m_pages[2] = {};  // by kind
};

// Supplies main with a QApplication; the moc output is included below because the test class is
// declared in a source file.
QTEST_MAIN(CalendarPanesTest)
#include "CalendarPanes_qtest.moc"
