#include "diary/search/CSearchCombo.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class SearchComboTest : public QObject {
    Q_OBJECT
private slots:
    void typedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("noted");
        QTest::newRow("Japanese and ASCII") << QStringLiteral("予定abc") << QStringLiteral("予定abc") << false;
        QTest::newRow("wave dash in the code page's form")
            << QString::fromUtf8("1\u301C3") << QString::fromUtf8("1\uFF5E3") << false;
        QTest::newRow("e acute refused") << QString::fromUtf8("a\u00E9b") << QStringLiteral("ab") << true;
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
        QSignalSpy notes(&combo, &CSearchCombo::statusMessage);
        QLineEdit* edit = combo.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
        QVERIFY(edit);
        for (QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        QCOMPARE(combo.currentText(), shown);
        QCOMPARE(notes.count() > 0, noted);
        QVERIFY(combo.TextBytes().size() <= std::size_t(CSearchCombo::kMaxTextBytes));
    }
};

QTEST_MAIN(SearchComboTest)
#include "CSearchCombo_qtest.moc"
