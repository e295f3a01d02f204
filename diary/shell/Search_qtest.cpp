#include "testing/ShellTestSupport.h"
#include "testing/TestDay.h"

#include "common/platform/Cp932.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CDataTreeWatcher.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/search/CSearchCombo.h"
#include "diary/search/SearchRequest.h"
#include "res/diary/Resource.h"
#include "tools/datagen/DataGenerator.h"

#include <QAbstractItemView>
#include <QDirIterator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace {

QString DateText(const CalDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
}

// A page file below the data folder, its text given in UTF-8 and stored as code page 932.
void WritePage(const ShellTestEnv& env, const QString& relative, const QString& text) {
    std::string bytes;
    const QString path = env.data(relative);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(EncodeCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        &bytes));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QString SelectedText(const CPageEdit* page) {
    return page->textCursor().selectedText();
}

// Which page edit (g_pPageEdit index) has the focus, or -1.
int FocusedPage() {
    for (int i = 0; i < 6; ++i)
        if (g_pPageEdit[i] && QApplication::focusWidget() == g_pPageEdit[i]) return i;
    return -1;
}

// Closes every modal box that shows and notes its name and text, one line each.
class ModalBoxes {
public:
    ModalBoxes() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_seen << box->objectName() + QLatin1Char(' ') + box->text();
                box->accept();
            }
        });
        m_timer.start(10);
    }
    const QStringList& seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// The pixels of a widget in its palette's highlight colour.
int HighlightedPixels(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QRgb highlight = widget->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF)) ++n;
    return n;
}

}  // namespace

class SearchTest : public QObject, protected ShellFrameFixture {
    Q_OBJECT

private slots:
    void init() { NewEnv(); }
    void cleanup() { EndFrame(); }

