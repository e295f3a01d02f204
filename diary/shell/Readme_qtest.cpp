// The readme started as the desktop menu's Readme item starts it ("--readme FILE"): the code
// page 932 file with CR LF shown decoded in the program's own read-only window, and a file that
// cannot be read answered with one box saying why.
#include "testing/ShellTestSupport.h"

#include "common/platform/Cp932.h"
#include "diary/shell/CDiaryApp.h"
#include "diary/shell/CReadmeWnd.h"

#include <QTemporaryDir>

class ReadmeTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheFileDecoded() {
        QTemporaryDir dir;
        std::string bytes;
        QVERIFY(Cp932FromUtf8("Videvuva お読みください\r\n\r\n■ ｲﾝｽﾄｰﾙ\r\n", &bytes));
        const QString path = dir.filePath(QStringLiteral("README.TXT"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();

        CDiaryApp app;
        QVERIFY(app.ShowReadmeOnly(path));
        CReadmeWnd* wnd = app.ReadmeWindow();
        QVERIFY(wnd && wnd->isVisible() && wnd->isReadOnly());
        QCOMPARE(wnd->windowTitle(), QStringLiteral("README.TXT"));
        QCOMPARE(wnd->toPlainText(), QStringLiteral("Videvuva お読みください\n\n■ ｲﾝｽﾄｰﾙ\n"));
        QTest::keyClick(wnd, Qt::Key_Escape);
        QVERIFY(!wnd->isVisible());
    }

    void aMissingFileIsAnsweredWithTheReason() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("README.TXT"));
        QString text;
        AnswerModalBox(QStringLiteral("errorBox"), QMessageBox::Ok, &text);
        CDiaryApp app;
        QVERIFY(!app.ShowReadmeOnly(path));
        QVERIFY(app.ReadmeWindow() == nullptr);
        QVERIFY2(text.startsWith(QStringLiteral("お読みくださいを表示できません。\n")), qPrintable(text));
        QVERIFY2(text.contains(path), qPrintable(text));
        QCOMPARE(app.ExitInstance(), 1);
    }
};

QTEST_MAIN(ReadmeTest)
#include "Readme_qtest.moc"
