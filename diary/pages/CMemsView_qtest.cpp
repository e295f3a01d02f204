// A page view on the offscreen platform: row layout, hidden rows, pages read and written at
// a change of day, a failed save, refused characters, read-only pages and the focus.
#include "common/platform/Cp932.h"
#include "common/platform/FileSystem.h"
#include "testing/TestDataFolder.h"
#include "diary/calendar/CSaveFailureBox.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/CPageScrollBar.h"
#include "diary/pages/DayChange.h"
#include "diary/pages/PageText.h"
#include "diary/pages/PaneKind.h"
#include "testing/CPlainPageEdit.h"
#include "testing/TestDay.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

Q_DECLARE_METATYPE(CalDate)

namespace {

// The paint events of one widget itself.
struct PaintsOf : QObject {
    explicit PaintsOf(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

// The days of the rows and today, as the calendar would hand them to the views.
CalDate s_days[3];
CalDate s_today;

// The rows of the normal display around a day.
void SelectAround(int y, int m, int d) {
    const CalDate sel = Day(y, m, d);
    s_days[0].Shift(0, 0, -1, &sel);
    s_days[1] = sel;
    s_days[2].Shift(0, 0, 1, &sel);
}

std::string ReadBytes(const std::string& path) {
    return TestDir::ReadBytes(path);
}
void WriteBytes(const std::string& path, const std::string& bytes) {
    TestDir::WriteBytes(path, bytes);
}

std::string Cp932(const char* utf8) {
    std::string bytes;
    Cp932FromUtf8(utf8, &bytes);
    return bytes;
}

// Types `text` as key presses, one character (or surrogate pair) at a time; '\r' is Enter.
void Type(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
        i += one.size() - 1;
        const int key = one == QLatin1String("\r") ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

// Answers the next "Videvuva" message box with `button` (after `before`), recording its text.
void AnswerMessageBox(QMessageBox::StandardButton button, QString* text, std::function<void()> before = {}) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        *text = box->windowTitle() + QLatin1Char('|') + box->text();
        if (before) {
            before();
        }
        box->button(button)->click();
    });
    timer->start();
}

}  // namespace

class CMemsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<TestDataFolder>("data");
        QVERIFY(m_dir->ok());
        s_today = Day(2001, 2, 5);
        g_pLastPage = nullptr;
        m_window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_plans = new CMemsView(m_window.get());
        m_diary = new CMemsView(m_window.get());
        layout->addWidget(m_plans);
        layout->addWidget(m_diary);
        m_plans->SetKind(KindPlans);
        m_diary->SetKind(KindDiary);
        m_asker = std::make_unique<CSaveFailureBox>(m_window.get());
        m_road = std::make_unique<DayChange>(*m_asker);
        m_road->SetViews(m_plans, m_diary);
        m_window->resize(500, 301);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        m_road.reset();
        m_asker.reset();
        m_dir.reset();
    }

    void namesAndGlobals() {
        QCOMPARE(m_window->findChild<CMemsView*>(QStringLiteral("plansView")), m_plans);
        QCOMPARE(m_window->findChild<CMemsView*>(QStringLiteral("diaryView")), m_diary);
        // Only the main frame that makes the views sets the globals.
        QCOMPARE(g_pPageView[KindPlans], nullptr);
        QCOMPARE(g_pPageView[KindDiary], nullptr);
        for (int kind = 0; kind < 2; ++kind) {
            for (int row = 0; row < 3; ++row) {
                auto* edit = m_window->findChild<CPageEdit*>(QStringLiteral("pageEdit%1%2").arg(kind).arg(row));
                QVERIFY(edit);
                QCOMPARE(g_pPageEdit[kind * 3 + row], edit);
                int k = -1, r = -1;
                edit->GetPosition(&k, &r);
                QCOMPARE(k, kind);
                QCOMPARE(r, row);
                QVERIFY(m_window->findChild<CDayCaption*>(QStringLiteral("dayCaption%1%2").arg(kind).arg(row)));
            }
        }
    }

    void rowLayout_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("301: rows of 100, the last line free") << 301;
        QTest::newRow("300") << 300;
        QTest::newRow("302: two lines free") << 302;
        QTest::newRow("120") << 120;
    }
    void rowLayout() {
        QFETCH(int, height);
        m_window->resize(500, height);
        QTRY_COMPARE(m_plans->height(), height);
        // The test machine's font is 9-point IPAGothic, 12 pixels: a line of 13 pixels without
        // leading, and a caption a third higher than a line.
        const QFontMetrics fm(m_plans->font());
        QCOMPARE(QFontInfo(m_plans->font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(fm.height() + fm.leading(), 13);
        const int caption = 17;
        const int row = height / 3;
        QCOMPARE(m_plans->captionHeight(), caption);
        QCOMPARE(m_plans->rowHeight(), row);
        const int cx = m_plans->width();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(m_plans->caption(i)->geometry(), QRect(0, i * row, cx, caption));
            QCOMPARE(m_plans->edit(i)->geometry(), QRect(0, i * row + caption + 1, cx, row - caption - 2));
        }
        QCOMPARE(m_plans->edit(2)->geometry().bottom(), 3 * row - 2);
    }

    void editLooksLikeAPage() {
        CPageEdit* edit = m_plans->edit(1);
        QCOMPARE(edit->frameShape(), QFrame::NoFrame);
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(edit->palette().color(QPalette::Inactive, QPalette::Highlight),
                 edit->palette().color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(edit->font(), m_plans->font());
        // The margins beside the text are the page's own white, not the window's grey.
        const QImage image = m_plans->grab().toImage();
        const QColor base = edit->palette().color(QPalette::Base);
        const QRect at = edit->geometry();
        QCOMPARE(QColor(image.pixel(at.left(), at.center().y())), base);
        QCOMPARE(QColor(image.pixel(at.left() + edit->viewport()->geometry().right() + 1, at.center().y())), base);
        QCOMPARE(QColor(image.pixel(at.center().x(), at.top() - 1)), base);  // between caption and edit
    }

    void hiddenRows_data() {
        QTest::addColumn<CalDate>("first");
        QTest::addColumn<CalDate>("second");
        QTest::addColumn<CalDate>("third");
        QTest::addColumn<int>("hidden");  // bit i: row i hidden
        CalDate feb29common = Day(2003, 2, 1);
        feb29common.SetDayNumber(29);
        CalDate feb29other = Day(2005, 2, 1);
        feb29other.SetDayNumber(29);
        QTest::newRow("three years around 29 February 2004") << feb29common << Day(2004, 2, 29) << feb29other << 5;
        CalDate beforeYear1;
        const CalDate first = Day(1, 1, 1);
        beforeYear1.Shift(0, 0, -1, &first);
        QTest::newRow("1 January 0001") << beforeYear1 << first << Day(1, 1, 2) << 1;
        CalDate afterYear9999;
        const CalDate last = Day(9999, 12, 31);
        afterYear9999.Shift(0, 0, 1, &last);
        QTest::newRow("31 December 9999") << Day(9999, 12, 30) << last << afterYear9999 << 4;
    }
    void hiddenRows() {
        QFETCH(CalDate, first);
        QFETCH(CalDate, second);
        QFETCH(CalDate, third);
        QFETCH(int, hidden);
        // A page of the day that will be shown again later.
        SelectAround(2001, 3, 10);
        WriteBytes("2001/03/09.pla", "again");
        s_days[0] = first;
        s_days[1] = second;
        s_days[2] = third;
        QVERIFY(ChangeDay());
        for (int i = 0; i < 3; ++i) {
            const bool h = (hidden >> i) & 1;
            QCOMPARE(m_plans->IsHidden(i), h);
            QCOMPARE(m_plans->edit(i)->isHidden(), h);
            QCOMPARE(m_plans->caption(i)->IsShown(), !h);
            QCOMPARE(m_plans->edit(i)->page().HasDay(), !h);
        }
        // A hidden row that is given a valid day again is shown and loaded.
        SelectAround(2001, 3, 10);
        QVERIFY(ChangeDay());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!m_plans->IsHidden(i));
            QVERIFY(!m_plans->edit(i)->isHidden());
        }
        QCOMPARE(m_plans->edit(0)->toPlainText(), QStringLiteral("again"));
        QCOMPARE(fs::exists("0001"), false);
    }

    void typedTextIsWrittenAtTheNextDay() {
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        QVERIFY(!fs::exists("2001"));  // showing creates nothing
        CPageEdit* edit = m_plans->edit(1);
        QVERIFY(!edit->IsModified());
        Type(edit, QStringLiteral("会議 10:00\rｶｲｷﾞ"));
        QVERIFY(edit->IsModified());
        QCOMPARE(edit->toPlainText(), QStringLiteral("会議 10:00\nｶｲｷﾞ"));

        SelectAround(2001, 2, 8);
        QVERIFY(ChangeDay());
        QCOMPARE(ReadBytes("2001/02/05.pla"), Cp932("会議 10:00\r\nｶｲｷﾞ"));
        QVERIFY(!fs::exists("2001/02/05.dia"));
        QVERIFY(!fs::exists("2001/02/07.pla"));
        QCOMPARE(edit->toPlainText(), QString());
        QVERIFY(!edit->IsModified());

        // Back on the 5th the page shows again; unchanged, it is not rewritten.
        const auto written = fs::last_write_time("2001/02/05.pla");
        fs::last_write_time("2001/02/05.pla", written - std::chrono::hours(1));
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        QCOMPARE(edit->toPlainText(), QStringLiteral("会議 10:00\nｶｲｷﾞ"));
        SelectAround(2001, 2, 6);
        QVERIFY(ChangeDay());
        QCOMPARE(fs::last_write_time("2001/02/05.pla"), written - std::chrono::hours(1));
    }

    // The rows are not emptied before the new pages come in: each shows its new page alone,
    // unmodified, with nothing left to undo from the day before.
    void newDayReplacesTheText_data() {
        QTest::addColumn<bool>("deleteAgain");  // what was typed is deleted before the change
        QTest::addColumn<bool>("nextHasFile");
        QTest::newRow("typed, next day without a page") << false << false;
        QTest::newRow("typed and deleted, next day without a page") << true << false;
        QTest::newRow("typed, next day with a page") << false << true;
    }
    void newDayReplacesTheText() {
        QFETCH(bool, deleteAgain);
        QFETCH(bool, nextHasFile);
        if (nextHasFile) {
            WriteBytes("2001/02/06.pla", "next");
        }
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_plans->edit(1);
        Type(edit, QStringLiteral("abc"));
        for (int i = 0; deleteAgain && i < 3; ++i) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QCOMPARE(edit->toPlainText(), deleteAgain ? QString() : QStringLiteral("abc"));
        QVERIFY(edit->document()->isUndoAvailable());

        SelectAround(2001, 2, 6);
        QVERIFY(ChangeDay());
        QCOMPARE(ReadBytes("2001/02/05.pla"), deleteAgain ? std::string() : std::string("abc"));
        QCOMPARE(edit->toPlainText(), nextHasFile ? QStringLiteral("next") : QString());
        QVERIFY(!edit->IsModified());
        QVERIFY(!edit->document()->isUndoAvailable());
        QVERIFY(!edit->document()->isRedoAvailable());
        QCOMPARE(edit->page().day().DayNumber(), 6);
        QCOMPARE(edit->textCursor().position(), 0);
    }

    // A page step in the scroll bar scrolls as in any plain text edit, which moves by whole
    // lines (so that its steps differ from the bar's own at some heights, with the remainder
    // of the line height).
    void scrollBarPagesLikeAPlainEdit() {
        QString text;
        for (int i = 0; i < 60; ++i) {
            text += QStringLiteral("line %1\n").arg(i);
        }
        for (int height = 40; height <= 120; ++height) {
            CPageEdit page;
            CPlainPageEdit plain;
            for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(&page), static_cast<QPlainTextEdit*>(&plain)}) {
                e->resize(200, height);
                e->setPlainText(text);
                e->show();
            }
            QCoreApplication::processEvents();
            QScrollBar* ours = page.verticalScrollBar();
            QScrollBar* theirs = plain.verticalScrollBar();
            QVERIFY(theirs->maximum() > 0);
            QCOMPARE(ours->maximum(), theirs->maximum());
            QCOMPARE(ours->pageStep(), theirs->pageStep());
            for (int i = 0; i < 3; ++i) {
                ours->triggerAction(QAbstractSlider::SliderPageStepAdd);
                theirs->triggerAction(QAbstractSlider::SliderPageStepAdd);
                QVERIFY2(ours->value() == theirs->value(),
                         qPrintable(QStringLiteral("%1 pixels, step %2: %3 against %4")
                                        .arg(height)
                                        .arg(i + 1)
                                        .arg(ours->value())
                                        .arg(theirs->value())));
            }
        }
    }

    // What the window shows of a page's scroll bar is what the bar draws for its state now,
    // after pages of all lengths (long, short, shorter, long again, short).
    void scrollBarShowsItsState() {
        std::string longPage;
        for (int i = 0; i < 40; ++i) {
            longPage += "line\r\n";
        }
        WriteBytes("2001/02/05.pla", longPage);
        WriteBytes("2001/02/06.pla", "one\r\ntwo");
        WriteBytes("2001/02/07.pla", "one");
        QScrollBar* bar = m_plans->edit(1)->verticalScrollBar();
        for (int day : {5, 6, 7, 5, 7, 6}) {
            SelectAround(2001, 2, day);
            QVERIFY(ChangeDay());
            QCoreApplication::processEvents();
            QCOMPARE(bar->maximum() > 0, day == 5);
            const QRect r(bar->mapTo(m_window.get(), QPoint(0, 0)), bar->size());
            const QImage shown =
                m_window->screen()->grabWindow(m_window->winId(), r.x(), r.y(), r.width(), r.height()).toImage();
            const QImage drawn = bar->grab().toImage();
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
        }
    }

    // A page's scroll bar looks on the screen as a plain edit's does, for a page with nothing
    // to scroll, a long one at its top and one scrolled down; repainting the bar paints
    // nothing of the page behind it.
    void scrollBarDrawsLikeAPlainEditsAlone() {
        QString longText;
        for (int i = 0; i < 60; ++i) longText += QStringLiteral("line %1\n").arg(i);
        struct Case {
            const char* name;
            QString text;
            int scrollTo;
        };
        // The second time round, each bar's picture is the one kept from the first.
        const std::vector<Case> cases = {{"short", QStringLiteral("one"), 0},
                                         {"long, at the top", longText, 0},
                                         {"long, scrolled", longText, 20},
                                         {"short again", QStringLiteral("two"), 0},
                                         {"long, at the top again", longText, 0},
                                         {"long, scrolled again", longText, 20}};
        const long copiesBefore = CPageScrollBar::BarCopies();
        for (const Case& c : cases) {
            CPageEdit page;
            CPlainPageEdit plain;
            plain.setPalette(page.palette());
            int y = 0;
            for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(&page), static_cast<QPlainTextEdit*>(&plain)}) {
                e->setFont(m_plans->font());
                e->setGeometry(40, 40 + y, 200, 120);
                e->setPlainText(c.text);
                e->show();
                y += 160;
            }
            QVERIFY(QTest::qWaitForWindowExposed(&page) && QTest::qWaitForWindowExposed(&plain));
            page.verticalScrollBar()->setValue(c.scrollTo);
            plain.verticalScrollBar()->setValue(c.scrollTo);
            QCoreApplication::processEvents();
            const auto shown = [](QPlainTextEdit& e) {
                QScrollBar* bar = e.verticalScrollBar();
                const QRect r(bar->mapTo(&e, QPoint(0, 0)), bar->size());
                return e.screen()
                    ->grabWindow(e.winId(), r.x(), r.y(), r.width(), r.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            };
            QVERIFY2(shown(page) == shown(plain), c.name);

            PaintsOf pagePaints(&page);
            page.verticalScrollBar()->update();
            QCoreApplication::processEvents();
            QCOMPARE(pagePaints.count, 0);
            QVERIFY2(shown(page) == shown(plain), c.name);
        }
        QVERIFY2(CPageScrollBar::BarCopies() - copiesBefore >= 6,
                 qPrintable(QString::number(CPageScrollBar::BarCopies() - copiesBefore)));
    }

    // A page draws its text exactly as a plain text edit does: when it is shown, and after
    // typing into it.
    void pageDrawsLikeAPlainEdit() {
        QString text;
        for (int i = 0; i < 12; ++i) {
            text +=
                QStringLiteral("%1行目の予定：会議室で打ち合わせ ｶｲｷﾞ meeting at 10:00, long enough to wrap\n").arg(i);
        }
        QWidget both;
        both.setFocusPolicy(Qt::StrongFocus);  // holds the focus, so that neither draws a caret
        auto* page = new CPageEdit(&both);
        auto* plain = new CPlainPageEdit;
        plain->setParent(&both);
        int x = 0;
        for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(page), static_cast<QPlainTextEdit*>(plain)}) {
            e->setFont(m_plans->font());
            e->setGeometry(x, 0, 230, 140);
            e->setPlainText(text);
            x += 240;
        }
        both.resize(480, 140);
        both.show();
        both.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&both));
        both.setFocus();
        auto same = [&] { return page->viewport()->grab().toImage() == plain->viewport()->grab().toImage(); };
        QVERIFY(same());
        for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(page), static_cast<QPlainTextEdit*>(plain)}) {
            QTextCursor cursor(e->document());
            cursor.movePosition(QTextCursor::Down);
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
            e->setTextCursor(cursor);
            QTest::keyClicks(e, QStringLiteral("added words"));
            QTest::keyClick(e, Qt::Key_Return);
        }
        both.setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(page->toPlainText(), plain->toPlainText());
        QVERIFY(same());
        page->document()->setModified(false);
    }

    void deletedTextLeavesAnEmptyFile() {
        WriteBytes("2001/02/05.dia", "old\r\n");
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_diary->edit(1);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QVERIFY(edit->IsModified());
        SelectAround(2001, 2, 9);
        QVERIFY(ChangeDay());
        QVERIFY(fs::exists("2001/02/05.dia"));
        QCOMPARE(fs::file_size("2001/02/05.dia"), std::uintmax_t(0));
    }

    void failedSave_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<bool>("written");
        QTest::newRow("Cancel keeps the text and the day") << int(QMessageBox::Cancel) << false << "typed" << false;
        QTest::newRow("Discard drops the change") << int(QMessageBox::Discard) << true << "" << false;
        QTest::newRow("Retry after the cause is gone") << int(QMessageBox::Retry) << true << "" << true;
    }
    void failedSave() {
        QFETCH(int, answer);
        QFETCH(bool, moved);
        QFETCH(QString, textAfter);
        QFETCH(bool, written);
        WriteBytes("2001", "a file where the year folder should be");
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_plans->edit(1);
        Type(edit, QStringLiteral("typed"));

        QString seen;
        std::function<void()> removeCause;
        if (answer == QMessageBox::Retry) {
            removeCause = [] { fs::remove("2001"); };
        }
        AnswerMessageBox(static_cast<QMessageBox::StandardButton>(answer), &seen, removeCause);
        SelectAround(2001, 2, 20);
        QCOMPARE(ChangeDay(), moved);
        QVERIFY2(seen.startsWith(QStringLiteral("Videvuva|")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("2001年2月5日の予定")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("2001")), qPrintable(seen));
        QCOMPARE(edit->toPlainText(), textAfter);
        QCOMPARE(edit->IsModified(), !moved);
        QCOMPARE(edit->page().day().DayNumber(), moved ? 20 : 5);
        QCOMPARE(m_plans->caption(1)->text().contains(QStringLiteral(" 5日")), !moved);
        QCOMPARE(fs::exists("2001/02/05.pla"), written);
        if (written) {
            QCOMPARE(ReadBytes("2001/02/05.pla"), std::string("typed"));
        }
    }

    // A short page keeps the layout of every paragraph; a long one only of those it shows when
    // it comes in, and of the one typed in.
    void longPagesKeepLayoutsOnlyForWhatTheyShow_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("all");
        QTest::newRow("short page") << 200 << true;
        QTest::newRow("long page") << 5000 << false;
    }
    void longPagesKeepLayoutsOnlyForWhatTheyShow() {
        QFETCH(int, lines);
        QFETCH(bool, all);
        std::string page;
        for (int i = 0; i < lines; ++i) page += "line " + std::to_string(i) + "\r\n";
        WriteBytes("2001/02/05.pla", page);
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_plans->edit(1);
        QCoreApplication::processEvents();
        const auto kept = [&] {
            int count = 0;
            for (QTextBlock b = edit->document()->firstBlock(); b.isValid(); b = b.next()) {
                count += b.layout()->cacheEnabled();
            }
            return count;
        };
        const int shown = edit->viewport()->height() / edit->fontMetrics().lineSpacing() + 1;
        QCOMPARE(kept(), all ? lines + 1 : shown);
        QTextCursor cursor(edit->document()->findBlockByNumber(lines / 2));
        edit->setTextCursor(cursor);
        Type(edit, QStringLiteral("x"));
        QVERIFY(edit->document()->findBlockByNumber(lines / 2).layout()->cacheEnabled());
        QCOMPARE(kept(), all ? lines + 1 : shown + 1);
        edit->document()->setModified(false);
    }

    // A big page that keeps no copy of its bytes: a discarded change shows its file again, and
    // a search hit's bytes are found through the edit's text.
    void bigPageDiscardsAndSelectsThroughItsFile() {
        std::string big;
        for (int i = 0; big.size() < PageText::kUnkeptBytes; ++i) {
            big += Cp932("日記 line ") + std::to_string(i) + "\r\n";
        }
        WriteBytes("2001/02/05.pla", big);
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_plans->edit(1);
        QVERIFY(!edit->page().text().KeepsBytes());
        const QString shown = edit->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("日記 line 0\n日記 line 1\n")));

        edit->SelectBytes(2, 4);  // 記
        QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("記"));
        QCOMPARE(edit->ByteOffsetOf(10), 13);  // the 日 of line 1, after a CR LF

        Type(edit, QStringLiteral("typed"));
        QVERIFY(edit->IsModified());
        InjectWriteFaultForTesting(ENOSPC, 1);
        QString seen;
        AnswerMessageBox(QMessageBox::Discard, &seen);
        QVERIFY(m_road->SavePages(false));
        InjectWriteFaultForTesting(0);
        QVERIFY2(seen.contains(QStringLiteral("2001年2月5日の予定")), qPrintable(seen));
        QVERIFY(edit->toPlainText() == shown);
        QVERIFY(!edit->IsModified());
        QVERIFY(ReadBytes("2001/02/05.pla") == big);
    }

    void refusedCharacters_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("typed emoji") << "type" << QString::fromUtf8("x\U0001F600") << "x" << true;
        QTest::newRow("typed yen sign U+00A5 becomes U+FFE5")
            << "type" << QString::fromUtf8("\u00A5") << QString::fromUtf8("\uFFE5") << false;
        QTest::newRow("typed e acute U+00E9") << "type" << QString::fromUtf8("\u00E9") << "" << true;
        QTest::newRow("typed half-width katakana") << "type" << QStringLiteral("ｱｲ") << "ｱｲ" << false;
        QTest::newRow("pasted with a sun U+2600") << "paste" << QString::fromUtf8("ab\u2600") << "" << true;
        QTest::newRow("pasted Japanese with CR LF")
            << "paste" << QStringLiteral("予定\r\n日記") << "予定\n日記" << false;
        QTest::newRow("input method commit") << "ime" << QStringLiteral("日本語") << "日本語" << false;
        QTest::newRow("input method wave dash becomes U+FF5E")
            << "ime" << QString::fromUtf8("1\u301C3") << QString::fromUtf8("1\uFF5E3") << false;
        QTest::newRow("pasted minus sign becomes U+FF0D")
            << "paste" << QString::fromUtf8("\u2212\u5186") << QString::fromUtf8("\uFF0D\u5186") << false;
        QTest::newRow("input method commit of U+00E9") << "ime" << QString::fromUtf8("\u00E9") << "" << true;
    }
    void refusedCharacters() {
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_plans->edit(1);
        QSignalSpy notes(m_plans, &CMemsView::statusMessage);
        if (how == QLatin1String("type")) {
            Type(edit, input);
        } else if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(input);
            QCOMPARE(QApplication::clipboard()->text(), input);
            edit->paste();
        } else {
            QInputMethodEvent compose(QStringLiteral("に"), {});
            QApplication::sendEvent(edit, &compose);
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QApplication::sendEvent(edit, &commit);
        }
        QCOMPARE(edit->toPlainText(), shown);
        QCOMPARE(notes.count() > 0, refused);
        QCOMPARE(edit->IsModified(), !shown.isEmpty());
    }

    void readOnlyPageSaysWhy() {
        WriteBytes("2001/02/05.pla", std::string("before\0after", 12));
        SelectAround(2001, 2, 5);
        QSignalSpy notes(m_plans, &CMemsView::statusMessage);
        QVERIFY(ChangeDay());
        CPageEdit* edit = m_plans->edit(1);
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->toPlainText(), QStringLiteral("before"));
        QVERIFY(notes.count() >= 1);
        QVERIFY(notes.last().at(0).toString().contains(QStringLiteral("NUL")));
        Type(edit, QStringLiteral("more"));
        QVERIFY(!edit->IsModified());
        // The next day's page is read-only too, for another reason.
        WriteBytes("2001/02/06.pla", "ok\x81\x20");
        SelectAround(2001, 2, 6);
        QVERIFY(ChangeDay());
        QCOMPARE(ReadBytes("2001/02/05.pla"), std::string("before\0after", 12));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QVERIFY(!notes.last().at(0).toString().contains(QStringLiteral("NUL")));
        Type(edit, QStringLiteral("more"));
        QVERIFY(!edit->IsModified());
        SelectAround(2001, 2, 7);
        QVERIFY(ChangeDay());
        QVERIFY(!edit->isReadOnly());  // the next day's page is editable again
        QCOMPARE(edit->textInteractionFlags(), Qt::TextEditorInteraction);
        Type(edit, QStringLiteral("x"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("x"));
    }

    // At a change of day the focus goes into the current plans page even where it was already;
    // the view that last had it is then the plans view, and a read-only page says why again.
    void focusAtAChangeOfDay() {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QStringList notes;
        for (CMemsView* view : {m_plans, m_diary}) {
            connect(view, &CMemsView::statusMessage, [&notes](const QString& text) { notes << text; });
        }
        QSignalSpy returned(m_plans, &CMemsView::focusReturned);
        WriteBytes("2001/02/06.pla", std::string("plans\0", 6));
        WriteBytes("2001/02/06.dia", "diary\x81\x20");
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());

        // From another page the focus goes straight to the current plans page.
        m_diary->edit(2)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_diary->edit(2)));
        // A page that got the focus straight away (a click into it) makes its view the last.
        QCOMPARE(LastView(), m_diary);
        m_plans->FocusCurrentPage(0, 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_plans->edit(1)));
        QCOMPARE(LastView(), m_plans);
        QCOMPARE(g_pLastPage, m_plans->edit(1));
        QCOMPARE(returned.count(), 0);

        // The next day, from the page that has the focus already.
        Type(m_plans->edit(1), QStringLiteral("typed"));
        SelectAround(2001, 2, 6);
        QVERIFY(ChangeDay());
        notes.clear();
        m_plans->FocusCurrentPage(0, 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_plans->edit(1)));
        QCOMPARE(LastView(), m_plans);
        QCOMPARE(returned.count(), 1);
        QCOMPARE(returned.first().at(0).value<QWidget*>(), static_cast<QWidget*>(m_plans->edit(1)));
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.last().contains(QStringLiteral("NUL")));
        QCOMPARE(m_plans->edit(1)->textCursor().position(), 0);
        QCOMPARE(ReadBytes("2001/02/05.pla"), std::string("typed"));
    }

    void focusGoesToTheLastPage() {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        WriteBytes("2001/02/05.pla", "\x93\xfa\x8b\x4c\r\nfind me");  // 日記 CR LF find me
        SelectAround(2001, 2, 5);
        QVERIFY(ChangeDay());

        // Before any page had the focus, a view gives it to its current row.
        g_pLastPage = nullptr;
        m_window->setFocus();
        m_diary->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_diary->edit(1)));
        QCOMPARE(LastView(), m_diary);
        QCOMPARE(g_pLastPage, m_diary->edit(1));

        // Bytes 6..10 are "find" after the CR LF.
        m_plans->FocusCurrentPage(6, 10);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_plans->edit(1)));
        QCOMPARE(g_pLastPage, m_plans->edit(1));
        QCOMPARE(LastView(), m_plans);
        QCOMPARE(m_plans->edit(1)->textCursor().selectedText(), QStringLiteral("find"));
        QCOMPARE(m_plans->edit(1)->ByteOffsetOf(m_plans->edit(1)->textCursor().position()), 10);

        // Focus given to the other view returns to the page used last, whose view stays the last.
        m_diary->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_plans->edit(1)));
        QCOMPARE(LastView(), m_plans);
        // The selection stays while the focus is elsewhere.
        m_diary->edit(0)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_diary->edit(0)));
        QCOMPARE(m_plans->edit(1)->textCursor().selectedText(), QStringLiteral("find"));
    }

private:
    std::unique_ptr<TestDataFolder> m_dir;
    // The change of day as the calendar asks for it: every changed page of both views written
    // (a failure put to the user), then the days of s_days shown, row 1 current.
    bool ChangeDay() {
        if (!m_road->SavePages(false)) return false;
        m_road->ShowDays(1, s_days, s_today);
        return true;
    }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<CSaveFailureBox> m_asker;
    std::unique_ptr<DayChange> m_road;
    CMemsView* m_plans = nullptr;
    CMemsView* m_diary = nullptr;
};

QTEST_MAIN(CMemsViewTest)
#include "CMemsView_qtest.moc"
