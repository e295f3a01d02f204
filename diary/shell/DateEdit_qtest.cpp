#include "testing/ShellTestSupport.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CCalsView.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/shell/CDateEdit.h"
#include "res/diary/Resource.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QToolBar>

// The toolbar's date field in the real main window: keys and clicks as a user gives them, and
// the jump to the typed date.
class DateEditTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_env = std::make_unique<ShellTestEnv>();
        m_frame = MakeShownFrame();
        QVERIFY(m_frame);
        m_date = m_frame->DateEdit();
    }
    void cleanup() {
        m_frame.reset();
        m_env.reset();
        QGuiApplication::clipboard()->clear();
    }

    // Shift+F9 puts the cursor on the first year digit; 1999 typed over it moves it on to the
    // month.
    void shiftF9ThenAYear() {
        QCOMPARE(m_date->text(), QStringLiteral("2001年03月15日"));
        QVERIFY(!m_date->hasFocus());
        QVERIFY(!m_date->hasSelectedText());
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        QVERIFY(m_date->hasFocus());
        QCOMPARE(m_date->selectedText(), QStringLiteral("2"));
        QCOMPARE(Selection(), QStringLiteral("0-1"));
        Type(QStringLiteral("1999"));
        QCOMPARE(m_date->text(), QStringLiteral("1999年03月15日"));
        QCOMPARE(Selection(), QStringLiteral("6-7"));
    }

    void keys_data() {
        QTest::addColumn<QString>("start");  // the field's date, set before Shift+F9
        QTest::addColumn<QString>("keys");   // key names, or "type:DIGITS"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selection");  // bytes "start-end"
        QTest::newRow("month first digit 2 refused, 1 taken") << "2001-03-15"
                                                              << "Right Right Right Right type:2 type:1"
                                                              << "2001年13月15日"
                                                              << "7-8";
        QTest::newRow("month second digit 3 refused after 1, 2 taken") << "2001-10-15"
                                                                       << "Right Right Right Right Right type:3 type:2"
                                                                       << "2001年12月15日"
                                                                       << "10-11";
        QTest::newRow("month 00 refused") << "2001-05-15"
                                          << "Right Right Right Right Right type:0"
                                          << "2001年05月15日"
                                          << "7-8";
        QTest::newRow("day 32 refused, 31 taken") << "2001-03-30"
                                                  << "End type:2 type:1"
                                                  << "2001年03月31日"
                                                  << "0-1";
        QTest::newRow("year 0000 refused, 0001 taken") << "0011-03-15"
                                                       << "Right Right type:0 type:0 type:1"
                                                       << "0001年03月15日"
                                                       << "6-7";
        QTest::newRow("year 0010 taken") << "0001-03-15"
                                         << "Right Right type:1 type:0"
                                         << "0010年03月15日"
                                         << "6-7";
        QTest::newRow("right on the last day digit wraps") << "2001-03-15"
                                                           << "End Right"
                                                           << "2001年03月15日"
                                                           << "0-1";
        QTest::newRow("left on the first year digit wraps") << "2001-03-15"
                                                            << "Left"
                                                            << "2001年03月15日"
                                                            << "11-12";
        QTest::newRow("home and end") << "2001-03-15"
                                      << "End Home"
                                      << "2001年03月15日"
                                      << "0-1";
        QTest::newRow("delete, backspace, tab, letters change nothing")
            << "2001-03-15"
            << "Right Del Backspace Tab Backtab A Space Shift+Tab"
            << "2001年03月15日"
            << "1-2";
        QTest::newRow("shift with the arrows and home changes nothing") << "2001-03-15"
                                                                        << "Right Shift+Right Shift+Left Shift+Home "
                                                                           "Shift+End Shift+Up Shift+Down"
                                                                        << "2001年03月15日"
                                                                        << "1-2";
        QTest::newRow("paste and undo change nothing") << "2001-03-15"
                                                       << "Ctrl+V Shift+Ins Ctrl+Z Ctrl+X Shift+Del"
                                                       << "2001年03月15日"
                                                       << "0-1";
        QTest::newRow("numeric keypad digits type") << "2001-03-15"
                                                    << "Num+1 Num+9"
                                                    << "1901年03月15日"
                                                    << "2-3";
    }

    void keys() {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, selection);
        const QStringList ymd = start.split(QLatin1Char('-'));
        m_date->SetDate(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt());
        QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (k.startsWith(QStringLiteral("type:"))) {
                Type(k.mid(5));
            } else {
                const QKeyCombination c = QKeySequence::fromString(k)[0];
                KeyToFocus(c.key(), c.keyboardModifiers());
            }
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_date));
        }
        QCOMPARE(m_date->text(), text);
        QCOMPARE(Selection(), selection);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));  // no key left the field
    }

    // Enter jumps: a day that exists is shown with the focus in its plans page; the field
    // keeps its text without a digit selected.
    void enterOnALeapDay() {
        m_date->SetDate(2000, 2, 29);
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_Return);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2000-02-29"));
        QCOMPARE(DateText(g_pageDates[1]), QStringLiteral("2000-02-29"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        QCOMPARE(m_date->text(), QStringLiteral("2000年02月29日"));
        QVERIFY(!m_date->hasSelectedText());
    }

    // An input method that commits into the field all the same: its digits, full-width ones
    // too, are typed over the digits; what it composes is not shown, anything else is dropped,
    // and the field keeps its form, so Enter jumps and the next key still types.
    void inputMethodCommit() {
        QVERIFY(!m_date->inputMethodQuery(Qt::ImEnabled).toBool());
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        auto send = [this](const QString& preedit, const QString& commit) {
            QInputMethodEvent e(preedit, {});
            e.setCommitString(commit);
            QCoreApplication::sendEvent(m_date, &e);
        };
        send(QString::fromUtf8("２０"), QString());
        QCOMPARE(m_date->text(), QStringLiteral("2001年03月15日"));
        send(QString(), QString::fromUtf8("２０２７"));
        QCOMPARE(m_date->text(), QStringLiteral("2027年03月15日"));
        QCOMPARE(Selection(), QStringLiteral("6-7"));
        send(QString(), QString::fromUtf8("がつ"));
        QCOMPARE(m_date->text(), QStringLiteral("2027年03月15日"));
        QCOMPARE(Selection(), QStringLiteral("6-7"));
        Type(QStringLiteral("1"));
        QCOMPARE(m_date->text(), QStringLiteral("2027年13月15日"));
        send(QString(), QString::fromUtf8("２"));
        QCOMPARE(m_date->text(), QStringLiteral("2027年12月15日"));
        KeyToFocus(Qt::Key_Return);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2027-12-15"));
    }

    void enterOnADayThatDoesNotExist_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("29 February of a common year") << 2001 << 2 << 29;
        QTest::newRow("month 13") << 2001 << 13 << 1;
        QTest::newRow("month 19") << 2001 << 19 << 1;
        QTest::newRow("day 32") << 2001 << 1 << 32;
        QTest::newRow("day 39") << 2001 << 1 << 39;
        QTest::newRow("31 April") << 2001 << 4 << 31;
        QTest::newRow("3 September 1752") << 1752 << 9 << 3;
        QTest::newRow("13 September 1752") << 1752 << 9 << 13;
        QTest::newRow("year 0000") << 0 << 1 << 1;
    }

    void enterOnADayThatDoesNotExist() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        m_date->SetDate(year, month, day);
        const QString text = m_date->text();
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_Right);
        QString message;
        AnswerModalBox(QStringLiteral("invalidDateBox"), QMessageBox::Ok, &message);
        KeyToFocus(Qt::Key_Return);
        QCOMPARE(message, QStringLiteral("日付が不正です。"));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        // The box gave the focus back to the field, as the window comes back.
        m_frame->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_frame.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_date));
        QVERIFY(!m_date->hasSelectedText());
        QCOMPARE(m_date->text(), text);
        // A moving key brings the cursor back: from the second year digit, on to the third.
        KeyToFocus(Qt::Key_Right);
        QCOMPARE(Selection(), QStringLiteral("2-3"));
    }

    // Typed through the field: month 15 passes the digit rules and is refused at the jump, in a
    // box captioned "Videvuva" with the information icon.
    void typedMonth15IsRefusedAtTheJump() {
        m_date->SetDate(2001, 5, 15);
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_Right);
        KeyToFocus(Qt::Key_Right);
        KeyToFocus(Qt::Key_Right);
        KeyToFocus(Qt::Key_Right);
        Type(QStringLiteral("1"));
        QCOMPARE(m_date->text(), QStringLiteral("2001年15月15日"));
        QString caption;
        int icon = -1;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [&caption, &icon, timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->objectName() != QStringLiteral("invalidDateBox")) return;
            timer->stop();
            caption = box->windowTitle();
            icon = box->icon();
            box->accept();
        });
        timer->start(10);
        KeyToFocus(Qt::Key_Return);
        QCOMPARE(caption, QStringLiteral("Videvuva"));
        QCOMPARE(icon, int(QMessageBox::Information));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
    }

    // Shift+F8 jumps from anywhere in the window; the menu item does the same.
    void shiftF8FromAPage() {
        m_date->SetDate(1999, 12, 31);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        KeyToFocus(Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(DateText(g_selDate), QStringLiteral("1999-12-31"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        m_date->SetDate(2002, 1, 1);
        QVERIFY(m_frame->CommandAction(ID_JUMP_DATE)->isEnabled());
        m_frame->CommandAction(ID_JUMP_DATE)->trigger();
        QCOMPARE(DateText(g_selDate), QStringLiteral("2002-01-01"));
        QVERIFY(m_frame->CommandAction(ID_DATE_FIELD)->isEnabled());
        m_frame->CommandAction(ID_DATE_FIELD)->trigger();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_date));
        QCOMPARE(Selection(), QStringLiteral("0-1"));
    }

    // The main window's keys work in the field too.
    void acceleratorsInTheField() {
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_F3);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
        KeyToFocus(Qt::Key_F9, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_Escape);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
    }

    // The left half of a character selects the digit there, the right half the next one; the
    // right half of the fourth year digit leaves none. Shift+click, a double click, a drag, a
    // right click change nothing.
    void clicks() {
        const int y = m_date->height() / 2;
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(LeftHalf(1), y));
        QVERIFY(m_date->hasFocus());
        QCOMPARE(Selection(), QStringLiteral("1-2"));
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(RightHalf(1), y));
        QCOMPARE(Selection(), QStringLiteral("2-3"));
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(RightHalf(4), y));  // right half of 年
        QCOMPARE(Selection(), QStringLiteral("6-7"));
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(RightHalf(3), y));
        QVERIFY(!m_date->hasSelectedText());
        QCOMPARE(m_date->cursorPosition(), 4);
        Type(QStringLiteral("7"));  // no digit selected: the digit left of the click takes it
        QCOMPARE(m_date->text(), QStringLiteral("2007年03月15日"));
        QCOMPARE(Selection(), QStringLiteral("6-7"));

        QTest::mouseClick(m_date, Qt::LeftButton, Qt::ShiftModifier, QPoint(LeftHalf(0), y));
        QCOMPARE(Selection(), QStringLiteral("6-7"));
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(LeftHalf(9), y));
        QTest::mouseDClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(LeftHalf(9), y));
        QCOMPARE(Selection(), QStringLiteral("11-12"));  // no word selected
        QTest::mousePress(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(LeftHalf(0), y));
        QTest::mouseMove(m_date, QPoint(RightHalf(9), y));
        QTest::mouseRelease(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(RightHalf(9), y));
        QCOMPARE(Selection(), QStringLiteral("0-1"));
        QTest::mouseClick(m_date, Qt::RightButton, Qt::NoModifier, QPoint(LeftHalf(5), y));
        QCOMPARE(Selection(), QStringLiteral("0-1"));
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(m_date->text(), QStringLiteral("2007年03月15日"));
    }

    // A Shift+click from a page does not even take the focus.
    void shiftClickLeavesTheFocus() {
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::ShiftModifier, QPoint(LeftHalf(0), m_date->height() / 2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        QVERIFY(!m_date->hasSelectedText());
    }

    // The whole text shows in the font used, and no caret is drawn: with no digit selected,
    // the field looks the same with its caret at the start and at the end (a caret drawn, or
    // a text that does not fit and scrolls to the caret, would differ).
    void wholeTextShownWithoutCaret_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("proportional");
        QTest::newRow("the frame's font") << 0 << false;
        QTest::newRow("9 point") << 9 << false;
        QTest::newRow("16 point") << 16 << false;
        QTest::newRow("24 point") << 24 << false;
        QTest::newRow("16 point proportional") << 16 << true;
    }

    void wholeTextShownWithoutCaret() {
        QFETCH(int, points);
        QFETCH(bool, proportional);
        if (points > 0) {
            QFont font = proportional ? DiaryPGothicFont(points) : m_date->font();
            font.setPointSize(points);
            m_date->setFont(font);
        }
        m_date->SetDate(2008, 12, 28);
        QTRY_COMPARE(m_date->width(), m_date->FittingWidth());
        QVERIFY(m_date->width() >= CDateEdit::kMinWidth);
        m_date->setFocus();
        QVERIFY(m_date->hasFocus());
        m_date->setCursorPosition(0);
        const QImage atStart = m_date->grab().toImage();
        m_date->setCursorPosition(m_date->text().size());
        const QImage atEnd = m_date->grab().toImage();
        QVERIFY(atStart == atEnd);
        // A field narrower than that does scroll: the check above can see it.
        m_date->setFixedWidth(m_date->width() * 2 / 3);
        m_date->setCursorPosition(0);
        const QImage narrowStart = m_date->grab().toImage();
        m_date->setCursorPosition(m_date->text().size());
        QVERIFY(narrowStart != m_date->grab().toImage());
    }

    // The pointer over the field keeps the toolbar's shape; no text cursor.
    void pointerKeepsItsShape() {
        QVERIFY(!m_date->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(m_date->cursor().shape(), m_date->parentWidget()->cursor().shape());
    }

private:
    QString Selection() const { return QStringLiteral("%1-%2").arg(m_date->SelStart()).arg(m_date->SelEnd()); }

    static QString DateText(const CalDate& d) {
        return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
    }

    // Digits as the keyboard types them, to the focus window.
    static void Type(const QString& digits) {
        for (QChar c : digits) KeyToFocus(static_cast<Qt::Key>(c.unicode()));
    }

    // An x in the left or right half of character k: the last x whose nearest boundary is k,
    // or the first whose nearest boundary is k + 1.
    int LeftHalf(int k) const {
        int found = -1;
        for (int x = 0; x < m_date->width(); ++x)
            if (m_date->cursorPositionAt(QPoint(x, m_date->height() / 2)) == k) found = x;
        return found;
    }
    int RightHalf(int k) const {
        for (int x = 0; x < m_date->width(); ++x)
            if (m_date->cursorPositionAt(QPoint(x, m_date->height() / 2)) == k + 1) return x;
        return -1;
    }

    std::unique_ptr<ShellTestEnv> m_env;
    std::unique_ptr<CMainFrame> m_frame;
    CDateEdit* m_date = nullptr;
};

QTEST_MAIN(DateEditTest)
#include "DateEdit_qtest.moc"
