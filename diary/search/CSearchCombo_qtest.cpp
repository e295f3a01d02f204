/*
 * Drives the search box with key events and checks its text, its list and the window it notes for
 * Enter. Typed text passes the validator that the box puts on its line edit, so the limits are
 * checked through the widget itself. The history cases call AddToHistory directly and compare the
 * list, the field and the bytes put into the request; no case runs a search of the index.
 */
#include "diary/search/CSearchCombo.h"

#include "diary/search/SearchRequest.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class SearchComboTest : public QObject {
    Q_OBJECT
private slots:
    // `shown` is what the field must hold after the typing, and `noted` whether a note for the
    // status bar must have come.
    void typedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("noted");
        QTest::newRow("Japanese and ASCII") << QStringLiteral("予定abc") << QStringLiteral("予定abc") << false;
        QTest::newRow("wave dash in the code page's form")
            << QString::fromUtf8("1\u301C3") << QString::fromUtf8("1\uFF5E3") << false;
        // Code page 932 has no é, so the letter is dropped with a note and the typing goes on
        // after it.
        QTest::newRow("e acute refused") << QString::fromUtf8("a\u00E9b") << QStringLiteral("ab") << true;
        // 19 kana of two bytes make 38; x and y fill the 40 and z is dropped. No note comes,
        // because z is a character the code page can hold.
        QTest::newRow("41st byte refused silently")
            << QString(19, QChar(u'\u3042')) + QStringLiteral("xyz")  // 38 bytes, then 3 more
            << QString(19, QChar(u'\u3042')) + QStringLiteral("xy") << false;
    }
    void typedText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, noted);
        CSearchCombo combo;
        combo.show();
        // Set up before the typing, since a spy sees only the signals sent after it was made.
        QSignalSpy notes(&combo, &CSearchCombo::statusMessage);
        QLineEdit* edit = combo.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
        QVERIFY(edit);
        for (QChar c : typed) {
            // The event has no key code, only its text, so characters that no key stands for can
            // be typed as well.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        QCOMPARE(combo.currentText(), shown);
        QCOMPARE(notes.count() > 0, noted);
        QVERIFY(combo.TextBytes().size() <= kMaxSearchTextBytes);
    }

    // The list after each search, top first; the field keeps exactly what was typed.
    void history() {
        CSearchCombo combo;
        combo.show();
        combo.activateWindow();
        // keyClicks and the focus need an active window, and activation may come some time after
        // the request.
        QVERIFY(QTest::qWaitForWindowActive(&combo));
        combo.setFocus();
        QLineEdit* edit = combo.lineEdit();
        const QStringList typed = {QStringLiteral("TEA"), QStringLiteral("coffee"), QStringLiteral("tea"),
                                   QStringLiteral("te"), QString()};
        // "tea" takes the place of "TEA", as the history ignores case, while "te" is a text of its
        // own. The empty text at the end returns 0 and leaves the list as it was.
        const QStringList lists[] = {
            {"TEA"}, {"coffee", "TEA"}, {"tea", "coffee"}, {"te", "tea", "coffee"}, {"te", "tea", "coffee"}};
        for (int i = 0; i < typed.size(); ++i) {
            edit->clear();
            QTest::keyClicks(edit, typed[i]);
            // Nothing is completed from the list: "te" stays "te" after "tea".
            QCOMPARE(edit->text(), typed[i]);
            SearchRequest req;
            QCOMPARE(combo.AddToHistory(&req), typed[i].isEmpty() ? 0 : 1);
            // The texts are ASCII, so their UTF-8 bytes equal those of code page 932.
            QCOMPARE(req.strText, typed[i].toStdString());
            QStringList items;
            for (int j = 0; j < combo.count(); ++j) items << combo.itemText(j);
            QCOMPARE(items, lists[i]);
            // Taking an old item out of the list can change the field, so it is checked again
            // after the search.
            QCOMPARE(edit->text(), typed[i]);
        }
    }

    // The text on top searched again (F6 after F6) leaves the list alone: nothing taken out or
    // put in, so the box is not redrawn; the same word in another case still replaces it.
    void theSameTextAgainLeavesTheList() {
        CSearchCombo combo;
        combo.show();
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("tea"));
        SearchRequest req;
        QCOMPARE(combo.AddToHistory(&req), 1);
        // The spies start after the first search, so that its own insertion is not counted.
        QSignalSpy inserted(combo.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(combo.model(), &QAbstractItemModel::rowsRemoved);
        QCOMPARE(combo.AddToHistory(&req), 1);
        QCOMPARE(inserted.count() + removed.count(), 0);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("tea"));
        // The history finds the same word at place 0, but the item's text differs from the
        // field's, so the shortcut is not taken and the item is replaced.
        combo.lineEdit()->setText(QStringLiteral("TEA"));
        QCOMPARE(combo.AddToHistory(&req), 1);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("TEA"));
    }

    void enterInTheBoxNotesTheFocusWindow() {
        QWidget window;
        auto* combo = new CSearchCombo(&window);
        auto* other = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // g_pEnterWnd is global, so it is cleared first for the checks below to mean something.
        g_pEnterWnd = nullptr;
        other->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter outside the box must leave the noted window alone.
        combo->PreTranslateMessage(other, &enter);
        QVERIFY(g_pEnterWnd.isNull());
        // The box is the focus window while its field is being typed into.
        combo->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
        // The box has the focus now, so only the key is wrong: a letter notes nothing.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        combo->PreTranslateMessage(combo, &letter);
        QVERIFY(g_pEnterWnd.isNull());
        combo->PreTranslateMessage(combo, &enter);
        QCOMPARE(g_pEnterWnd.data(), static_cast<QWidget*>(combo));
    }
};

// Makes the QApplication that widgets need; the moc file is included below because the class with
// Q_OBJECT is defined in a source file.
QTEST_MAIN(SearchComboTest)
#include "CSearchCombo_qtest.moc"