    void goToDateShowsTheDayAndSelectsTheHit() {
        WritePage(*m_env, QStringLiteral("1999/12/31.dia"), QStringLiteral("年末\r\n大掃除"));
        QVERIFY(Start());
        const CalDate day = Day(1999, 12, 31);
        SearchRequest hit;
        hit.nKind = 1;
        hit.nStart = 6;  // behind "年末" and CR LF
        hit.nEnd = 12;
        // From another page, the focus goes to the hit's page straight away, not through the
        // plans page first.
        g_pPageEdit[5]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[5]));
        QList<QWidget*> focused;
        const auto watch = connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused << now; });
        QVERIFY(m_frame->GoToDate(&day, &hit));
        disconnect(watch);
        QCOMPARE(DateText(g_selDate), QStringLiteral("1999-12-31"));
        CPageEdit* page = g_pPageEdit[4];
        QCOMPARE(focused, QList<QWidget*>{page});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page));
        QCOMPARE(SelectedText(page), QStringLiteral("大掃除"));

        // Without a hit the plans page gets the caret at its start.
        const CalDate other = Day(2000, 1, 2);
        QVERIFY(m_frame->GoToDate(&other, nullptr));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2000-01-02"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
    }

    // The search's walk of the tree tells the watch which folders hold no sync tool's conflict
    // copy, so that showing their days does not list them again; a copy in a folder at the
    // walk, and one that lands in a folder after it, are still taken in when their day shows.
    void theSearchWalkSparesListingsAndMissesNoCopy() {
        WritePage(*m_env, QStringLiteral("2001/05/10.pla"), QStringLiteral("cat"));
        WritePage(*m_env, QStringLiteral("2001/06/10.pla"), QStringLiteral("cat"));
        WritePage(*m_env, QStringLiteral("2001/06/10.sync-conflict-20010610-101010-ABCDEFG.pla"),
                  QStringLiteral("cat\r\nfrom the copy"));
        WritePage(*m_env, QStringLiteral("2001/07/10.pla"), QStringLiteral("cat"));
        QVERIFY(Start());
        auto* watcher = m_frame->findChild<CDataTreeWatcher*>();
        QVERIFY(watcher);
        const DataTreeWatch& watch = watcher->watch();
        QTRY_VERIFY(watch.IsWatched("2001/07"));
        TypeSearch(QStringLiteral("cat"));
        PressKeys({QStringLiteral("F6")});
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-05-10"));
        QVERIFY(watch.IsWithoutConflictCopies("2001/07"));  // never shown
        QVERIFY(!watch.IsWithoutConflictCopies("2001/06"));

        const QString landed = QStringLiteral("2001/07/10.sync-conflict-20010710-101010-ABCDEFG.pla");
        WritePage(*m_env, landed, QStringLiteral("cat\r\nlanded later"));
        QTRY_VERIFY(!watch.IsWithoutConflictCopies("2001/07"));
        PressKeys({QStringLiteral("F6")});
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-06-10"));
        QVERIFY(g_pPageEdit[1]->toPlainText().contains(QStringLiteral("from the copy")));
        PressKeys({QStringLiteral("F6")});
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-07-10"));
        QVERIFY(g_pPageEdit[1]->toPlainText().contains(QStringLiteral("landed later")));
        QVERIFY(!QFile::exists(m_env->data(landed)));
    }

    void goToDateRefusesAnInvalidDate() {
        QVERIFY(Start());
        CalDate bad;
        bad.Parse("2001/02/30", kPagePathFormat);
        QVERIFY(bad.invalid);
        for (int i = 0; i < 2; ++i) {
            QString text;
            AnswerModalBox(QStringLiteral("invalidDateBox"), QMessageBox::Ok, &text);
            QVERIFY(!m_frame->GoToDate(&bad, nullptr));
            QCOMPARE(text, QStringLiteral("日付が不正です。"));
            QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        }
    }

    // Enter searches towards the past from the page used last, the next Enter goes on from the
    // match, and the focus stays in the box with the match visibly selected in its page.
    void enterInTheBoxTwice() {
        WritePage(*m_env, QStringLiteral("2001/03/15.pla"), QStringLiteral("cat and cat"));
        WritePage(*m_env, QStringLiteral("2001/03/15.dia"), QStringLiteral("a cat"));
        WritePage(*m_env, QStringLiteral("2001/03/10.pla"), QStringLiteral("予定 cat"));
        QVERIFY(Start());
        TypeSearch(QStringLiteral("cat"));
        CSearchCombo* combo = m_frame->SearchCombo();
        struct Hit {
            const char* day;
            int page;
            int position;
        };
        const Hit hits[] = {{"2001-03-15", 1, 0}, {"2001-03-15", 1, 8}, {"2001-03-15", 4, 2}, {"2001-03-10", 1, 3}};
        for (const Hit& hit : hits) {
            KeyToFocus(Qt::Key_Return);
            QCOMPARE(DateText(g_selDate), QString::fromLatin1(hit.day));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
            CPageEdit* page = g_pPageEdit[hit.page];
            QCOMPARE(g_pLastPage, page);
            QCOMPARE(SelectedText(page), QStringLiteral("cat"));
            QCOMPARE(page->textCursor().selectionStart(), hit.position);
            QVERIFY(HighlightedPixels(page) > 20);
            QCOMPARE(combo->currentText(), QStringLiteral("cat"));
        }
        QCOMPARE(combo->count(), 1);
        ModalBoxes boxes;
        KeyToFocus(Qt::Key_Return);
        QCOMPARE(boxes.seen(), QStringList{QStringLiteral("searchEndBox cat の検索が終了しました。")});
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-10"));
        QCOMPARE(SelectedText(g_pPageEdit[1]), QStringLiteral("cat"));
        QCOMPARE(m_frame->focusWidget(), static_cast<QWidget*>(combo));
    }

    void jumpsOnAGeneratedFolder() {
        DataGenOptions options;
        options.folder = QFile::encodeName(m_env->dataDir()).toStdString();
        options.years = 3;
        options.firstYear = 1998;
        DataGenStats stats;
        QVERIFY(GenerateDataFolder(options, &stats).ok());
        // The first and last page file, found here by their names alone.
        const QRegularExpression name(QStringLiteral("^(\\d{4})/(0[1-9]|1[0-2])/(0[1-9]|[12]\\d|3[01])\\.(pla|dia)$"));
        QStringList pages;
        QDirIterator it(m_env->dataDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(m_env->dataDir()).relativeFilePath(it.next());
            if (name.match(relative).hasMatch()) pages << relative;
        }
        pages.sort();
        QVERIFY(pages.size() > 100);
        QVERIFY(Start());
        for (const QString& keys : {QStringLiteral("Shift+F6"), QStringLiteral("Shift+F7")}) {
            const bool first = keys == QStringLiteral("Shift+F6");
            const QString file = first ? pages.first() : pages.last();
            const QString day = file.left(10);
            // The plans page when the day has one, else the diary page.
            const bool plans = pages.contains(day + QStringLiteral(".pla"));
            const QString expected = QString(day).replace(QLatin1Char('/'), QLatin1Char('-'));
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(keys));
            QCOMPARE(DateText(g_selDate), expected);
            QCOMPARE(FocusedPage(), plans ? 1 : 4);
            QCOMPARE(g_pPageEdit[FocusedPage()]->textCursor().position(), 0);
            QVERIFY(!g_pPageEdit[FocusedPage()]->textCursor().hasSelection());
        }
    }

    // The hit's bytes, line ends counted as the file has them, become exactly the selection,
    // and the next search starts behind it.
    void matchAfterLineEndsSelectedExactly_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QStringLiteral("一行目\r\n二行目 cat\r\ncat")
                               << QStringLiteral("一行目\n二行目 cat\ncat");
        QTest::newRow("LF alone") << QStringLiteral("一行目\n二行目 cat\ncat")
                                  << QStringLiteral("一行目\n二行目 cat\ncat");
        QTest::newRow("empty lines") << QStringLiteral("\r\n\r\nｶﾅ cat\r\n\r\ncat")
                                     << QStringLiteral("\n\nｶﾅ cat\n\ncat");
    }
    void matchAfterLineEndsSelectedExactly() {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        WritePage(*m_env, QStringLiteral("2001/02/01.dia"), file);
        QVERIFY(Start());
        TypeSearch(QStringLiteral("cat"));
        PressKeys({QStringLiteral("F5")});
        CPageEdit* page = g_pPageEdit[4];
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-02-01"));
        QCOMPARE(page->toPlainText(), shown);
        QCOMPARE(page->textCursor().selectionStart(), shown.indexOf(QStringLiteral("cat")));
        QCOMPARE(page->textCursor().selectionEnd(), shown.indexOf(QStringLiteral("cat")) + 3);
        PressKeys({QStringLiteral("F6")});
        QCOMPARE(page->textCursor().selectionStart(), shown.lastIndexOf(QStringLiteral("cat")));
        QCOMPARE(SelectedText(page), QStringLiteral("cat"));
    }

    void matchFarDownIsScrolledIntoView() {
        QString text;
        for (int i = 0; i < 200; ++i) text += QStringLiteral("行 %1\r\n").arg(i);
        WritePage(*m_env, QStringLiteral("2001/03/10.pla"), text + QStringLiteral("cat"));
        QVERIFY(Start());
        TypeSearch(QStringLiteral("cat"));
        PressKeys({QStringLiteral("F7")});
        CPageEdit* page = g_pPageEdit[1];
        QCOMPARE(SelectedText(page), QStringLiteral("cat"));
        QVERIFY(page->viewport()->rect().contains(page->cursorRect()));
    }

    // A found day that does not exist answers with the message every time, and nothing moves.
    void invalidFoundDay_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("keys");
        QTest::newRow("year 0000, jump to the first day")
            << QStringLiteral("0000/01/05.pla") << QStringLiteral("Shift+F6");
        QTest::newRow("30 February, search from the last day")
            << QStringLiteral("2001/02/30.dia") << QStringLiteral("F8");
    }
    void invalidFoundDay() {
        QFETCH(QString, file);
        QFETCH(QString, keys);
        WritePage(*m_env, file, QStringLiteral("cat"));
        QVERIFY(Start());
        TypeSearch(QStringLiteral("cat"));
        g_pPageEdit[1]->setFocus();
        ModalBoxes boxes;
        for (int i = 0; i < 3; ++i) {
            PressKeys({keys});
            QCOMPARE(boxes.seen().size(), i + 1);
            QCOMPARE(boxes.seen().last(), QStringLiteral("invalidDateBox 日付が不正です。"));
            QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
            QVERIFY(Reactivate());
        }
    }

    // The end message for a search, with its text in front; nothing at all for a jump that
    // finds nothing or a search with an empty box.
    void nothingFound() {
        WritePage(*m_env, QStringLiteral("2001/03/10.pla"), QStringLiteral("Cat ＣＡＴ ｃａｔ"));
        QVERIFY(Start());
        ModalBoxes boxes;
        PressKeys({QStringLiteral("F5"), QStringLiteral("F7")});
        QTest::qWait(50);
        QCOMPARE(boxes.seen(), QStringList());
        TypeSearch(QStringLiteral("cat"));
        PressKeys({QStringLiteral("F5")});
        QCOMPARE(boxes.seen(), QStringList{QStringLiteral("searchEndBox cat の検索が終了しました。")});
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
    }

    void jumpInAnEmptyTreeSaysNothing() {
        QVERIFY(Start());
        ModalBoxes boxes;
        PressKeys({QStringLiteral("Shift+F6"), QStringLiteral("Shift+F7")});
        QTest::qWait(50);
        QCOMPARE(boxes.seen(), QStringList());
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        TypeSearch(QStringLiteral("cat"));
        PressKeys({QStringLiteral("F6")});
        QCOMPARE(boxes.seen(), QStringList{QStringLiteral("searchEndBox cat の検索が終了しました。")});
    }

    // What was typed and not yet saved is not searched; showing the found day saves it.
    void unsavedTextIsSavedNotSearched() {
        WritePage(*m_env, QStringLiteral("2001/03/10.pla"), QStringLiteral("dog"));
        QVERIFY(Start());
        QTest::keyClicks(g_pPageEdit[1], QStringLiteral("dog"));
        TypeSearch(QStringLiteral("dog"));
        // From the caret behind the typed text, backward: the day's own file does not exist.
        m_frame->findChild<QToolButton*>(QStringLiteral("button%1").arg(ID_SEARCH_BACKWARD))->click();
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-10"));
        QCOMPARE(SelectedText(g_pPageEdit[1]), QStringLiteral("dog"));
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("dog"));
    }

    // Esc in the open history list closes the list; the day stays.
    void escapeClosesTheOpenList() {
        QVERIFY(Start());
        TypeSearch(QStringLiteral("cat"));
        ModalBoxes boxes;
        KeyToFocus(Qt::Key_Return);  // "cat" into the list
        QVERIFY(Reactivate());
        PressKeys({QStringLiteral("F3")});
        CSearchCombo* combo = m_frame->SearchCombo();
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
        // Outside the list Esc goes back to today as ever.
        KeyToFocus(Qt::Key_Escape);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
    }

private:
    void TypeSearch(const QString& text) {
        PressKeys({QStringLiteral("F9")});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_frame->SearchCombo()));
        m_frame->SearchCombo()->lineEdit()->clear();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QCOMPARE(m_frame->SearchCombo()->currentText(), text);
    }
    static void PressKeys(const QStringList& keys) {
        for (const QString& k : keys) QTest::keySequence(QApplication::focusWidget(), QKeySequence(k));
    }

    // The offscreen platform does not give the window back its activation after a box.
    bool Reactivate() {
        m_frame->activateWindow();
        return QTest::qWaitForWindowActive(m_frame.get());
    }
};

QTEST_MAIN(SearchTest)
#include "Search_qtest.moc"
