// Pages that follow their files: a page view watching the data tree (CDataTreeWatcher) on the
// offscreen platform, with files changed on disk as another device's sync tool changes them.
#include "diary/calendar/CalendarModel.h"
#include "testing/TestDay.h"
#include "diary/pages/CDataTreeWatcher.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"
#include "testing/TestDataFolder.h"

#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// As a sync tool puts a file in place: written beside it, then renamed over it.
void Land(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    TestDir::WriteBytes(path + ".tmp", bytes);
    fs::rename(path + ".tmp", path);
}

QString Text(const CPageEdit* edit) {
    return edit->toPlainText();
}

// Generous: the notification comes at once, but a loaded machine may be slow to run the loop.
constexpr int kWaitMs = 10000;

}  // namespace

class PageFollowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<TestDataFolder>("data");
        QVERIFY(m_dir->ok());
        m_view = std::make_unique<CMemsView>();
        m_view->SetKind(KindPlans);
        m_watcher = new CDataTreeWatcher(m_dir->DataPath(), m_view.get());
        m_view->SetWatcher(m_watcher);
        m_watcher->Start();
        m_view->resize(300, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const CalDate days[3] = {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)};
        m_view->ShowDays(1, days, Day(2001, 2, 5));
    }
    void cleanup() {
        m_view.reset();
        m_dir.reset();
    }

    // A page arrives for a shown day that had none, in a month folder that did not exist.
    void anArrivingPageIsShown() {
        CPageEdit* edit = m_view->edit(1);
        QSignalSpy notes(edit, &CPageEdit::statusMessage);
        g_bIndexStale = 0;
        Land("2001/02/05.pla", "from B\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(Text(edit), QStringLiteral("from B\n"), kWaitMs);
        QVERIFY(!edit->IsModified());
        QCOMPARE(g_bIndexStale, 1);
        QVERIFY(!notes.isEmpty());
        QVERIFY(notes.last().at(0).toString().contains(QStringLiteral("2001年2月5日の")));
        QCOMPARE(Text(m_view->edit(0)), QString());
    }

    // The caret stays on its line and column, the scroll where it was, as far as the text allows.
    void anUnchangedPageFollowsWithCaretAndScrollKept() {
        std::string lines;
        for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
        Land("2001/02/05.pla", lines);
        CPageEdit* edit = m_view->edit(1);
        QTRY_COMPARE_WITH_TIMEOUT(edit->document()->blockCount(), 201, kWaitMs);
        QTextCursor cursor(edit->document()->findBlockByNumber(150));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        edit->setTextCursor(cursor);
        edit->verticalScrollBar()->setValue(120);
        const int scroll = edit->verticalScrollBar()->value();

        Land("2001/02/05.pla", "new first line\r\n" + lines);
        QTRY_COMPARE_WITH_TIMEOUT(edit->document()->blockCount(), 202, kWaitMs);
        QCOMPARE(edit->textCursor().blockNumber(), 150);
        QCOMPARE(edit->textCursor().positionInBlock(), 3);
        QCOMPARE(edit->verticalScrollBar()->value(), scroll);

        Land("2001/02/05.pla", "short\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(Text(edit), QStringLiteral("short\n"), kWaitMs);
        QCOMPARE(edit->textCursor().blockNumber(), 1);
    }

    // A page the user changed, or one an input method is composing in, is not reloaded; its
    // save merges instead.
    void aChangedPageIsMergedAtItsSave() {
        Land("2001/02/05.pla", "a\r\n");
        CPageEdit* edit = m_view->edit(1);
        QTRY_COMPARE_WITH_TIMEOUT(Text(edit), QStringLiteral("a\n"), kWaitMs);
        edit->moveCursor(QTextCursor::End);
        edit->insertPlainText(QStringLiteral("mine"));
        edit->document()->setModified(true);

        Land("2001/02/05.pla", "a\r\ntheirs\r\n");
        QTest::qWait(300);
        QCOMPARE(Text(edit), QStringLiteral("a\nmine"));
        QSignalSpy notes(edit, &CPageEdit::statusMessage);
        QVERIFY(edit->SavePage(false).ok());
        QCOMPARE(TestDir::ReadBytes("2001/02/05.pla"), std::string("a\r\ntheirs\r\nmine"));
        // The edit shows what was written, unchanged again.
        QCOMPARE(Text(edit), QStringLiteral("a\ntheirs\nmine"));
        QVERIFY(!edit->IsModified());
        QVERIFY(!notes.isEmpty());
        QVERIFY(notes.last().at(0).toString().contains(QStringLiteral("両方")));
    }

    void aPageBeingComposedInIsNotReloaded() {
        Land("2001/02/05.pla", "a\r\n");
        CPageEdit* edit = m_view->edit(1);
        QTRY_COMPARE_WITH_TIMEOUT(Text(edit), QStringLiteral("a\n"), kWaitMs);
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QInputMethodEvent compose(QStringLiteral("にほ"), {});
        QCoreApplication::sendEvent(edit, &compose);
        QVERIFY(!edit->IsModified());

        Land("2001/02/05.pla", "a\r\ntheirs\r\n");
        QTest::qWait(300);
        QCOMPARE(Text(edit), QStringLiteral("a\n"));
        QCOMPARE(edit->textCursor().block().layout()->preeditAreaText(), QStringLiteral("にほ"));
    }

    // A sync tool's conflict copy beside a shown page is taken into it, whether it is there when
    // the day is shown or lands while it is.
    void conflictCopiesAreTakenIntoTheShownPage() {
        fs::create_directories("2001/02");
        TestDir::WriteBytes("2001/02/04.pla", "a\r\n");
        TestDir::WriteBytes("2001/02/04.sync-conflict-20010204-101010-ABCDEFG.pla", "a\r\nb\r\n");
        const CalDate days[3] = {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)};
        m_view->ShowDays(1, days, Day(2001, 2, 5));
        QCOMPARE(Text(m_view->edit(0)), QStringLiteral("a\nb\n"));
        QVERIFY(!fs::exists("2001/02/04.sync-conflict-20010204-101010-ABCDEFG.pla"));

        CPageEdit* edit = m_view->edit(1);
        QSignalSpy notes(m_view.get(), &CMemsView::statusMessage);
        Land("2001/02/05.pla", "page\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(Text(edit), QStringLiteral("page\n"), kWaitMs);
        Land("2001/02/05 (conflicted copy 2001-02-05 101010).pla", "copy\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(Text(edit), QStringLiteral("page\ncopy\n"), kWaitMs);
        QCOMPARE(TestDir::ReadBytes("2001/02/05.pla"), std::string("page\r\ncopy\r\n"));
        QVERIFY(!fs::exists("2001/02/05 (conflicted copy 2001-02-05 101010).pla"));
        QVERIFY(!edit->IsModified());
        QTRY_VERIFY_WITH_TIMEOUT(!notes.isEmpty(), kWaitMs);
        QVERIFY(notes.last().at(0).toString().contains(QStringLiteral("競合コピー")));
    }

    // A month folder looked through once is not listed again at each change of day while
    // nothing changes in it; a copy that lands in it while none of its days is shown is still
    // taken in when its day comes back.
    void aCopyThatLandsWhileItsDayIsAwayIsTakenOnItsReturn() {
        fs::create_directories("2001/02");
        TestDir::WriteBytes("2001/02/05.pla", "page\r\n");
        const DataTreeWatch& watch = m_watcher->watch();
        QTRY_VERIFY_WITH_TIMEOUT(watch.IsWatched("2001/02"), kWaitMs);
        QCoreApplication::processEvents();
        const CalDate february[3] = {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)};
        const CalDate march[3] = {Day(2001, 3, 4), Day(2001, 3, 5), Day(2001, 3, 6)};
        m_view->ShowDays(1, february, Day(2001, 2, 5));
        QVERIFY(watch.IsWithoutConflictCopies("2001/02"));
        m_view->ShowDays(1, march, Day(2001, 2, 5));
        QCoreApplication::processEvents();
        QVERIFY(watch.IsWithoutConflictCopies("2001/02"));

        const std::string copy = "2001/02/05.sync-conflict-20010205-101010-ABCDEFG.pla";
        Land(copy, "page\r\ncopy\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!watch.IsWithoutConflictCopies("2001/02"), kWaitMs);
        QVERIFY(fs::exists(copy));
        m_view->ShowDays(1, february, Day(2001, 2, 5));
        QCOMPARE(Text(m_view->edit(1)), QStringLiteral("page\ncopy\n"));
        QVERIFY(!fs::exists(copy));
    }

private:
    std::unique_ptr<TestDataFolder> m_dir;
    std::unique_ptr<CMemsView> m_view;
    CDataTreeWatcher* m_watcher = nullptr;
};

QTEST_MAIN(PageFollowTest)
#include "PageFollow_qtest.moc"
